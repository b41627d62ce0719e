// maths.cpp -- the geometry functions, with their rounding as the game relies on it.
#include "maths.h"
#include "arctan.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace rf {
namespace {
int32_t clamp_to_int(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}
}  // namespace

// std::round rounds halves away from zero exactly; floor(x + 0.5) would round the largest
// double below 0.5 up to 1.
int32_t round_half_away(double x) { return clamp_to_int(std::round(x)); }
int32_t trunc_toward_zero(double x) { return clamp_to_int(std::trunc(x)); }
}  // namespace rf

double ARCSIN(double M) { return rf::arctan(M / std::sqrt(1.0 - M * M + 0.0001)); }

namespace {
// The game's distances are a few thousand at most. The squares are summed as doubles (exact
// for any difference below 2^26) so that far-off points cannot overflow, and the result is
// held to the 16-bit range.
int16_t rounded_root(double sum_of_squares) {
  const int32_t r = rf::round_half_away(std::sqrt(sum_of_squares));
  return static_cast<int16_t>(std::min<int32_t>(r, 32767));
}
double square_of_difference(int32_t a, int32_t b) {
  const double d = static_cast<double>(static_cast<int64_t>(a) - b);
  return d * d;
}
}  // namespace

int16_t DIST(int32_t XX1, int32_t YY1, int32_t XX2, int32_t YY2) {
  return rounded_root(square_of_difference(YY1, YY2) + square_of_difference(XX1, XX2));
}

int16_t DIST_3D(int32_t XX1, int32_t YY1, int32_t ZZ1, int32_t XX2, int32_t YY2, int32_t ZZ2) {
  return rounded_root(square_of_difference(ZZ1, ZZ2) + square_of_difference(YY1, YY2) +
                      square_of_difference(XX1, XX2));
}

int16_t SIGN(int16_t WHAT) { return WHAT == 0 ? 0 : (WHAT > 0 ? 1 : -1); }
