// computer.h -- the computer players' aim and the auto-pilot.
#pragma once
#include <cstdint>

void COMPUTER();
void SET_AUTO_PILOT();
int16_t GET_ANGLE_TO(uint8_t TARGET);
