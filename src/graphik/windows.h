// windows.h -- the stack of pop-up windows that restore what they covered, and the yes/no
// question.
#pragma once
#include <cstdint>
#include <string>
#include "bounded.h"
#include "images.h"

extern uint8_t WHICHWIN;                       // open windows, 0..5
extern rf::Bounded<IMAGEPTR, 1, 5> WINMAP;     // saved backgrounds
extern rf::Bounded<int16_t, 1, 5> X_1, Y_1, X_2, Y_2;
extern rf::Bounded<uint8_t, 1, 5> LNYSTOR;     // LNY of the window beneath

void WINOP(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
void WINCL();
bool SURE();

namespace rf {
// The yes/no question of SURE and its twins: the window (x1, 192)-(x2 + 16, 240), two lines in
// light red, an answer by key (Y or y is yes) or by a left click on "[YES]" (text cells 30..39
// by 28..29). hide_first hides the pointer before the window opens; show_after shows it after
// the window closes.
bool ask_yes_no(int16_t x1, int16_t x2, const std::string& line1, const std::string& line2,
                bool hide_first, bool show_after);
}  // namespace rf
