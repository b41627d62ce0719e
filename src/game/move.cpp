// move.cpp -- a tank walking to neighbouring cells.
#include "move.h"

void MOVE() {}  // stand-in until the real one lands
void MOVETANKTO(uint8_t, uint8_t) {}  // stand-in until the real one lands
