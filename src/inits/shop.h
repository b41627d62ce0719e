// shop.h -- the shop between games: human players on the shop screen, computers by rule.
#pragma once
#include <cstdint>
#include "globals.h"

void BUY();
void SHOW_WEAPONS();
void SHOW_OPTIONS();
void SHOW_PRICES(uint8_t WHAT);
void SETUP(WEAPONREC WHAT);
