// web_replay_page.h -- what a watched tape asks of the page (web_replay_page.js): the line and
// the timeline of turns under the canvas, the timeline's jumps, the links that carry a tape
// (#tape=DATA&at=G.T) and the buttons that copy them.
#pragma once
#include <cstdint>

extern "C" {
// The turns of the tape being watched, count pairs of game and turn; none hides the timeline.
void rf_web_replay_turns(const uint16_t* pairs, int count);
// The place of the turn shown among them (-1 before the first) and the line that says it.
void rf_web_replay_at(int shown, const char* line);
// The place the timeline was clicked at (-1: the tape's start), or -2 when it was not.
int rf_web_replay_jump();
// The tape at path in the program's files is the one the links carry from now on (the one
// watched, or the match just finished); an empty path: none.
void rf_web_replay_tape(const char* path);
// 1 while the page's link is being read (its tape inflated).
int rf_web_link_reading();
// The tape of the page's link, once read, written to path: 1, with the link's turn (&at=) in
// at (size bytes, empty without one); 0 without a link; -1 for a link that holds no tape,
// with the line that says why in at.
int rf_web_link_tape(const char* path, char* at, int size);
}
