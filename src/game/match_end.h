// match_end.h -- the players' choice to end the match after the current game, made in a
// human's turn or by Escape in a game of computers, and read by the games loop.
#pragma once

// The players chose to end the match: it ends after the current game. Set by END_MATCH,
// cleared when MAIN starts a match.
extern bool MATCH_ENDED;
// Ends the match after this game: GAME := NUMGAMES + 1 where that fits in 8 bits, and
// MATCH_ENDED in every case.
void END_MATCH();
