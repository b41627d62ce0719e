// sdl_keys.cpp -- the keyboard translator: SDL key events to DOS keyboard words (the
// character, or 0 and the scan code), the keypad through Shift XOR the virtual Num Lock.
#include "sdl_keys.h"

namespace rf {
namespace {

// Characters above 127 that the DOS code page 437 has and a European layout can type,
// as (code point, DOS code); the rest of that page is box drawing nobody types.
constexpr struct { uint16_t cp; uint8_t dos; } CODE_PAGE[] = {
    {0xC7, 128}, {0xFC, 129}, {0xE9, 130}, {0xE2, 131}, {0xE4, 132}, {0xE0, 133},
    {0xE5, 134}, {0xE7, 135}, {0xEA, 136}, {0xEB, 137}, {0xE8, 138}, {0xEF, 139},
    {0xEE, 140}, {0xEC, 141}, {0xC4, 142}, {0xC5, 143}, {0xC9, 144}, {0xE6, 145},
    {0xC6, 146}, {0xF4, 147}, {0xF6, 148}, {0xF2, 149}, {0xFB, 150}, {0xF9, 151},
    {0xFF, 152}, {0xD6, 153}, {0xDC, 154}, {0xA2, 155}, {0xA3, 156}, {0xA5, 157},
    {0x20A7, 158}, {0x192, 159}, {0xE1, 160}, {0xED, 161}, {0xF3, 162}, {0xFA, 163},
    {0xF1, 164}, {0xD1, 165}, {0xAA, 166}, {0xBA, 167}, {0xBF, 168}, {0x2310, 169},
    {0xAC, 170}, {0xBD, 171}, {0xBC, 172}, {0xA1, 173}, {0xAB, 174}, {0xBB, 175},
    {0xDF, 225}, {0xB5, 230}, {0xB1, 241}, {0xF7, 246}, {0xB0, 248}, {0xB7, 250},
    {0xB2, 253},
};

std::optional<uint8_t> dos_char(uint32_t cp) {
  if (cp >= 32 && cp < 127) return static_cast<uint8_t>(cp);
  for (const auto& e : CODE_PAGE)
    if (e.cp == cp) return e.dos;
  return std::nullopt;
}

// Decodes UTF-8; malformed bytes are skipped.
std::vector<uint32_t> code_points(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) { ++i; continue; }
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (d & 0x3F);
    }
    if (ok) out.push_back(cp);
    i += ok ? len : 1;
  }
  return out;
}

KeyWord ext(uint8_t scan) { return KeyWord{0, scan}; }
KeyWord chr(uint8_t c) { return KeyWord{c, 0}; }

// The keypad: digits while Num Lock (flipped by Shift) is on, cursor keys while off.
std::optional<KeyWord> keypad(SDL_Scancode sc, bool digits) {
  struct Pad { SDL_Scancode sc; char digit; uint8_t scan; };
  static constexpr Pad PAD[] = {
      {SDL_SCANCODE_KP_7, '7', SC_HOME}, {SDL_SCANCODE_KP_8, '8', SC_UP},
      {SDL_SCANCODE_KP_9, '9', SC_PGUP}, {SDL_SCANCODE_KP_4, '4', SC_LEFT},
      {SDL_SCANCODE_KP_5, '5', 0},       {SDL_SCANCODE_KP_6, '6', SC_RIGHT},
      {SDL_SCANCODE_KP_1, '1', SC_END},  {SDL_SCANCODE_KP_2, '2', SC_DOWN},
      {SDL_SCANCODE_KP_3, '3', SC_PGDN}, {SDL_SCANCODE_KP_0, '0', SC_INS},
      {SDL_SCANCODE_KP_PERIOD, '.', SC_DEL},
  };
  for (const Pad& p : PAD) {
    if (p.sc != sc) continue;
    if (digits) return chr(static_cast<uint8_t>(p.digit));
    if (p.scan == 0) return std::nullopt;  // the centre key has no cursor meaning
    return ext(p.scan);
  }
  return std::nullopt;
}

bool is_keypad_digit(SDL_Scancode sc) {
  return (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) || sc == SDL_SCANCODE_KP_PERIOD;
}

