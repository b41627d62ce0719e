// match.h -- the top of the program: the games loop, the turn loop, the score table and the
// exit sequence.
#pragma once

void MAIN();
void MAIN_GAME();
void END_GAME();
void DONE();

namespace rf {
// The whole program, start-up to exit, on whatever backend is installed. Returns the exit
// code; a closed window ends it through the exit sequence.
int game_main();
}  // namespace rf
