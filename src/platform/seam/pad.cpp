// pad.cpp -- the pad's buttons as the keys of the game's key table, and their repeat.
#include "pad.h"
#include <string>
#include "crt.h"
#include "keys.h"

namespace rf::pad {
namespace {

// Turns pad buttons into DOS key words by building the key press a keyboard would have made and
// passing it through the shared translator. Presses queue their first key at once and set a
// per-button due time; a later call to due() drains that queue, then adds repeats for buttons
// still held.
constexpr uint64_t REPEAT_AFTER_MS = 400, REPEAT_EVERY_MS = 50;

keys::Press typed(uint16_t usage, const char* text, uint8_t mods = 0) {
  keys::Press p;
  p.key = static_cast<keys::Key>(usage);
  p.text = text;
  p.symbol = static_cast<unsigned char>(text[0]);
  p.mods = mods;
  return p;
}

keys::Press named(keys::Key key) {
  keys::Press p;
  p.key = key;
  return p;
}

}  // namespace

std::optional<KeyWord> key_of(Button button) {
  // The digits of the main block (usages 30.. for 1..), the comma and period with Shift.
  keys::Press p;
  switch (button) {
    case a: p = named(keys::Key::enter); break;
    case b: p = named(keys::Key::escape); break;
    case x: p = typed(31, "2"); break;
    case y: p = typed(37, "8"); break;
    case left_shoulder: p = typed(54, "<", keys::SHIFT); break;
    case right_shoulder: p = typed(55, ">", keys::SHIFT); break;
    case left_trigger: p = typed(33, "4"); break;
    case right_trigger: p = typed(35, "6"); break;
    // Letter usages run in order from a = 4, so n is 4 + 13 = 17.
    case back: p = typed(static_cast<uint16_t>(keys::Key::a) + ('n' - 'a'), "n"); break;
    case start: p = typed(static_cast<uint16_t>(keys::Key::a) + ('y' - 'a'), "y"); break;
    case up: p = named(keys::Key::up); break;
    case down: p = named(keys::Key::down); break;
    case left: p = named(keys::Key::left); break;
    case right: p = named(keys::Key::right); break;
    default: return std::nullopt;
  }
  p.numlock = numlock();
  return keys::translate(p);
}

void Repeater::press(Button button, bool down, uint64_t now_ms) {
  if (button >= count) return;
  uint64_t& next = next_[button];
  if (!down) {
    next = 0;
    return;
  }
  // Backends may report a held button repeatedly; only the change from up to down queues a key and
  // starts the timer.
  if (next != 0) return;  // already held
  next = now_ms + REPEAT_AFTER_MS;
  if (auto k = key_of(button)) pressed_.push_back(*k);
}

std::vector<KeyWord> Repeater::due(uint64_t now_ms) {
  std::vector<KeyWord> out;
  // Taking the queue first means a tap released before this call still yields its key.
  out.swap(pressed_);
  for (size_t i = 0; i < count; ++i) {
    uint64_t& next = next_[i];
    if (next == 0) continue;
    if (next > now_ms) continue;
    if (auto k = key_of(static_cast<Button>(i))) out.push_back(*k);
    // Pressed at 1000, a button repeats from 1400; if first looked at in 1630, it is next due at
    // 1680.
    next = now_ms + REPEAT_EVERY_MS;  // a late look brings one key, not all it missed
  }
  return out;
}

void Repeater::axis(double value, Button low, Button high, uint64_t now_ms) {
  // Both ends are updated, so a stick thrown across releases one button and presses the other;
  // exactly 0.5 counts as up.
  if (low < count) press(low, value < -0.5, now_ms);
  press(high, value > 0.5, now_ms);
}

bool Repeater::idle() const {
  for (uint64_t next : next_)
    if (next != 0) return false;
  return pressed_.empty();
}

}  // namespace rf::pad
