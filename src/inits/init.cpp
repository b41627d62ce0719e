// init.cpp -- start-up.
#include "init.h"

void INIT() {}  // stand-in until the real one lands
void INIT_WEAPONS() {}  // stand-in until the real one lands
void INIT_PLAYERS() {}  // stand-in until the real one lands
void INIT_SETTINGS() {}  // stand-in until the real one lands
