// maths_test.cpp -- the geometry functions and the real-to-integer conversions.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "maths.h"

namespace {

TEST(Maths, Dist) {
  struct Case { int32_t x1, y1, x2, y2; int16_t d; };
  // The distance goes to the nearest whole number: 1.414 gives 1 and 2.236 gives 2, so fractions
  // are not simply rounded up.
  for (Case c : {Case{0, 0, 3, 4, 5}, {0, 0, 1, 1, 1}, {0, 0, 1, 2, 2}, {7, -3, 7, -3, 0},
                 {-3, -4, 0, 0, 5}, {100, 200, 400, 600, 500}})
    EXPECT_EQ(DIST(c.x1, c.y1, c.x2, c.y2), c.d) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(Maths, Dist3d) {
  EXPECT_EQ(DIST_3D(0, 0, 0, 1, 1, 1), 2);  // 1.732 rounds up
  EXPECT_EQ(DIST_3D(0, 0, 0, 2, 3, 6), 7);
  EXPECT_EQ(DIST_3D(5, 5, 5, 5, 5, 5), 0);
  EXPECT_EQ(DIST_3D(0, 0, 0, 0, 0, -12), 12);
}

// Far beyond the game's coordinates the distance neither overflows nor wraps.
TEST(Maths, DistOfFarPointsIsHeldAtTheLargestValue) {
  EXPECT_EQ(DIST(0, 0, 100000, 0), 32767);
  // The x difference is 4,000,000,000, more than an int32_t holds, so a 32-bit subtraction would
  // already overflow before the result is held at 32767.
  EXPECT_EQ(DIST_3D(-2000000000, 0, 0, 2000000000, 0, 0), 32767);
  EXPECT_EQ(DIST(0, 0, 30000, 0), 30000);
}

TEST(Maths, Arcsin) {
  EXPECT_DOUBLE_EQ(ARCSIN(0), 0.0);
  // This is not pi/2 (1.5708): the expected values fit atan(x / sqrt(1 - x * x + 0.0001)), which
  // at 1 is atan(1 / 0.01) instead of a division by zero.
  EXPECT_NEAR(ARCSIN(1), 1.5608, 1e-4);
  EXPECT_NEAR(ARCSIN(-1), -1.5608, 1e-4);
  EXPECT_NEAR(ARCSIN(1), std::atan(100.0), 1e-12);
  EXPECT_NEAR(ARCSIN(0.5), 0.52357, 1e-5);
  EXPECT_NEAR(ARCSIN(0.99), 1.42891, 1e-5);
  EXPECT_LT(ARCSIN(0.5), std::asin(0.5));
}

TEST(Maths, Sign) {
  EXPECT_EQ(SIGN(0), 0);
  EXPECT_EQ(SIGN(-7), -1);
  EXPECT_EQ(SIGN(32767), 1);
  EXPECT_EQ(SIGN(-32768), -1);
}

TEST(Maths, RoundAndTruncate) {
  struct Case { double x; int32_t round, trunc; };
  // 0.49999999999999994 is the largest double below 0.5; adding 0.5 to it gives exactly 1.0, so
  // floor(x + 0.5) would return 1 here.
  for (Case c : {Case{2.5, 3, 2}, {-2.5, -3, -2}, {1.4999, 1, 1}, {-0.5, -1, 0}, {0.49999999999999994, 0, 0},
                 {-2.7, -3, -2}, {0.0, 0, 0}}) {
    EXPECT_EQ(rf::round_half_away(c.x), c.round) << c.x;
    EXPECT_EQ(rf::trunc_toward_zero(c.x), c.trunc) << c.x;
  }
  const double inf = std::numeric_limits<double>::infinity();
  // A plain cast of these values to int32_t is undefined in C++; NaN must give 0 and the others
  // the nearest limit.
  EXPECT_EQ(rf::round_half_away(std::nan("")), 0);
  EXPECT_EQ(rf::trunc_toward_zero(inf), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(rf::round_half_away(-inf), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(rf::round_half_away(1e12), std::numeric_limits<int32_t>::max());
}

}  // namespace
