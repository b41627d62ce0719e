// sdl_view.h -- what the window shows: the 4:3 output rectangle inside the drawable area,
// the way back from a window position to a screen pixel, the colours and the arrow pointer
// laid over the picture.
#pragma once
#include <cstdint>
#include "graph.h"

namespace rf {

struct OutputRect {
  int x, y, w, h;
};

// The largest 4:3 rectangle centred in a drawable area of dw x dh pixels; the rest of the
// area is the black border.
OutputRect letterbox(int dw, int dh);

// A window position (window coordinates, ww x wh; the drawable may have more pixels on a
// high-density display) as a pixel of the 640 x 480 screen, clamped to the screen.
void window_to_screen(int wx, int wy, int ww, int wh, int dw, int dh, int& sx, int& sy);

// The standard 16 colours as 0xAARRGGBB.
extern const uint32_t PALETTE_ARGB[16];

// The arrow pointer with its tip at screen pixel (x, y), clipped to the screen, into a copy
// of the screen (640 x 480 colour indices) that is only ever shown.
void draw_pointer(uint8_t* shown, int x, int y);
// The part of the screen the arrow with its tip at (x, y) covers.
ScreenBox pointer_box(int x, int y);

}  // namespace rf
