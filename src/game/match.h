// match.h -- the top of the program: the games loop, the turn loop, the score table, the
// exit sequence, and the two small services every part of the game uses (NOISE, DO_WIND).
#pragma once
#include <cstdint>

void MAIN();
void MAIN_GAME();
void END_GAME();
void DONE();
void NOISE(int16_t FREQ);  // a tone while FREQ > 0, silence otherwise; nothing with sound off
void DO_WIND();

// The players chose to end the match: it ends after the current game. Set by END_MATCH,
// cleared when MAIN starts a match.
extern bool MATCH_ENDED;
// Ends the match after this game: GAME := NUMGAMES + 1 where that fits in 8 bits, and
// MATCH_ENDED in every case.
void END_MATCH();

namespace rf {
// The whole program, start-up to exit, on whatever backend is installed. Returns the exit
// code; a closed window ends it through the exit sequence.
int game_main();
}  // namespace rf
