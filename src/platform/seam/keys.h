// keys.h -- the keyboard translator every backend with a real keyboard shares: a physical key,
// its modifiers, the virtual Num Lock and the text it typed, to the DOS keyboard word.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "key_word.h"

namespace rf::keys {

// Physical keys by their USB HID usage, the numbers that SDL's scancodes and the browser's
// KeyboardEvent.code names stand for; only the keys the translator codes by position.
enum class Key : uint16_t {
  unknown = 0,
  a = 4, z = 29,                 // the letters, a..z in order
  enter = 40, escape = 41, backspace = 42, tab = 43,
  f1 = 58, f10 = 67, f11 = 68, f12 = 69,
  insert = 73, home = 74, page_up = 75, del = 76, end = 77, page_down = 78,
  right = 79, left = 80, down = 81, up = 82,
  kp_divide = 84, kp_multiply = 85, kp_minus = 86, kp_plus = 87, kp_enter = 88,
  kp_1 = 89, kp_2, kp_3, kp_4, kp_5, kp_6, kp_7, kp_8, kp_9, kp_0, kp_period,
};

// Modifiers held with the key. Left and right Alt differ: the right one is most layouts'
// AltGr, which types characters.
enum Mod : uint8_t { SHIFT = 1, CTRL = 2, LEFT_ALT = 4, RIGHT_ALT = 8, CAPS = 16 };

// A key-down: the physical key, the character the layout puts on it unshifted (0 when it
// has none; for Ctrl+letter and for keys that come without text), the modifiers, the
// virtual Num Lock, and the text the key typed (UTF-8, empty when none came with it).
struct Press {
  Key key = Key::unknown;
  uint32_t symbol = 0;
  uint8_t mods = 0;
  bool numlock = false;
  std::string text;
};

// True when the key's character comes from the text it typed (the printable keys of the
// main block); false for keys coded by position alone.
bool wants_text(const Press& p);

// The DOS keyboard word of the key, or nothing for keys the game never sees (F11, F12 and
// left-Alt chords among them).
std::optional<KeyWord> translate(const Press& p);

// Characters of a text that no key-down claimed (a composed or dead-key character): one DOS
// character per code point that the DOS code page 437 has.
std::vector<uint8_t> text_to_dos(const std::string& utf8);

}  // namespace rf::keys
