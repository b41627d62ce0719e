// fast_clock.h -- the game's clocks in the window and the page: real time, running eight
// times as fast while fast-forward is on, so a wait that reads the clock (the score table's)
// is shortened as every DELAY is.
#pragma once
#include <cstdint>

namespace rf {

class FastClock {
public:
  static constexpr uint32_t FACTOR = 8;
  // The game's time at real time `real` (in the backend's own unit, the same throughout).
  uint64_t at(uint64_t real) const { return real + ahead(real); }
  // How far the game's time has run ahead of real time, at `real`.
  uint64_t ahead(uint64_t real) const { return gained_ + (on_ ? (real - since_) * (FACTOR - 1) : 0); }
  void set(bool on, uint64_t real) {
    if (on == on_) return;
    gained_ = ahead(real);
    on_ = on;
    since_ = real;
  }

private:
  bool on_ = false;
  uint64_t gained_ = 0, since_ = 0;
};

}  // namespace rf
