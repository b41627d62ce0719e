// web_keys.cpp -- KeyboardEvent.code names as USB HID usages, and the character a key-down
// typed, for the keyboard translator the window shares.
#include "web_keys.h"
#include <string_view>

namespace rf {
namespace {

struct Named {
  const char* code;
  uint16_t usage;
};

// The names of the UI Events code table for the keys of a PC keyboard that are not letters,
// digits or function keys.
constexpr Named NAMED[] = {
    {"Enter", 40},          {"Escape", 41},        {"Backspace", 42},      {"Tab", 43},
    {"Space", 44},          {"Minus", 45},         {"Equal", 46},          {"BracketLeft", 47},
    {"BracketRight", 48},   {"Backslash", 49},     {"Semicolon", 51},      {"Quote", 52},
    {"Backquote", 53},      {"Comma", 54},         {"Period", 55},         {"Slash", 56},
    {"CapsLock", 57},       {"PrintScreen", 70},   {"ScrollLock", 71},     {"Pause", 72},
    {"Insert", 73},         {"Home", 74},          {"PageUp", 75},         {"Delete", 76},
    {"End", 77},            {"PageDown", 78},      {"ArrowRight", 79},     {"ArrowLeft", 80},
    {"ArrowDown", 81},      {"ArrowUp", 82},       {"NumLock", 83},        {"NumpadDivide", 84},
    {"NumpadMultiply", 85}, {"NumpadSubtract", 86}, {"NumpadAdd", 87},     {"NumpadEnter", 88},
    {"Numpad1", 89},        {"Numpad2", 90},       {"Numpad3", 91},        {"Numpad4", 92},
    {"Numpad5", 93},        {"Numpad6", 94},       {"Numpad7", 95},        {"Numpad8", 96},
    {"Numpad9", 97},        {"Numpad0", 98},       {"NumpadDecimal", 99},  {"IntlBackslash", 100},
    {"ContextMenu", 101},   {"NumpadEqual", 103},
};

// The one code point of a KeyboardEvent.key that is a character (not a key's name such as
// "Enter" or "Dead"), or 0.
uint32_t single_code_point(std::string_view s) {
  if (s.empty()) return 0;
  const unsigned char c = static_cast<unsigned char>(s[0]);
  const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || len != s.size()) return 0;
  uint32_t cp = len == 1 ? c : c & (0x7Fu >> len);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3Fu);
  return cp;
}

}  // namespace

keys::Key key_of_code(const char* code) {
  const std::string_view c(code);
  if (c.size() == 4 && c.starts_with("Key") && c[3] >= 'A' && c[3] <= 'Z')
    return static_cast<keys::Key>(static_cast<uint16_t>(keys::Key::a) + (c[3] - 'A'));
  if (c.size() == 6 && c.starts_with("Digit") && c[5] >= '0' && c[5] <= '9')
    return static_cast<keys::Key>(c[5] == '0' ? 39 : 30 + (c[5] - '1'));
  if (c.size() >= 2 && c.size() <= 3 && c[0] == 'F') {
    int n = 0;
    for (char d : c.substr(1)) n = d >= '0' && d <= '9' ? n * 10 + (d - '0') : 100;
    if (n >= 1 && n <= 12) return static_cast<keys::Key>(static_cast<uint16_t>(keys::Key::f1) + n - 1);
  }
  for (const Named& n : NAMED)
    if (c == n.code) return static_cast<keys::Key>(n.usage);
  return keys::Key::unknown;
}

keys::Press press_of_event(const char* code, const char* key, bool shift, bool ctrl, bool left_alt,
                           bool right_alt, bool numlock) {
  keys::Press p;
  p.key = key_of_code(code);
  const uint32_t cp = single_code_point(key);
  if (cp) {
    p.text = key;
    // The letter without Shift or Caps Lock, for Ctrl+letter.
    p.symbol = cp >= 'A' && cp <= 'Z' ? cp - 'A' + 'a' : cp;
  }
  p.mods = static_cast<uint8_t>((shift ? keys::SHIFT : 0) | (ctrl ? keys::CTRL : 0) |
                                (left_alt ? keys::LEFT_ALT : 0) | (right_alt ? keys::RIGHT_ALT : 0));
  p.numlock = numlock;
  return p;
}

bool game_reads(const keys::Press& p, KeyWord w) {
  if (p.mods & (keys::CTRL | keys::LEFT_ALT)) return false;
  if (w.ch == 9) return false;  // Tab moves between the page's controls
  if (w.ch != 0) return true;
  // The extended keys: F1, and the cursor block and arrows (also the keypad's, Num Lock off).
  constexpr uint8_t READ[] = {59, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
  for (uint8_t scan : READ)
    if (w.scan == scan) return true;
  return false;
}

}  // namespace rf
