// input.h -- the input sink: the one way in for what the backends take from outside. It alone
// writes the key ring and the mouse state, so whatever the game receives passes here once.
#pragma once
#include "key_word.h"
#include "tape_format.h"

namespace rf::input {

// A keyboard word as the game will read it (Num Lock already applied); false when the
// 15-key ring was full and the key was dropped.
bool key(KeyWord k);
// Whatever waits in the ring is thrown away.
void clear_keys();
// The pointer at screen pixel (x, y), clamped to the screen.
void mouse_move(int x, int y);
// Button 1 left, 2 right, going down or up; other buttons are ignored.
void mouse_button(int button, bool down);
// The player asked to quit (closed the window, Ctrl-C, the terminal hung up). The service
// that is delivering throws QuitRequest when its backend call returns.
void quit();
// The input passes to someone else (a resumed tape going live, another machine's player):
// the buttons held until now are let go, since their releases come where they no longer count.
void release_buttons();
// Throws the quit request once, if one is pending. The services call it after each call of
// the backend that can take in input.
void deliver_quit();
// No quit pending (a new run of the program).
void reset();
// What a tape brings: stored as the backend's input would be, but not recorded again.
void apply(const tape::Event& e);

}  // namespace rf::input
