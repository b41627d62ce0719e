// raster_internal.h -- state and span writers shared by the raster's own files (raster.cpp,
// fill.cpp, font.cpp, saved_rect.cpp); nothing outside the platform's raster uses it.
#pragma once
#include <algorithm>
#include <cstdint>
#include "graph.h"

namespace rf::raster {

struct State {
  int org_x = 0, org_y = 0;                  // viewport origin on the screen
  int vx1 = 0, vy1 = 0, vx2 = 639, vy2 = 479;  // viewport as set (screen coordinates)
  bool clip = true;
  int cx1 = 0, cy1 = 0, cx2 = 639, cy2 = 479;  // where drawing may land (viewport and screen)
  uint8_t color = 15;
  uint16_t fill_pattern = 1;
  uint8_t fill_color = 15;
  uint16_t font = 0, direction = 0, char_size = 1;
  int16_t result = 0;
  bool fail_next_init = false;
  uint64_t version = 0;
  rf::ScreenBox drawn{};  // what the writers below have touched since it was last taken
};

// The one raster state and the screen (defined in raster.cpp).
extern State st;
extern uint8_t screen[640 * 480];

inline void bump() { ++st.version; }

// Every write to the screen passes through here with the rectangle it writes (screen
// coordinates, inclusive, clipped), so that a backend can show just what was drawn.
inline void touched(int x1, int y1, int x2, int y2) {
  rf::ScreenBox& d = st.drawn;
  d.x1 = std::min(d.x1, x1), d.y1 = std::min(d.y1, y1);
  d.x2 = std::max(d.x2, x2), d.y2 = std::max(d.y2, y2);
}

inline bool in_clip(int x, int y) {
  return x >= st.cx1 && x <= st.cx2 && y >= st.cy1 && y <= st.cy2;
}
// A pixel at screen coordinates, clipped.
inline void plot(int x, int y, uint8_t c) {
  if (in_clip(x, y)) {
    screen[y * 640 + x] = c;
    touched(x, y, x, y);
  }
}

// Fills screen row y from x1 to x2 (screen coordinates, both inclusive, already clipped)
// with the current fill style.
void fill_span(int y, int x1, int x2);
// Fills the rectangle (screen coordinates, ordered) clipped, with the current fill style.
void fill_rect(int x1, int y1, int x2, int y2);
// A Bresenham line in screen coordinates, clipped, in colour c.
void line(int x1, int y1, int x2, int y2, uint8_t c);

// The eight rows of a code's glyph (leftmost pixel in the highest bit), or nullptr for a
// code the font does not have.
const uint8_t* glyph_rows(unsigned char code);

}  // namespace rf::raster
