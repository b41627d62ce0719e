// raster.cpp -- the screen's framebuffer (stand-in until the real one lands).
#include <cstring>
#include "graph.h"

// stand-in until the real one lands
namespace {
uint8_t screen[rf::SCREEN_W * rf::SCREEN_H];
uint64_t version = 0;
}  // namespace

namespace rf {
uint8_t* framebuffer() { return screen; }
uint64_t frame_version() { return version; }
void reset_raster() {
  std::memset(screen, 0, sizeof screen);
  ++version;
}
}  // namespace rf
