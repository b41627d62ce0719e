// pad.h -- a standard game pad as the game's keys, for every backend that reads pads (the
// window's game controllers, the page's Gamepad API): one map, and held buttons repeating.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>
#include "key_word.h"

namespace rf::pad {

// The buttons of a standard pad, in the order of the Gamepad API's standard mapping (the
// page's index), the d-pad last.
enum Button : uint8_t {
  a, b, x, y, left_shoulder, right_shoulder, left_trigger, right_trigger, back, start,
  left_stick, right_stick, up, down, left, right, count
};

// The key a button stands for, as the keyboard's translator gives it (Num Lock as now), or
// nothing for a button that stands for none (the sticks' presses).
//   d-pad (and the left stick): the arrows     A: Enter         B: Escape
//   X / Y: weapon  2 / 8                        shoulders: power  < / >
//   triggers: option  4 / 6                     Back: n           Start: y
std::optional<KeyWord> key_of(Button button);

// Held buttons repeat as a held key does: after 400 ms, every 50 ms.
class Repeater {
public:
  // A button went down (its key is due now) or up, at the backend's milliseconds. A stick
  // or a trigger is a button while pushed past half way: see axis.
  void press(Button button, bool down, uint64_t now_ms);
  // The keys due by now_ms, in order; each comes once.
  std::vector<KeyWord> due(uint64_t now_ms);
  // An axis from -1 to 1 as the two buttons of its ends (a trigger: 0 to 1, low none).
  void axis(double value, Button low, Button high, uint64_t now_ms);
  // No button held and no key waiting.
  bool idle() const;
  void clear() { next_.fill(0); }

private:
  std::array<uint64_t, count> next_{};  // when the held button's next key is due; 0: up
  std::vector<KeyWord> pressed_;        // keys of presses not taken yet
};

}  // namespace rf::pad
