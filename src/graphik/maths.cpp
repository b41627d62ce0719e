// maths.cpp -- the geometry functions, with their rounding as the game relies on it.
#include "maths.h"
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

int32_t round_half_away(double x) {
  return clamp_to_int(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5));
}
int32_t trunc_toward_zero(double x) { return clamp_to_int(std::trunc(x)); }
}  // namespace rf

double ARCSIN(double M) { return std::atan(M / std::sqrt(1.0 - M * M + 0.0001)); }

int16_t DIST(int32_t XX1, int32_t YY1, int32_t XX2, int32_t YY2) {
  const int32_t dx = XX1 - XX2, dy = YY1 - YY2;
  return static_cast<int16_t>(rf::round_half_away(std::sqrt(static_cast<double>(dy * dy + dx * dx))));
}

int16_t DIST_3D(int32_t XX1, int32_t YY1, int32_t ZZ1, int32_t XX2, int32_t YY2, int32_t ZZ2) {
  const int32_t dx = XX1 - XX2, dy = YY1 - YY2, dz = ZZ1 - ZZ2;
  return static_cast<int16_t>(
      rf::round_half_away(std::sqrt(static_cast<double>(dz * dz + dy * dy + dx * dx))));
}

int16_t SIGN(int16_t WHAT) { return WHAT == 0 ? 0 : (WHAT > 0 ? 1 : -1); }
