// shot.h -- one projectile: launch, movement through the walls, collision, and one step of
// its flight by the rules of its weapon.
#pragma once
#include <cstdint>
#include "globals.h"

void SETUP_SHOT(uint8_t WHO, SHOTREC& SHOT);
uint8_t MOVESHOT(int16_t& X, int16_t& Y, int16_t& Z, int16_t& DX, int16_t& DY, int16_t& DZ);
uint8_t SHOOT(int16_t& X, int16_t& Y, int16_t& Z, int16_t& DX, int16_t& DY, int16_t& DZ);
bool FIRING_STEP(SHOTREC& SHOT, bool REDRAW);
