// daytime.h -- the time of day in hundredths of a second, and spans of it that may cross
// midnight: the score table's wait and a held button's repeat both count so.
#pragma once
#include <cstdint>

namespace rf {
// Reads the clock (into TIMER1..TIMER4, the game's last clock reading).
int32_t hundredths_of_day();
// Hundredths from start to now, both read by hundredths_of_day, across midnight.
int32_t hundredths_since(int32_t start, int32_t now);
}  // namespace rf
