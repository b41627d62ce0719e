// field.cpp -- the oblique projection of the world onto the screen, the landscape with its
// tanks, the turn marker, the wire-frame map of the side panel and the framed arrow buttons.
#include "field.h"
#include <algorithm>
#include <vector>
#include "draw.h"
#include "field_changes.h"
#include "globals.h"
#include "graph.h"

// One world unit: 2 pixels right along x, 1 left and 1 down along y, 2 up along z.
int16_t SFX(int16_t X, int16_t Y) { return static_cast<int16_t>(2 * X - Y + 144); }
int16_t SFY(int16_t Y, int16_t Z) { return static_cast<int16_t>(Y - 2 * Z + 160); }
// A grid point is 8 world units a cell and a height level.
int16_t FX(int16_t X, int16_t Y) { return SFX(static_cast<int16_t>(8 * X), static_cast<int16_t>(8 * Y)); }
int16_t FY(int16_t Y, int16_t Z) { return SFY(static_cast<int16_t>(8 * Y), static_cast<int16_t>(8 * Z)); }

namespace {
using rf::ScreenBox;

// The field viewport every world drawing uses.
void field_viewport() { SETVIEWPORT(168, 8, 632, 472, true); }

// Saves the background under the tank, then stamps the mask and the picture over it,
// within each of the boxes that meet `near` (when given).
void draw_tank(PLAYERREC& p, const std::vector<ScreenBox>* within, const ScreenBox& near) {
  const int16_t px = FX(p.X, p.Y);
  const int16_t py = FY(p.Y, REF(p.X, p.Y));
  DISPOSEIMAGE(p.SITTINGON);
  p.SITTINGON = GET_IMAGE(static_cast<int16_t>(px - 7), static_cast<int16_t>(py - 15),
                          static_cast<int16_t>(px + 8), py);
  auto stamp = [&] {
    PUT_IMAGE(static_cast<int16_t>(px - 8), static_cast<int16_t>(py - 16), TANKBLANK, ANDPUT);
    PUT_IMAGE(static_cast<int16_t>(px - 8), static_cast<int16_t>(py - 16), p.PICT, ORPUT);
  };
  if (!within) return stamp();
  for (const ScreenBox& b : *within) {
    if (!rf::field::overlap(b, near)) continue;
    rf::limit_drawing(b);
    stamp();
  }
}

std::vector<uint8_t> bytes_of(IMAGEPTR i) {
  if (!i || !i->IMAGE || i->SIZE == 0) return {};
  return std::vector<uint8_t>(i->IMAGE, i->IMAGE + i->SIZE);
}

bool on_grid(const PLAYERREC& p) { return p.ACTIVE && p.X >= 1 && p.X <= 19 && p.Y >= 1 && p.Y <= 19; }

// What the landscape on the screen shows, from the last time it was drawn with drawing on;
// none before the first, or after drawing nothing.
rf::field::View shown;
bool shown_known = false;

rf::field::View view_now(const uint8_t (&h)[21][21]) {
  rf::field::View v;
  std::copy(&h[0][0], &h[0][0] + 21 * 21, &v.h[0][0]);
  v.blank = bytes_of(TANKBLANK);
  for (int i = 1; i <= NUMPLAYERS; ++i) {
    const PLAYERREC& p = PLAYER[i];
    if (!on_grid(p)) continue;
    rf::field::TankView& t = v.tank[i];
    t.shown = true;
    t.x = p.X, t.y = p.Y, t.z = REF(p.X, p.Y);
    t.sitting = p.SITTINGON;
    t.pict = bytes_of(p.PICT);
  }
  return v;
}

// Only the tiles to repaint are drawn again, each within the boxes of those tiles it
// meets, in the order of a whole redraw: the picture is the same pixel for pixel, the
// backgrounds saved under the tanks too. Without tiles (nullptr) the whole field is drawn,
// and `now` is not looked at.
void draw(const uint8_t (&h)[21][21], const int16_t (&sx)[21][21], const int16_t (&sy)[21][21],
          const uint16_t (&on_cell)[20][20], const rf::TileRows* repaint,
          const rf::field::View& now) {
  const std::vector<ScreenBox> boxes = repaint ? rf::field::boxes_of(*repaint) : std::vector<ScreenBox>{};
  // The landscape is drawn relative to the frame's inner corner (167, 7), one pixel off the
  // field viewport; SITTINGON's rectangle makes up for it.
  if (!repaint) {
    FRAMEPORT(160, 0, 624, 464);
  } else {
    for (const ScreenBox& b : boxes) {
      rf::limit_drawing(b);
      FRAMEPORT(160, 0, 624, 464);
    }
  }
  SETCOLOR(7);

  uint16_t fill = 0xFFFF;
  POINTTYPE TEMP[4];
  // Column by column, each from the back row to the front, so nearer polygons cover
  // farther ones.
  for (int16_t x = 1; x <= 19; ++x)
    for (int16_t y = 1; y <= 19; ++y) {
      uint8_t c = h[x][y];
      if (h[x + 1][y] > c) c = h[x + 1][y];
      if (h[x + 1][y + 1] > c) c = h[x + 1][y + 1];
      if (h[x][y + 1] > c) c = h[x][y + 1];
      if (c != fill) {
        SETFILLSTYLE(SOLIDFILL, c);
        fill = c;
      }
      TEMP[0] = {sx[x][y], sy[x][y]};
      TEMP[1] = {sx[x + 1][y], sy[x + 1][y]};
      TEMP[2] = {sx[x + 1][y + 1], sy[x + 1][y + 1]};
      TEMP[3] = {sx[x][y + 1], sy[x][y + 1]};
      if (!repaint) {
        FILLPOLY(4, TEMP);
      } else if (const ScreenBox cell = rf::field::cell_box(h, x, y); rf::field::meets(*repaint, cell)) {
        for (const ScreenBox& b : boxes) {
          if (!rf::field::overlap(b, cell)) continue;
          rf::limit_drawing(b);
          FILLPOLY(4, TEMP);
        }
      }
      if (!on_cell[x][y]) continue;
      for (int i = 1; i <= NUMPLAYERS; ++i) {
        if (!(on_cell[x][y] & (1u << (i - 1)))) continue;
        if (!repaint) {
          draw_tank(PLAYER[i], nullptr, {});
          continue;
        }
        const ScreenBox b = rf::field::tank_box(now.tank[i], now.blank);
        if (rf::field::meets(*repaint, b)) draw_tank(PLAYER[i], &boxes, b);
      }
    }
  rf::limit_drawing({0, 0, rf::SCREEN_W - 1, rf::SCREEN_H - 1});
}
}  // namespace

