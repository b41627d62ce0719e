// windows.h -- the stack of pop-up windows that restore what they covered, and the yes/no
// question.
#pragma once
#include <cstdint>
#include "bounded.h"
#include "images.h"

extern uint8_t WHICHWIN;                       // open windows, 0..5
extern rf::Bounded<IMAGEPTR, 1, 5> WINMAP;     // saved backgrounds
extern rf::Bounded<int16_t, 1, 5> X_1, Y_1, X_2, Y_2;
extern rf::Bounded<uint8_t, 1, 5> LNYSTOR;     // LNY of the window beneath

void WINOP(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
void WINCL();
bool SURE();
