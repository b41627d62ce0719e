// maths.h -- the small geometry functions and the explicit real-to-integer conversions.
#pragma once
#include <cstdint>

double ARCSIN(double M);
int16_t DIST(int32_t XX1, int32_t YY1, int32_t XX2, int32_t YY2);
int16_t DIST_3D(int32_t XX1, int32_t YY1, int32_t ZZ1, int32_t XX2, int32_t YY2, int32_t ZZ2);
int16_t SIGN(int16_t WHAT);

namespace rf {
// Round halves away from zero / truncate towards zero. A NaN or an infinity, or a value
// beyond the 32-bit range, is clamped instead of being converted (that would be undefined).
int32_t round_half_away(double x);
int32_t trunc_toward_zero(double x);
}  // namespace rf
