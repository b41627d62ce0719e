// panels.h -- the side panels: map, compass or rules summary at the top, the current
// player's data below, and the setters that change aim and power.
#pragma once
#include <cstdint>

void SHOW_MODE();
void SHOW_COMPASS();
void INIT_PLAYER();
void SHOW_PLAYER();
void SHOW_WEAPON();
void SHOW_OPTION();
void SET_TURN(int16_t GUY, int16_t D);
void SET_LIFT(int16_t D);
void SET_POWER(int16_t D);
