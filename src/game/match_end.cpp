// match_end.cpp -- the players' choice to end the match after the current game.
#include "match_end.h"

#include "globals.h"

bool MATCH_ENDED = false;

void END_MATCH() {
  MATCH_ENDED = true;
  // GAME is 8-bit: with 255 games NUMGAMES + 1 would wrap to 0, so the flag alone ends it.
  if (NUMGAMES < 255) GAME = static_cast<uint8_t>(NUMGAMES + 1);
}
