// arctan.h -- the arctangent in plain IEEE arithmetic: the same bits on every machine, where a
// C library's atan may differ in the last one.
#pragma once

namespace rf {
// atan(x) in radians, -pi/2..pi/2, within one unit in the last place; arctan(1) is exactly
// the double nearest pi/4, so that 45 degrees stay 45.
double arctan(double x);
}  // namespace rf
