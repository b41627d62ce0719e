// crt.h -- keyboard, speaker and timing services in the manner of the DOS text unit.
#pragma once
#include <cstdint>
#include "key_word.h"  // the scan codes READKEY gives after a 0

// True when a key (or the second half of an extended key) is waiting; never blocks.
bool KEYPRESSED();
// Next character, waiting if none; an extended key gives 0, then its scan code.
char READKEY();
// Waits ms milliseconds, keeping the window alive.
void DELAY(uint16_t ms);
void SOUND(uint16_t hz);  // 18 Hz or less changes nothing
void NOSOUND();
// While false, Ctrl-Break does not stop the program.
extern bool CHECKBREAK;

namespace rf {
constexpr int KEY_BUFFER_SIZE = 15;
// Empty buffer and Num Lock off (tests call it between cases).
void reset_keyboard();
// The keypad's Num Lock state (SETNUMLOCK switches it; backends read it).
bool numlock();
void set_numlock(bool on);
// A typed line is asked for while the entry lives (the backend may offer a keyboard).
class TextEntry {
public:
  TextEntry();
  ~TextEntry();
  TextEntry(const TextEntry&) = delete;
  TextEntry& operator=(const TextEntry&) = delete;
};
}  // namespace rf
