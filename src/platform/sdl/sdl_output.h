// sdl_output.h -- the two ways a picture reaches the window: the window surface, written by
// our own expansion and updated where it changed, or an SDL renderer that scales a streaming
// texture (on a graphics card). Both show the same pixels.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "graph.h"

namespace rf {

class WindowOutput {
public:
  virtual ~WindowOutput() = default;
  virtual std::string name() const = 0;  // for the trace
  // The drawable area, in pixels, that the picture is letterboxed into.
  virtual void drawable_size(int& w, int& h) = 0;
  // Shows the given boxes of shown (640 x 480 colour indices, the pointer laid in); whole:
  // all of it and the black borders. An output whose drawable has changed shows all of it
  // by itself. Returns how many pixels it wrote.
  virtual uint64_t show(const uint8_t* shown, const std::vector<ScreenBox>& boxes, bool whole) = 0;
  // The drawable as 0xAARRGGBB rows, as last shown.
  virtual std::vector<uint32_t> read(int& w, int& h) = 0;
};

// Each throws std::runtime_error with SDL's reason when it cannot draw in the window.
std::unique_ptr<WindowOutput> surface_output(SDL_Window* window);
std::unique_ptr<WindowOutput> renderer_output(SDL_Window* window);

}  // namespace rf
