// key_word.h -- one keyboard word as the DOS BIOS gives it: what the key ring holds, what the
// backends' keyboards make and the input sink takes in.
#pragma once
#include <cstdint>

namespace rf {
// The character, or 0 and the scan code.
struct KeyWord { uint8_t ch; uint8_t scan; };
}  // namespace rf
