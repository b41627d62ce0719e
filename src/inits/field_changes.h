// field_changes.h -- what the landscape on the screen shows, kept from one drawing to the
// next, and the tiles of the screen a redraw must paint again to give the whole picture.
#pragma once
#include <cstdint>
#include <vector>
#include "graph.h"

namespace rf::field {

// The frame of the landscape, rings and inside, on the screen; the landscape is drawn
// relative to its inner corner.
constexpr int FRAME_X1 = 160, FRAME_Y1 = 0, ORIGIN_X = 167, ORIGIN_Y = 7;

// A tank as the landscape shows it: where it stands, the pictures it was stamped with and
// the background saved under it.
struct TankView {
  bool shown = false;
  int16_t x = 0, y = 0;
  uint8_t z = 0;
  const void* sitting = nullptr;
  std::vector<uint8_t> pict;
  friend bool operator==(const TankView&, const TankView&) = default;
};

// What the landscape shows: the heights of the grid points (index 20 the zero edge) and
// the tanks 1..10.
struct View {
  uint8_t h[21][21] = {};
  TankView tank[11];
  std::vector<uint8_t> blank;  // the tank mask
};

// The screen rectangle (inclusive) a tank of view t stamps and saves.
ScreenBox tank_box(const TankView& t, const std::vector<uint8_t>& blank);
// The screen rectangle of cell (x, y)'s polygon, outline included, under heights h.
ScreenBox cell_box(const uint8_t (&h)[21][21], int x, int y);

// The tiles to paint again to turn the last picture drawn (shown) into the picture of now,
// given the tiles other drawing touched since: those, the cells whose corners changed
// height, and the tanks that moved, changed or lost their background, before and after;
// then every tank that meets them, whole, as its saved background must be taken again.
TileRows to_repaint(const View& shown, const View& now, TileRows touched);

// The maximal rectangles of tiles, row by row, inside the frame and the screen.
std::vector<ScreenBox> boxes_of(const TileRows& tiles);
bool meets(const TileRows& tiles, const ScreenBox& b);
inline bool overlap(const ScreenBox& a, const ScreenBox& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

}  // namespace rf::field
