// init.cpp -- start-up (being written).
#include "init.h"

void INIT() {}  // stand-in until the real one lands