void SHOW_FIELD() {
  // Every grid point's screen position, index 20 (height 0) included, computed once.
  int16_t sx[21][21], sy[21][21];
  uint8_t h[21][21] = {};
  for (int16_t x = 1; x <= 20; ++x)
    for (int16_t y = 1; y <= 20; ++y) {
      h[x][y] = REF(x, y);
      sx[x][y] = FX(x, y);
      sy[x][y] = FY(y, h[x][y]);
    }

  // Which tank stands where, so the inner loop need not scan the players per cell.
  uint16_t on_cell[20][20] = {};  // bit i - 1 for player i
  for (int i = 1; i <= NUMPLAYERS; ++i) {
    const PLAYERREC& p = PLAYER[i];
    if (on_grid(p)) on_cell[p.X][p.Y] = static_cast<uint16_t>(on_cell[p.X][p.Y] | (1u << (i - 1)));
  }

  if (!rf::drawing()) {
    shown_known = false;
    draw(h, sx, sy, on_cell, nullptr, shown);
  } else {
    const rf::TileRows touched = rf::take_touched_tiles();
    const rf::field::View now = view_now(h);
    if (shown_known && shown.blank == now.blank) {
      const rf::TileRows repaint = rf::field::to_repaint(shown, now, touched);
      draw(h, sx, sy, on_cell, &repaint, now);
    } else {
      draw(h, sx, sy, on_cell, nullptr, now);
    }
    shown = view_now(h);  // the tanks drawn saved new backgrounds
    shown_known = true;
    rf::take_touched_tiles();  // what this drew is the picture, not a change to it
  }

  field_viewport();
  SETCOLOR(15);
}

