// sdl_fullscreen.h -- full screen on and off (Alt+Enter, F11): the desktop's own full screen
// where the window system provides it; on an X server without a window manager that does,
// the window is moved and sized over its display instead.
#pragma once
#include <SDL.h>

namespace rf {

class FullScreen {
public:
  bool on(SDL_Window* w) const;
  void toggle(SDL_Window* w);
  bool covering() const { return covering_; }

private:
  bool covering_ = false;  // the window laid over its display by hand
  SDL_Rect windowed_{};    // where it was and its size before
};

// Whether the window's X server has a window manager that takes windows to full screen
// (it says so on the root window). Without one SDL still believes the window has the
// display's size, and would draw a picture of that size into a window that kept its own.
// Always true off X.
bool window_manager_does_fullscreen(SDL_Window* w);

}  // namespace rf
