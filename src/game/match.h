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

namespace rf {
// The whole program, start-up to exit, on whatever backend is installed. Returns the exit
// code; a closed window ends it through the exit sequence.
int game_main();
}  // namespace rf
