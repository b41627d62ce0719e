// sdl_drivers.cpp -- the video drivers a window may use, and ALSA's error output turned off.
#include "sdl_drivers.h"
#include <SDL.h>
#include <dlfcn.h>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rf {
namespace {

bool set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Wayland can only connect to a socket it is named or finds in the runtime directory;
// without either its library prints an error before SDL moves on to the next driver.
bool wayland_reachable() {
  return set("WAYLAND_DISPLAY") || set("WAYLAND_SOCKET") || set("XDG_RUNTIME_DIR");
}

// ALSA's error handler: the same arguments as its printf-like default.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool allow_only_real_displays() {
  if (set("SDL_VIDEODRIVER")) return true;
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* d = SDL_GetVideoDriver(i);
    // evdev is the dummy driver reading the keyboard device
    if (!std::strcmp(d, "offscreen") || !std::strcmp(d, "dummy") || !std::strcmp(d, "evdev")) continue;
    if (!std::strcmp(d, "wayland") && !wayland_reachable()) continue;
    if (!list.empty()) list += ',';
    list += d;
  }
  // An empty list would mean no choice at all: SDL would try every driver again.
  return !list.empty() && SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
}

void quiet_alsa() {
  // The library SDL plays through, loaded once and kept: the handler lives in it.
  static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set_handler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set_handler(&ignore_alsa_error);
}

}  // namespace rf
