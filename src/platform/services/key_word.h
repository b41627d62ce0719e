// key_word.h -- one keyboard word as the DOS BIOS gives it, and the scan codes of the extended
// keys: what the key ring holds, what the backends' keyboards make and the input sink takes in.
#pragma once
#include <cstdint>

namespace rf {
// The character, or 0 and the scan code.
struct KeyWord { uint8_t ch; uint8_t scan; };
// Scan codes of the extended keys.
enum Scan : uint8_t {
  SC_F1 = 59, SC_F2, SC_F3, SC_F4, SC_F5, SC_F6, SC_F7, SC_F8, SC_F9, SC_F10,
  SC_HOME = 71, SC_UP = 72, SC_PGUP = 73, SC_LEFT = 75, SC_RIGHT = 77,
  SC_END = 79, SC_DOWN = 80, SC_PGDN = 81, SC_INS = 82, SC_DEL = 83,
};
}  // namespace rf
