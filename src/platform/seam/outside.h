// outside.h -- the services' one way to the backend: each call that can let something in from
// outside goes through here, and a quit request that came during it is thrown on return.
#pragma once
#include <cstdint>

namespace rf::outside {

void poll();
void wait_input();
void delay(uint32_t ms);
void retrace();
uint64_t ticks_ms();
void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs);
bool has_mouse();
uint32_t seed();
// Between the rounds of a wait that reads the time of day and then polls `polls` times,
// until the time of day has moved on by `left` hundredths from its last read: where no tape
// sees the calls, the backend may move its clock over the rounds that would end short of it.
void skip_short_rounds(uint32_t left, uint32_t polls);

}  // namespace rf::outside
