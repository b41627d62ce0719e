// sdl_fullscreen.cpp -- full screen through SDL, or by covering the display where no window
// manager would do it; and the X root window asked whether one would.
#include "sdl_fullscreen.h"
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <dlfcn.h>
#include <vector>
#endif

namespace rf {

bool FullScreen::on(SDL_Window* w) const {
  return covering_ || (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void FullScreen::toggle(SDL_Window* w) {
  if (covering_) {
    covering_ = false;
    SDL_SetWindowSize(w, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(w, windowed_.x, windowed_.y);
    return;
  }
  if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
    SDL_SetWindowFullscreen(w, 0);
    // Where nothing restores the window (a driver without a window system) SDL keeps the
    // display's size for it; asking for the old size sets it right, and costs nothing where
    // the window manager has restored it already.
    SDL_SetWindowSize(w, windowed_.w, windowed_.h);
    return;
  }
  SDL_GetWindowPosition(w, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(w, &windowed_.w, &windowed_.h);
  SDL_Rect display;
  if (window_manager_does_fullscreen(w) || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &display) != 0) {
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  covering_ = true;
  SDL_SetWindowPosition(w, display.x, display.y);
  SDL_SetWindowSize(w, display.w, display.h);
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib as SDL loaded it (the game does not link it): present whenever the window is on X.
struct Xlib {
  void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  template <class F>
  F* get(const char* name) const {
    return lib ? reinterpret_cast<F*>(dlsym(lib, name)) : nullptr;
  }
  // decltype names each function's type without a reference to it, which would need linking
  decltype(&XInternAtom) intern = get<decltype(XInternAtom)>("XInternAtom");
  decltype(&XGetWindowProperty) property = get<decltype(XGetWindowProperty)>("XGetWindowProperty");
  decltype(&XGetWindowAttributes) attributes = get<decltype(XGetWindowAttributes)>("XGetWindowAttributes");
  decltype(&XFree) free = get<decltype(XFree)>("XFree");
  decltype(&XSetErrorHandler) set_error_handler = get<decltype(XSetErrorHandler)>("XSetErrorHandler");
  decltype(&XSync) sync = get<decltype(XSync)>("XSync");
  Xlib() = default;
  Xlib(const Xlib&) = delete;
  Xlib& operator=(const Xlib&) = delete;
  ~Xlib() {
    if (lib) dlclose(lib);
  }
  bool ok() const { return intern && property && attributes && free && set_error_handler && sync; }

  // The 32-bit items (windows, atoms) of a window's property; none when it has no such property.
  std::vector<unsigned long> ids(Display* d, Window w, const char* name, Atom type) const {
    std::vector<unsigned long> out;
    Atom prop = intern(d, name, True), actual;
    if (prop == None) return out;
    int format;
    unsigned long n = 0, rest;
    unsigned char* data = nullptr;
    if (property(d, w, prop, 0, 1024, False, type, &actual, &format, &n, &rest, &data) == Success && data) {
      if (actual == type && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit items as longs
        out.assign(items, items + n);
      }
      free(data);
    }
    return out;
  }
};

bool x_failed = false;
int note_x_error(Display*, XErrorEvent*) {
  x_failed = true;
  return 0;
}

}  // namespace

bool window_manager_does_fullscreen(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  const Xlib x;
  if (!x.ok()) return true;  // nothing to ask with: SDL's way
  Display* d = info.info.x11.display;
  XWindowAttributes a;
  if (!x.attributes(d, info.info.x11.window, &a)) return true;
  // A window manager that follows the desktop conventions names a window of its own on the
  // root window, and that window names itself; a manager that has gone leaves the first
  // name behind, pointing at a window that is gone or another's.
  const auto check = x.ids(d, a.root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.size() != 1) return false;
  x.sync(d, False);
  x_failed = false;
  auto* previous = x.set_error_handler(note_x_error);
  const auto itself = x.ids(d, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  x.sync(d, False);
  x.set_error_handler(previous);
  if (x_failed || itself.size() != 1 || itself[0] != check[0]) return false;
  const Atom full = x.intern(d, "_NET_WM_STATE_FULLSCREEN", True);
  if (full == None) return false;
  for (unsigned long atom : x.ids(d, a.root, "_NET_SUPPORTED", XA_ATOM))
    if (atom == full) return true;
  return false;
}
#else
bool window_manager_does_fullscreen(SDL_Window*) { return true; }
#endif

}  // namespace rf
