// draw.h -- the toolkit's bottom layer: outline rectangles, framed panels, text lines, the
// beep, the pause, graphics start-up and the Num Lock switch.
#pragma once
#include <cstdint>
#include <string>

extern uint8_t LNY;  // the panel line the next WRITELN2 writes, from 0

void SQUARE(int16_t A1, int16_t B1, int16_t A2, int16_t B2);
void RECT(int16_t A1, int16_t B1, int16_t A2, int16_t B2);
void FRAMEPORT(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
void BEEP();
void INIT_GRAPH();
void WRITELN2(const std::string& STRINGER, int16_t COLORER);
int16_t MOUSEY();
void PAUSE();
void SETNUMLOCK(bool HOW);

namespace rf {
// A click chooses while the button is still down; whatever comes next must not take the same
// press for its own, so the chooser waits for the button to come up.
void wait_for_release();
}  // namespace rf
