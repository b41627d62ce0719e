// ending.cpp -- the question asked when the players leave a game: end the whole match?
#include "ending.h"
#include "windows.h"

// The twin of SURE, a window further right, and the pointer left hidden afterwards.
bool ENDING_GAME() { return rf::ask_yes_no(208, 416, "  End game?", " [YES]  [NO]", false, false); }
