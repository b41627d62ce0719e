// settings.cpp -- the settings screens and the rules menu (stand-in).
#include "settings.h"
#include "menus.h"

// stand-in until the real one lands: the rules menu is left at once
void SET_OPTIONS() { RETURNCODE = 28; }
