// explode.h -- explosions: their animation, the craters and mounds they leave, the tanks
// they reach.
#pragma once
#include <cstdint>

void EXPLODEAT(int16_t X, int16_t Y, int16_t Z, uint8_t WHO, uint8_t WHICH, uint8_t RADIUS,
               bool GROUND, bool TANKS, bool SHOW);
void STAR_EXPLOSION(int16_t _X, int16_t _Y, int16_t _Z, int16_t RADIUS);
void CIRCLE_EXPLOSION(int16_t _X, int16_t _Y, int16_t _Z, int16_t RADIUS);
void SHIFT(int16_t X, int16_t Y, int16_t Z, bool DIR);
void SHIFT_CIRCLE(int16_t X, int16_t Y, int16_t Z, uint8_t RADIUS, bool DIR);
void FILLIN(int16_t X, int16_t Y, int16_t Z, uint8_t RADIUS);
