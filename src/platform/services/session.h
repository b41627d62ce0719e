// session.h -- what the game may know of the machine under it: the quit request that a
// closed window sends, the one present between drawing something and removing it, the
// tape's marks, and whose input counts in a network match.
#pragma once
#include <cstdint>

namespace rf {

// Thrown from a service call when the player closes the window (or presses Ctrl-C, or the
// terminal goes away); the main program catches it and ends through the exit sequence.
// Everything that arrived before the request has been delivered when it is thrown.
struct QuitRequest {};

// One present of the screen as it is now, like waiting for the vertical retrace.
void retrace();

// At the start of every turn, a checksum of the field and the players and one of the match's
// settings and rules: a tape being recorded keeps them, a tape being played must hold the same
// (or it stops there, naming game and turn). Nothing without a tape.
void tape_mark(uint32_t checksum, uint32_t rules, uint16_t game, uint16_t turn);
// As the program ends, the same of the match as it ends: a recorded tape ends with them, a
// tape played to its end must end on them.
void tape_end(uint32_t checksum, uint32_t rules);

// In a network match each human tank may be played from a machine of its own: from the
// start of that tank's turn (or its shopping) the input is its player's, questions inside
// included, and afterwards the host's again. Nothing without a network match.
void input_for_tank(uint8_t n);
void input_for_host();

// A fatal error is stopping the program: the tape so far is written out and its path printed
// with the error, so that the fault can be replayed.
void tape_crash_note();

// Every service of the platform back as a new run of the program finds it: the screen, the
// keys, the mouse, the random source, the Break switch
// (where the data files are is the program's setting, not state, and stays).
void reset_platform();

}  // namespace rf
