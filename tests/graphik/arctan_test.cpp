// arctan_test.cpp -- our own arctangent: within one unit in the last place everywhere, exact
// where an aim needs it, odd, and never decreasing across the seams of its reduction.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "arctan.h"

namespace {

// The error in units of the last place of the result, against the arctangent in long double.
double error_in_ulps(double x) {
  const double ours = rf::arctan(x);
  const long double exact = std::atan(static_cast<long double>(x));
  const double ulp = std::nextafter(std::fabs(ours), std::numeric_limits<double>::infinity()) - std::fabs(ours);
  return static_cast<double>(std::fabs(static_cast<long double>(ours) - exact) / ulp);
}

TEST(Arctan, WithinOneUnitInTheLastPlace) {
  double worst = 0, at = 0;
  // 2^-30 .. 2^30, a few thousand values in each binade, both signs.
  for (int binade = -30; binade < 30; ++binade) {
    for (int i = 0; i < 4096; ++i) {
      const double x = std::ldexp(1.0 + i / 4096.0 + 1.0 / 8191, binade);
      for (double v : {x, -x}) {
        const double e = error_in_ulps(v);
        if (e > worst) worst = e, at = v;
      }
    }
  }
  EXPECT_LT(worst, 1.0) << "at " << at;
}

TEST(Arctan, ExactValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double half_pi = std::numbers::pi / 2;
  EXPECT_EQ(rf::arctan(1), std::numbers::pi / 4);  // 45 degrees, to the bit
  EXPECT_EQ(rf::arctan(-1), -std::numbers::pi / 4);
  EXPECT_EQ(rf::arctan(0), 0);
  EXPECT_TRUE(std::signbit(rf::arctan(-0.0)));
  EXPECT_EQ(rf::arctan(inf), half_pi);
  EXPECT_EQ(rf::arctan(-inf), -half_pi);
  EXPECT_EQ(rf::arctan(1e300), half_pi);
  EXPECT_EQ(rf::arctan(1e-300), 1e-300);
  EXPECT_EQ(rf::arctan(std::numeric_limits<double>::denorm_min()),
            std::numeric_limits<double>::denorm_min());
  EXPECT_TRUE(std::isnan(rf::arctan(std::nan(""))));
}

TEST(Arctan, OddAndNeverDecreasingAcrossItsSeams) {
  // Where the reduction changes its table entry or turns to 1/x, and a little on each side.
  std::vector<double> seams = {1.0};
  for (int k = 9; k <= 31; k += 2) {
    seams.push_back(k / 32.0);
    seams.push_back(32.0 / k);
  }
  for (double seam : seams) {
    double x = seam;
    for (int i = 0; i < 2000; ++i) x = std::nextafter(x, 0.0);
    double last = rf::arctan(x);
    for (int i = 0; i < 4000; ++i) {
      x = std::nextafter(x, std::numeric_limits<double>::infinity());
      const double r = rf::arctan(x);
      ASSERT_GE(r, last) << "at " << x << " near " << seam;
      ASSERT_EQ(rf::arctan(-x), -r) << x;
      last = r;
    }
  }
}

// The game's aim hangs on these bits: every machine must give the ones recorded here
// (x86_64), over 2^-30 .. 2^30, both signs. Doubles kept in x87's extended precision part
// in the last bit of about one result in ten. The inputs are made from their bits, so they
// are the same everywhere too.
TEST(Arctan, TheSameBitsOnEveryMachine) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a over the results' bits
  for (uint64_t binade = 1023 - 30; binade < 1023 + 30; ++binade)
    for (uint64_t i = 0; i < 4096; ++i) {
      const uint64_t bits = binade << 52 | i << 40 | 0x9e3779b97ull;
      for (double v : {std::bit_cast<double>(bits), -std::bit_cast<double>(bits)})
        hash = (hash ^ std::bit_cast<uint64_t>(rf::arctan(v))) * 1099511628211ull;
    }
  EXPECT_EQ(hash, 1401028076414311375ull);
}

}  // namespace
