// noise.cpp -- the game's one sound routine: a speaker tone, or nothing at all with sound off
// (a tone already sounding then sounds on).
#include "noise.h"

#include "crt.h"
#include "globals.h"

void NOISE(int16_t FREQ) {
  if (!SOUND_ON) return;
  if (FREQ > 0)
    SOUND(static_cast<uint16_t>(FREQ));
  else
    NOSOUND();
}
