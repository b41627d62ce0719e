// sdl_drivers.h -- which video drivers the window may use, and the sound library kept
// quiet: set up before SDL starts its video and its audio.
#pragma once

namespace rf {

// Unless the user named a video driver (SDL_VIDEODRIVER), only the drivers that show a
// window on a real display are tried: SDL's offscreen and dummy fallbacks would run the game
// where nobody sees it. False when no such driver is left to try.
bool allow_only_real_displays();

// ALSA writes its complaints about a missing sound card straight to the terminal, several
// lines at every start; a game without sound plays on in silence, so they are dropped.
void quiet_alsa();

}  // namespace rf
