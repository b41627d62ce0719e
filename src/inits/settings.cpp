// settings.cpp -- the settings screens before the match and the rules menu during it.
// stand-in until the real one lands: the settings are confirmed at once, as they stand.
#include "settings.h"

void INIT_MENU_DATA() {}
void DISPLAY(uint8_t) {}
bool SETTINGS() { return true; }
void EDIT(uint8_t) {}
void SET_OPTIONS() {}
