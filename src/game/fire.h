// fire.h -- the firing sequences: one tank's shot, or every tank's shots together, with the
// warheads of the splitting weapons.
#pragma once
#include <cstdint>
#include "globals.h"

void FIRE();
void FIRE_ALL();
void SETUP_MIRV(uint8_t WHICH, SHOTLISTARR& LIST, uint8_t& NUMBER);
