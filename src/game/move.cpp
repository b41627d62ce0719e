// move.cpp -- a tank walking to a neighbouring cell (stand-in).
#include "move.h"

// stand-in until the real one lands
void MOVE() {}
// stand-in until the real one lands
void MOVETANKTO(uint8_t, uint8_t) {}
