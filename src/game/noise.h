// noise.h -- the game's one sound routine: explosions, flights, hits and walking tanks all
// sound through it, so the sound switch of the rules silences every one of them.
#pragma once
#include <cstdint>

void NOISE(int16_t FREQ);  // a tone while FREQ > 0, silence otherwise; nothing with sound off
