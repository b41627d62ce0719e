// crt.h -- keyboard, speaker and timing services in the manner of the DOS text unit.
#pragma once
#include <cstdint>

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
// Scan codes of the extended keys.
enum Scan : uint8_t {
  SC_F1 = 59, SC_F2, SC_F3, SC_F4, SC_F5, SC_F6, SC_F7, SC_F8, SC_F9, SC_F10,
  SC_HOME = 71, SC_UP = 72, SC_PGUP = 73, SC_LEFT = 75, SC_RIGHT = 77,
  SC_END = 79, SC_DOWN = 80, SC_PGDN = 81, SC_INS = 82, SC_DEL = 83,
};
// The keypad's Num Lock state (SETNUMLOCK switches it; backends read it).
bool numlock();
void set_numlock(bool on);
}  // namespace rf
