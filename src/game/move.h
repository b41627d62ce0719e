// move.h -- a tank walking up to five cells, planned on the movement pad.
#pragma once
#include <cstdint>

void MOVE();
void MOVETANKTO(uint8_t TOX, uint8_t TOY);
