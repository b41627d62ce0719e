// move.cpp -- tank movement (being written).
#include "move.h"

void MOVE() {}  // stand-in until the real one lands
