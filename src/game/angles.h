// angles.h -- the sines and cosines of the angles the game aims at, as constants, so that every
// machine launches, splits and draws from the same bits.
#pragma once
#include <cstdint>
#include "bounded.h"

namespace rf {

struct SineCosine {
  double sin, cos;
};

// The launch's turn d = 0..360, taken as the angle (180 - d) degrees.
extern const Bounded<SineCosine, 0, 360> TURN_ANGLE;
// The launch's lift e = 0..90 degrees.
extern const Bounded<SineCosine, 0, 90> LIFT_ANGLE;
// The compass rose's whole degrees, 0..360.
extern const Bounded<SineCosine, 0, 360> ROSE_ANGLE;
// Warhead j of a ring of n, j = 1..n: the angle 2 pi j / n, for the rings of 3, 5 and 8.
const SineCosine& warhead_angle(uint8_t n, uint8_t j);
// The computer players' elevations 45 degrees + k * 5.625, k = 0..3.
extern const Bounded<SineCosine, 0, 3> ELEVATION;

}  // namespace rf