void rf::forget_field() { shown_known = false; }

void SHOW_WHO() {
  field_viewport();
  const PLAYERREC& p = PLAYER[WHO];
  PUT_IMAGE(static_cast<int16_t>(FX(p.X, p.Y) - 8),
            static_cast<int16_t>(FY(p.Y, REF(p.X, p.Y)) - 16), BOITE, XORPUT);
}

void CONTOUR(int16_t SX, int16_t SY, uint8_t DX, uint8_t DY, uint8_t DZ) {
  auto px = [&](int x, int y) { return static_cast<int16_t>(SX + DX * x - y); };
  auto py = [&](int y, int hh) { return static_cast<int16_t>(SY + DY * y - DZ * hh); };
  for (int16_t x = 1; x <= 19; ++x)
    for (int16_t y = 1; y <= 19; ++y) {
      const uint8_t h = REF(x, y);
      SETCOLOR(h);
      const int16_t x0 = px(x, y), y0 = py(y, h);
      // Only the higher end of a pair draws, so each line has the colour of its top.
      const uint8_t left = REF(x - 1, y), back = REF(x, y - 1);
      const uint8_t right = REF(x + 1, y), front = REF(x, y + 1);
      if (h >= left) LINE(x0, y0, px(x - 1, y), py(y, left));
      if (h >= back) LINE(x0, y0, x0, py(y - 1, back));
      if (h >= right) LINE(x0, y0, px(x + 1, y), py(y, right));
      if (h >= front) LINE(x0, y0, x0, py(y + 1, front));
    }
  SETCOLOR(15);
  for (int i = 1; i <= NUMPLAYERS; ++i) {
    const PLAYERREC& p = PLAYER[i];
    if (!p.ACTIVE) continue;
    const int16_t cx = px(p.X, p.Y);
    const int16_t cy = static_cast<int16_t>(py(p.Y, REF(p.X, p.Y)) - 1);
    SETCOLOR(4);
    CIRCLE(cx, cy, 2);
    SETCOLOR(15);
    CIRCLE(cx, cy, 3);
  }
}

void ARROW(int16_t X, int16_t Y, int16_t DIR) {
  SETFILLSTYLE(SOLIDFILL, 4);
  if (DIR > 8)
    FRAMEPORT(X, Y, static_cast<int16_t>(X + 56), static_cast<int16_t>(Y + 16));
  else
    FRAMEPORT(X, Y, static_cast<int16_t>(X + 16), static_cast<int16_t>(Y + 24));
  SETCOLOR(15);

  // Triangles of the eight directions, in the tall button's inner area.
  static constexpr POINTTYPE tri[8][3] = {
      {{14, 12}, {2, 22}, {2, 2}},   // right
      {{14, 2}, {10, 22}, {2, 12}},  // up and right
      {{8, 2}, {2, 22}, {14, 22}},   // up
      {{2, 2}, {6, 22}, {14, 12}},   // up and left
      {{2, 12}, {14, 2}, {14, 22}},  // left
      {{2, 22}, {6, 2}, {14, 12}},   // down and left
      {{2, 2}, {14, 2}, {8, 22}},    // down
      {{14, 22}, {10, 2}, {2, 12}},  // down and right
  };
  if (DIR >= 1 && DIR <= 8) {
    FILLPOLY(3, tri[DIR - 1]);
  } else if (DIR == 9) {
    RECT(20, 6, 36, 10);
    FLOODFILL(28, 8, 15);
  } else if (DIR == 10) {
    RECT(26, 2, 30, 14);
    RECT(20, 6, 36, 10);
    // Opening the square where the bars cross makes the plus one region for the fill.
    SETCOLOR(0);
    SQUARE(26, 6, 30, 10);
    SETCOLOR(15);
    FLOODFILL(28, 8, 15);
  }
  // Other codes are never asked for: they get the bare frame.
}
