// sdl_scale.h -- the screen's colour indices expanded into window pixels: each screen pixel
// becomes the block of drawable pixels whose centres fall on it inside the letterbox (the
// nearest-pixel picture a renderer's scaled copy shows), at any window size.
#pragma once
#include <cstdint>
#include "graph.h"
#include "sdl_view.h"

namespace rf {

struct Scaling {
  Scaling() : Scaling(SCREEN_W, SCREEN_H) {}
  Scaling(int dw, int dh);
  int dw, dh;           // the drawable area
  OutputRect picture;   // the letterbox's picture inside it
  int col[SCREEN_W + 1];  // the first drawable column of each screen column; col[640] ends the last
  int row[SCREEN_H + 1];  // likewise for the rows
  // The drawable pixels that show screen box b (empty when b is).
  OutputRect covering(const ScreenBox& b) const;
};

// Pixels of a drawable, 32 bits each, pitch pixels from one row to the next; pixels[0] is
// the drawable's pixel (x, y), so that a part of it can be written.
struct Pixels32 {
  uint32_t* pixels;
  int pitch, x = 0, y = 0;
};

// Box b of the screen src (640 x 480 indices) as pixels colours[index] at the places s gives.
void expand(const uint8_t* src, const ScreenBox& b, const uint32_t colours[16], Pixels32 out, const Scaling& s);

// The drawable (all of it in pixels, pitch pixels a row) outside the picture in one colour.
void fill_borders(uint32_t colour, uint32_t* pixels, int pitch, const Scaling& s);

}  // namespace rf
