// arctan.cpp -- the arctangent from + - * / alone: a reduction to a small angle by a table of
// arctangents of sixteenths, and the Taylor series there.
#include "arctan.h"

namespace rf {
namespace {

// A value split into the double nearest it and the double nearest the rest, so that a sum
// with a small term keeps the bits below the last one (worked out to 200 bits).
struct Split {
  double hi, lo;
};

// atan(k / 16) and atan(16 / k) = pi/2 - atan(k / 16), k = 5..16.
constexpr int FIRST = 5, LAST = 16;
constexpr Split ATAN_OF_SIXTEENTH[LAST - FIRST + 1] = {
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},  // 5/16
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},  // 6/16
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},  // 7/16
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},   // 8/16
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},  // 9/16
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},  // 10/16
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},   // 11/16
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},   // 12/16
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},   // 13/16
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},  // 14/16
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},  // 15/16
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},   // 16/16
};
constexpr Split ATAN_OF_INVERSE_SIXTEENTH[LAST - FIRST + 1] = {
    {0x1.4495d86823225p+0, 0x1.4d29adbab2a62p-54},   // 16/5
    {0x1.3647503caf55cp+0, 0x1.17e21d9a42c9ap-55},   // 16/6
    {0x1.288bfa3512419p+0, 0x1.8e684e7a2281bp-56},   // 16/7
    {0x1.1b6e192ebbe44p+0, 0x1.b1b466a88828ep-54},   // 16/8
    {0x1.0ef3c09d694b0p+0, 0x1.8fcf88aed2e80p-54},   // 16/9
    {0x1.031f57e54adbep+0, 0x1.338b4259c0270p-54},   // 16/10
    {0x1.efe068bba2275p-1, 0x1.24a3b2e61a70bp-55},   // 16/11
    {0x1.dac670561bb4fp-1, 0x1.a2b7f222f65e2p-55},   // 16/12
    {0x1.c6e6d2171bf18p-1, 0x1.f4ba8d3373e1bp-55},   // 16/13
    {0x1.b434ee31013fdp-1, -0x1.0520d0701d877p-55},  // 16/14
    {0x1.a2a25f172cfe4p-1, -0x1.d700509dad6cep-56},  // 16/15
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},   // 16/16
};
constexpr Split HALF_PI = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// Below this the series serves directly; from it on the nearest sixteenth is 5/16 or more.
constexpr double SMALL = 9.0 / 32;

// atan(t) = t - t^3/3 + t^5/5 - ...; for |t| < 9/32 the first term left out, t^33/33, is
// below 2^-63 |t|.
double series(double t) {
  constexpr double TERMS[] = {-1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,  -1.0 / 11,
                              1.0 / 13,  -1.0 / 15, 1.0 / 17, -1.0 / 19, 1.0 / 21,
                              -1.0 / 23, 1.0 / 25, -1.0 / 27, 1.0 / 29, -1.0 / 31};
  const double s = t * t;
  double p = 0;
  for (int i = static_cast<int>(sizeof TERMS / sizeof TERMS[0]) - 1; i >= 0; --i)
    p = TERMS[i] + s * p;
  return t + t * s * p;
}

}  // namespace

double arctan(double x) {
  if (x != x || x == 0) return x;  // not a number, or a zero keeping its sign
  // atan(-x) = -atan(x), and atan(x) = pi/2 - atan(1/x): the work is done for 0..1.
  const bool negative = x < 0;
  double a = negative ? -x : x;
  const bool inverted = a > 1;
  if (inverted) a = 1 / a;
  double r;
  if (a < SMALL) {
    r = inverted ? HALF_PI.hi + (HALF_PI.lo - series(a)) : series(a);
  } else {
    // atan(a) = atan(c) + atan((a - c) / (1 + a c)); a - c is exact, the quotient below 1/32.
    const int k = static_cast<int>(a * 16 + 0.5);
    const double c = k / 16.0;
    const double rest = series((a - c) / (1 + a * c));
    const Split& base = (inverted ? ATAN_OF_INVERSE_SIXTEENTH : ATAN_OF_SIXTEENTH)[k - FIRST];
    r = inverted ? base.hi + (base.lo - rest) : base.hi + (base.lo + rest);
  }
  return negative ? -r : r;
}

}  // namespace rf
