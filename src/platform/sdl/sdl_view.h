// sdl_view.h -- what the window shows: the 4:3 output rectangle inside the drawable area,
// the way back from a window position to a screen pixel, the colour conversion of the
// framebuffer and the arrow pointer drawn over it.
#pragma once
#include <cstdint>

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

// The whole framebuffer through the colour table into 32-bit pixels; pitch in pixels.
void convert_frame(const uint8_t* fb, uint32_t* out, int pitch);

// The arrow pointer with its tip at screen pixel (x, y), clipped to the screen.
void draw_pointer(uint32_t* out, int pitch, int x, int y);

}  // namespace rf
