// keys.cpp -- the keyboard translator: physical keys and typed text to DOS keyboard words (the
// character, or 0 and the scan code), the keypad through Shift XOR the virtual Num Lock.
#include "keys.h"

namespace rf::keys {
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

uint16_t usage(Key k) { return static_cast<uint16_t>(k); }

bool is_keypad_digit(Key k) {
  return (usage(k) >= usage(Key::kp_1) && usage(k) <= usage(Key::kp_0)) || k == Key::kp_period;
}

// The keypad: digits while Num Lock (flipped by Shift) is on, cursor keys while off.
std::optional<KeyWord> keypad(Key k, bool digits) {
  struct Pad { Key key; char digit; uint8_t scan; };
  static constexpr Pad PAD[] = {
      {Key::kp_7, '7', SC_HOME}, {Key::kp_8, '8', SC_UP},    {Key::kp_9, '9', SC_PGUP},
      {Key::kp_4, '4', SC_LEFT}, {Key::kp_5, '5', 0},        {Key::kp_6, '6', SC_RIGHT},
      {Key::kp_1, '1', SC_END},  {Key::kp_2, '2', SC_DOWN},  {Key::kp_3, '3', SC_PGDN},
      {Key::kp_0, '0', SC_INS},  {Key::kp_period, '.', SC_DEL},
  };
  for (const Pad& p : PAD) {
    if (p.key != k) continue;
    if (digits) return chr(static_cast<uint8_t>(p.digit));
    if (p.scan == 0) return std::nullopt;  // the centre key has no cursor meaning
    return ext(p.scan);
  }
  return std::nullopt;
}

// Keys coded by position alone: the cursor block, the function keys and the control keys.
std::optional<KeyWord> special(const Press& p) {
  const bool shift = p.mods & SHIFT, ctrl = p.mods & CTRL, alt = p.mods & (LEFT_ALT | RIGHT_ALT);
  switch (p.key) {
    case Key::home: return ext(SC_HOME);
    case Key::up: return ext(SC_UP);
    case Key::page_up: return ext(SC_PGUP);
    case Key::left: return ext(SC_LEFT);
    case Key::right: return ext(SC_RIGHT);
    case Key::end: return ext(SC_END);
    case Key::down: return ext(SC_DOWN);
    case Key::page_down: return ext(SC_PGDN);
    case Key::insert: return ext(SC_INS);
    case Key::del: return ext(SC_DEL);
    case Key::enter:
    case Key::kp_enter: return chr(ctrl ? 10 : 13);
    case Key::escape: return chr(27);
    case Key::backspace: return chr(ctrl ? 127 : 8);
    case Key::tab: return shift ? ext(15) : chr(9);
    case Key::kp_divide: return chr('/');
    case Key::kp_multiply: return chr('*');
    case Key::kp_minus: return chr('-');
    case Key::kp_plus: return chr('+');
    default: break;
  }
  if (usage(p.key) >= usage(Key::f1) && usage(p.key) <= usage(Key::f10)) {
    // The BIOS gives the shifted function keys codes of their own, 25, 35 and 45 further on.
    uint8_t n = static_cast<uint8_t>(usage(p.key) - usage(Key::f1));
    uint8_t base = alt ? 104 : ctrl ? 94 : shift ? 84 : SC_F1;
    return ext(static_cast<uint8_t>(base + n));
  }
  return std::nullopt;
}

bool is_special(Key k) {
  Press probe;
  probe.key = k;
  return special(probe).has_value() || k == Key::f11 || k == Key::f12 || is_keypad_digit(k);
}

// The letter a key stands for: the layout's letter, else the one printed at that place on
// a US keyboard.
std::optional<char> letter_of(const Press& p) {
  if (p.symbol >= 'a' && p.symbol <= 'z') return static_cast<char>(p.symbol);
  if (usage(p.key) >= usage(Key::a) && usage(p.key) <= usage(Key::z))
    return static_cast<char>('a' + (usage(p.key) - usage(Key::a)));
  return std::nullopt;
}

}  // namespace

bool wants_text(const Press& p) {
  if (is_special(p.key)) return false;
  if (p.mods & (CTRL | LEFT_ALT)) return false;  // such keys produce no character
  return true;
}

std::optional<KeyWord> translate(const Press& p) {
  if (is_keypad_digit(p.key)) {
    bool shift = p.mods & SHIFT;
    return keypad(p.key, p.numlock != shift);
  }
  if (auto s = special(p)) return s;
  if (is_special(p.key)) return std::nullopt;  // F11, F12: the platform's own
  // Left Alt chords give extended codes on DOS that the game never reads; right Alt is
  // the layouts' AltGr and types characters.
  if (p.mods & LEFT_ALT) return std::nullopt;
  if (p.mods & CTRL) {
    if (auto l = letter_of(p)) return chr(static_cast<uint8_t>(*l - 'a' + 1));
    return std::nullopt;
  }
  if (!p.text.empty()) {
    auto cps = code_points(p.text);
    if (cps.empty()) return std::nullopt;
    if (auto c = dos_char(cps[0])) return chr(*c);
    return std::nullopt;
  }
  // No text came with the key (text input off): the key's symbol, shifted as on a US board.
  if (p.symbol >= 32 && p.symbol < 127) {
    char c = static_cast<char>(p.symbol);
    bool upper = ((p.mods & SHIFT) != 0) != ((p.mods & CAPS) != 0);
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

}  // namespace rf::keys
