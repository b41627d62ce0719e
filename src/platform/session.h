// session.h -- what the game may know of the machine under it: the quit request that a
// closed window sends, and the one present between drawing something and removing it.
#pragma once

namespace rf {

// Thrown from a service call when the player closes the window (or presses Ctrl-C, or the
// terminal goes away); the main program catches it and ends through the exit sequence.
// Everything that arrived before the request has been delivered when it is thrown.
struct QuitRequest {};

// One present of the screen as it is now, like waiting for the vertical retrace.
void retrace();

// Every service of the platform back as a new run of the program finds it: the screen, the
// keys, the mouse, the random source, the Break switch
// (where the data files are is the program's setting, not state, and stays).
void reset_platform();

}  // namespace rf
