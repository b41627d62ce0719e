// settings.h -- the settings screens before the match and the rules menu during it.
#pragma once
#include <cstdint>

void INIT_MENU_DATA();
void DISPLAY(uint8_t WHO);
bool SETTINGS();
void EDIT(uint8_t WHO);
void SET_OPTIONS();
