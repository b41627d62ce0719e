// sdl_present_path.cpp -- the present path chosen: the variable, the device files, and
// OpenGL asked its renderer's name through a hidden window.
#include "sdl_present_path.h"
#include <SDL.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rf {
namespace {

bool set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Direct rendering goes through a DRI node or NVIDIA's own device; without either OpenGL
// can only be Mesa's CPU rasteriser.
bool has_graphics_device() { return access("/dev/dri", F_OK) == 0 || access("/dev/nvidia0", F_OK) == 0; }

// GL_RENDERER of a context on a hidden window, or nothing when OpenGL is not there.
std::optional<std::string> probe_gl_renderer() {
  std::optional<std::string> name;
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return name;
  if (SDL_GLContext c = SDL_GL_CreateContext(w)) {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GL_RENDERER = 0x1F01;
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* s = get ? get(GL_RENDERER) : nullptr;
    name = s ? reinterpret_cast<const char*>(s) : "";
    SDL_GL_DeleteContext(c);
  }
  SDL_DestroyWindow(w);
  return name;
}

}  // namespace

bool software_rasteriser(const std::string& gl_renderer) {
  std::string n = gl_renderer;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  // Mesa's three CPU drivers (also under zink), "Software Rasterizer" and the like, and
  // the Direct3D fallback under WSL ("Microsoft Basic Render Driver").
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software", "basic render"})
    if (n.find(cpu) != std::string::npos) return true;
  return false;
}

PathChoice decide_present_path(PresentPath asked, bool renderer_named, bool graphics_device,
                               const std::function<std::optional<std::string>()>& gl_renderer) {
  if (asked != PresentPath::automatic) return {asked, "asked for"};
  if (renderer_named) return {PresentPath::renderer, "SDL_RENDER_DRIVER names one"};
  if (!graphics_device) return {PresentPath::surface, "no graphics device"};
  const std::optional<std::string> gl = gl_renderer();
  if (!gl) return {PresentPath::surface, "no OpenGL"};
  if (software_rasteriser(*gl)) return {PresentPath::surface, "OpenGL is " + *gl};
  return {PresentPath::renderer, "OpenGL is " + *gl};
}

PathChoice choose_present_path(PresentPath asked) {
  if (asked == PresentPath::automatic) {
    if (const char* v = std::getenv("RIDGEFIRE_PRESENT"); v && *v) {
      if (!std::strcmp(v, "surface"))
        asked = PresentPath::surface;
      else if (!std::strcmp(v, "renderer"))
        asked = PresentPath::renderer;
      else
        std::fprintf(stderr, "ridgefire: RIDGEFIRE_PRESENT=%s is neither surface nor renderer; ignored\n", v);
    }
  }
  return decide_present_path(asked, set("SDL_RENDER_DRIVER"), has_graphics_device(), probe_gl_renderer);
}

}  // namespace rf
