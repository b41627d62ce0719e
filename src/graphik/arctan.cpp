// arctan.cpp -- the arctangent from + - * / alone: a reduction to a small angle by a table of
// arctangents of eighths, and the Taylor series there.
#include "arctan.h"

namespace rf {
namespace {

// A value split into the double nearest it and the double nearest the rest, so that a sum
// with a small term keeps the bits below the last one (worked out to 200 bits).
struct Split {
  double hi, lo;
};

// atan(k / 8) and atan(8 / k) = pi/2 - atan(k / 8), k = 2..8; entry 0 is atan(0) and pi/2.
constexpr Split ATAN_OF_EIGHTH[9] = {
    {0, 0},
    {0, 0},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
constexpr Split ATAN_OF_INVERSE_EIGHTH[9] = {
    {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},
    {0, 0},
    {0x1.5368c951e9cfdp+0, -0x1.96f47948a99f1p-54},
    {0x1.3647503caf55cp+0, 0x1.17e21d9a42c9ap-55},
    {0x1.1b6e192ebbe44p+0, 0x1.b1b466a88828ep-54},
    {0x1.031f57e54adbep+0, 0x1.338b4259c0270p-54},
    {0x1.dac670561bb4fp-1, 0x1.a2b7f222f65e2p-55},
    {0x1.b434ee31013fdp-1, -0x1.0520d0701d877p-55},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// Below this the series is used directly; above it the nearest eighth is 2/8 or more.
constexpr double SMALL = 0.1875;

// atan(t) = t - t^3/3 + t^5/5 - ...; for |t| < 3/16 the first term left out, t^25/25, is
// below 2^-62 |t|.
double series(double t) {
  constexpr double TERMS[] = {-1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,  -1.0 / 11, 1.0 / 13,
                              -1.0 / 15, 1.0 / 17, -1.0 / 19, 1.0 / 21, -1.0 / 23};
  const double s = t * t;
  double p = 0;
  for (int i = static_cast<int>(sizeof TERMS / sizeof TERMS[0]) - 1; i >= 0; --i)
    p = TERMS[i] + s * p;
  return t + t * s * p;
}

}  // namespace

double arctan(double x) {
  if (x != x) return x;  // not a number
  // atan(-x) = -atan(x), and atan(x) = pi/2 - atan(1/x): the work is done for 0..1.
  const bool negative = x < 0;
  double a = negative ? -x : x;
  const bool inverted = a > 1;
  if (inverted) a = 1 / a;
  double r;
  if (a < SMALL) {
    const Split& half_pi = ATAN_OF_INVERSE_EIGHTH[0];
    r = inverted ? half_pi.hi + (half_pi.lo - series(a)) : series(a);
  } else {
    // atan(a) = atan(c) + atan(t) with t = (a - c) / (1 + a c); a - c is exact, |t| < 1/16.
    const int k = static_cast<int>(a * 8 + 0.5);
    const double c = k / 8.0;
    const double rest = series((a - c) / (1 + a * c));
    const Split& base = inverted ? ATAN_OF_INVERSE_EIGHTH[k] : ATAN_OF_EIGHTH[k];
    r = inverted ? base.hi + (base.lo - rest) : base.hi + (base.lo + rest);
  }
  return negative ? -r : r;
}

}  // namespace rf
