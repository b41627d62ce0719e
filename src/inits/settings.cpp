// settings.cpp -- the settings screens (being written).
#include "settings.h"

void SET_OPTIONS() {}  // stand-in until the real one lands
