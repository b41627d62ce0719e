// main.cpp -- the ridgefire executable: the whole game, settings screen to closing line, in
// its SDL window.
#include "match.h"
#include "sdl_backend.h"

int main() { return rf::run_with_sdl(rf::game_main); }
