// sdl_present_path.h -- which way the picture reaches the window on this machine: the window
// surface, filled by our own scaling, where OpenGL would be a software rasteriser (no
// graphics device, a virtual machine, a remote desktop, a virtual X server), where copying
// the picture is all the work there is; an accelerated SDL renderer where a graphics card
// does the scaling. RIDGEFIRE_PRESENT=surface or renderer forces either.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace rf {

enum class PresentPath { automatic, surface, renderer };

struct PathChoice {
  PresentPath path;
  std::string why;  // for the trace
};

// Whether an OpenGL renderer's name (GL_RENDERER) is one that draws on the CPU.
bool software_rasteriser(const std::string& gl_renderer);

// The rule: asked (the program's or the variable's choice), then a renderer driver the user
// named (SDL_RENDER_DRIVER), then the machine: without a graphics device, or where OpenGL
// (what gl_renderer reports, nothing without OpenGL; asked only when needed) is a software
// rasteriser, the surface.
PathChoice decide_present_path(PresentPath asked, bool renderer_named, bool graphics_device,
                               const std::function<std::optional<std::string>()>& gl_renderer);

// The choice for this machine, with SDL's video started: RIDGEFIRE_PRESENT is read when
// asked is automatic; a value that is neither choice is reported and ignored.
PathChoice choose_present_path(PresentPath asked);

}  // namespace rf
