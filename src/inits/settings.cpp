// settings.cpp -- the settings screens before the match and the rules menu during it.
#include "settings.h"

// stand-in until the real one lands
void INIT_MENU_DATA() {}
void DISPLAY(uint8_t) {}
bool SETTINGS() { return true; }
void EDIT(uint8_t) {}
void SET_OPTIONS() {}
