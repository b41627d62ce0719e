// daytime.cpp -- the time of day in hundredths of a second, and spans of it across midnight.
#include "daytime.h"
#include "dos.h"
#include "globals.h"

namespace rf {
int32_t hundredths_of_day() {
  GETTIME(TIMER1, TIMER2, TIMER3, TIMER4);
  return ((TIMER1 * 60 + TIMER2) * 60 + TIMER3) * 100 + TIMER4;
}

int32_t hundredths_since(int32_t start, int32_t now) {
  const int32_t span = now - start;
  return span < 0 ? span + 24 * 60 * 60 * 100 : span;
}
}  // namespace rf
