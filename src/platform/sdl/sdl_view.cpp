// sdl_view.cpp -- the letterbox, the mouse mapping, the colours and the pointer.
#include "sdl_view.h"
#include <algorithm>
#include <cmath>
#include "graph.h"

namespace rf {

// Maps between the game's screen and the drawable area, and lays the arrow over the picture.
// letterbox fixes where the picture sits, and window_to_screen inverts that same rectangle, so
// clicks land on the pixel shown. pointer_box and draw_pointer share the ARROW bitmap and clip it
// alike.
const uint32_t PALETTE_ARGB[16] = {
#define RF_OPAQUE(i) 0xFF000000u | PALETTE_RGB[i]
    RF_OPAQUE(0),  RF_OPAQUE(1),  RF_OPAQUE(2),  RF_OPAQUE(3),  RF_OPAQUE(4),  RF_OPAQUE(5),
    RF_OPAQUE(6),  RF_OPAQUE(7),  RF_OPAQUE(8),  RF_OPAQUE(9),  RF_OPAQUE(10), RF_OPAQUE(11),
    RF_OPAQUE(12), RF_OPAQUE(13), RF_OPAQUE(14), RF_OPAQUE(15),
#undef RF_OPAQUE
};

OutputRect letterbox(int dw, int dh) {
  // At least 1 each way, so that neither side of the result is 0 and window_to_screen can divide
  // by them.
  dw = std::max(dw, 1);
  dh = std::max(dh, 1);
  OutputRect r{};
  if (int64_t{dw} * 3 >= int64_t{dh} * 4) {  // wider than 4:3: borders left and right
    r.h = dh;
    // Rounds to the nearest pixel: 1920 x 1080 gives w = 4321 / 3 = 1440, and x = 240.
    r.w = static_cast<int>((int64_t{dh} * 4 + 1) / 3);
  } else {
    r.w = dw;
    r.h = static_cast<int>((int64_t{dw} * 3 + 2) / 4);
  }
  r.w = std::min(r.w, dw);
  r.h = std::min(r.h, dh);
  r.x = (dw - r.w) / 2;
  r.y = (dh - r.h) / 2;
  return r;
}

void window_to_screen(int wx, int wy, int ww, int wh, int dw, int dh, int& sx, int& sy) {
  ww = std::max(ww, 1);
  wh = std::max(wh, 1);
  OutputRect r = letterbox(dw, dh);
  // The centre of the window pixel, in drawable pixels, then in screen pixels.
  double px = (wx + 0.5) * dw / ww, py = (wy + 0.5) * dh / wh;
  // For wx = 480 in a 960 x 540 window drawn at 1920 x 1080, px is 961 and (961 - 240) * 640 /
  // 1440 floors to 320.
  double fx = std::floor((px - r.x) * SCREEN_W / r.w);
  double fy = std::floor((py - r.y) * SCREEN_H / r.h);
  // Positions over the border clamp to the nearest edge.
  sx = static_cast<int>(std::clamp(fx, 0.0, double{SCREEN_W - 1}));
  sy = static_cast<int>(std::clamp(fy, 0.0, double{SCREEN_H - 1}));
}

namespace {
// Our arrow: '#' black outline, '+' white body, '.' see-through; the tip is the hot spot.
constexpr const char* ARROW[] = {
    "#...........",
    "##..........",
    "#+#.........",
    "#++#........",
    "#+++#.......",
    "#++++#......",
    "#+++++#.....",
    "#++++++#....",
    "#+++++++#...",
    "#++++++++#..",
    "#+++++#####.",
    "#++#++#.....",
    "#+#.#++#....",
    "##..#++#....",
    "#....#++#...",
    ".....#++#...",
    "......##....",
};
// Each row of ARROW must stay 12 characters long, or the box and the drawn arrow disagree.
constexpr int ARROW_W = 12, ARROW_H = sizeof ARROW / sizeof ARROW[0];
}  // namespace

ScreenBox pointer_box(int x, int y) {
  // Corners are inclusive: a tip at x = 635 covers 635 to 639.
  ScreenBox b{std::max(x, 0), std::max(y, 0), std::min(x + ARROW_W - 1, SCREEN_W - 1),
              std::min(y + ARROW_H - 1, SCREEN_H - 1)};
  return b.empty() ? ScreenBox{} : b;
}

void draw_pointer(uint8_t* shown, int x, int y) {
  int row = 0;
  for (const char* line : ARROW) {
    // The row advances before the clipping test, so rows above the screen still count.
    int py = y + row++;
    if (py < 0 || py >= SCREEN_H) continue;
    for (int col = 0; line[col]; ++col) {
      int px = x + col;
      if (px < 0 || px >= SCREEN_W || line[col] == '.') continue;
      shown[py * SCREEN_W + px] = line[col] == '#' ? 0 : 15;
    }
  }
}

}  // namespace rf