// Keys coded by position alone: the cursor block, the function keys and the control keys.
std::optional<KeyWord> special(const KeyPress& k) {
  const bool shift = k.mods & KMOD_SHIFT, ctrl = k.mods & KMOD_CTRL, alt = k.mods & KMOD_ALT;
  switch (k.scancode) {
    case SDL_SCANCODE_HOME: return ext(SC_HOME);
    case SDL_SCANCODE_UP: return ext(SC_UP);
    case SDL_SCANCODE_PAGEUP: return ext(SC_PGUP);
    case SDL_SCANCODE_LEFT: return ext(SC_LEFT);
    case SDL_SCANCODE_RIGHT: return ext(SC_RIGHT);
    case SDL_SCANCODE_END: return ext(SC_END);
    case SDL_SCANCODE_DOWN: return ext(SC_DOWN);
    case SDL_SCANCODE_PAGEDOWN: return ext(SC_PGDN);
    case SDL_SCANCODE_INSERT: return ext(SC_INS);
    case SDL_SCANCODE_DELETE: return ext(SC_DEL);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return chr(ctrl ? 10 : 13);
    case SDL_SCANCODE_ESCAPE: return chr(27);
    case SDL_SCANCODE_BACKSPACE: return chr(ctrl ? 127 : 8);
    case SDL_SCANCODE_TAB: return shift ? ext(15) : chr(9);
    case SDL_SCANCODE_KP_DIVIDE: return chr('/');
    case SDL_SCANCODE_KP_MULTIPLY: return chr('*');
    case SDL_SCANCODE_KP_MINUS: return chr('-');
    case SDL_SCANCODE_KP_PLUS: return chr('+');
    default: break;
  }
  if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F10) {
    // The BIOS gives the shifted function keys codes of their own, 25, 35 and 45 further on.
    uint8_t n = static_cast<uint8_t>(k.scancode - SDL_SCANCODE_F1);
    uint8_t base = alt ? 104 : ctrl ? 94 : shift ? 84 : SC_F1;
    return ext(static_cast<uint8_t>(base + n));
  }
  return std::nullopt;
}

bool is_special(SDL_Scancode sc) {
  KeyPress probe;
  probe.scancode = sc;
  return special(probe).has_value() || (sc >= SDL_SCANCODE_F11 && sc <= SDL_SCANCODE_F12) ||
         is_keypad_digit(sc);
}

// The letter a key stands for: the layout's letter, else the one printed at that place on
// a US keyboard.
std::optional<char> letter_of(const KeyPress& k) {
  if (k.keycode >= 'a' && k.keycode <= 'z') return static_cast<char>(k.keycode);
  if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (k.scancode - SDL_SCANCODE_A));
  return std::nullopt;
}

}  // namespace

bool key_wants_text(const KeyPress& k) {
  if (is_special(k.scancode)) return false;
  if (k.mods & (KMOD_CTRL | KMOD_LALT)) return false;  // such keys produce no character
  return true;
}

std::optional<KeyWord> translate_key(const KeyPress& k) {
  if (is_keypad_digit(k.scancode)) {
    bool shift = k.mods & KMOD_SHIFT;
    return keypad(k.scancode, k.numlock != shift);
  }
  if (auto s = special(k)) return s;
  if (is_special(k.scancode)) return std::nullopt;  // F11, F12: the platform's own
  // Left Alt chords give extended codes on DOS that the game never reads; right Alt is
  // the layouts' AltGr and types characters.
  if (k.mods & KMOD_LALT) return std::nullopt;
  if (k.mods & KMOD_CTRL) {
    if (auto l = letter_of(k)) return chr(static_cast<uint8_t>(*l - 'a' + 1));
    return std::nullopt;
  }
  if (!k.text.empty()) {
    auto cps = code_points(k.text);
    if (cps.empty()) return std::nullopt;
    if (auto c = dos_char(cps[0])) return chr(*c);
    return std::nullopt;
  }
  // No text came with the key (text input off): the key symbol, shifted as on a US board.
  if (k.keycode >= 32 && k.keycode < 127) {
    char c = static_cast<char>(k.keycode);
    bool upper = ((k.mods & KMOD_SHIFT) != 0) != ((k.mods & KMOD_CAPS) != 0);
    if (c >= 'a' && c <= 'z' && upper) c = static_cast<char>(c - 'a' + 'A');
    return chr(static_cast<uint8_t>(c));
  }
  return std::nullopt;
}

std::vector<uint8_t> text_to_dos(const std::string& utf8) {
  std::vector<uint8_t> out;
  for (uint32_t cp : code_points(utf8))
    if (auto c = dos_char(cp)) out.push_back(*c);
  return out;
}

}  // namespace rf
