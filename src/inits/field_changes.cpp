// field_changes.cpp -- the tiles a redraw of the landscape must paint again: where something
// drew over it, where heights and tanks changed, and the whole of every tank those meet.
#include "field_changes.h"
#include <algorithm>
#include "field.h"

namespace rf::field {
namespace {

constexpr int SIZE = TileRows::SIZE;
// The frame's tile columns: the landscape never reaches the others.
constexpr uint64_t FRAME_COLUMNS = ~0ull << (FRAME_X1 / SIZE) & (~0ull >> (64 - TileRows::COLS));

ScreenBox on_screen(ScreenBox b) {
  b.x1 = std::max(b.x1, 0), b.y1 = std::max(b.y1, 0);
  b.x2 = std::min(b.x2, SCREEN_W - 1), b.y2 = std::min(b.y2, SCREEN_H - 1);
  return b;
}

void mark(TileRows& t, const ScreenBox& b) {
  const ScreenBox s = on_screen(b);
  if (!s.empty()) t.mark(s.x1, s.y1, s.x2, s.y2);
}

// Width and height of a saved rectangle, from its header.
int image_w(const std::vector<uint8_t>& i) { return i.size() < 6 ? 0 : (i[0] | i[1] << 8) + 1; }
int image_h(const std::vector<uint8_t>& i) { return i.size() < 6 ? 0 : (i[2] | i[3] << 8) + 1; }

void widen(ScreenBox& b, int x1, int y1, int x2, int y2) {
  b.x1 = std::min(b.x1, x1), b.y1 = std::min(b.y1, y1);
  b.x2 = std::max(b.x2, x2), b.y2 = std::max(b.y2, y2);
}
}  // namespace

ScreenBox tank_box(const TankView& t, const std::vector<uint8_t>& blank) {
  const int px = ORIGIN_X + FX(t.x, t.y), py = ORIGIN_Y + FY(t.y, t.z);
  ScreenBox b{px - 7, py - 15, px + 8, py};  // the saved background
  for (const std::vector<uint8_t>* i : {&blank, &t.pict})
    if (image_w(*i) > 0) widen(b, px - 8, py - 16, px - 8 + image_w(*i) - 1, py - 16 + image_h(*i) - 1);
  return on_screen(b);
}

ScreenBox cell_box(const uint8_t (&h)[21][21], int x, int y) {
  ScreenBox b;
  for (int dx = 0; dx <= 1; ++dx)
    for (int dy = 0; dy <= 1; ++dy) {
      const int X = x + dx, Y = y + dy;
      const int sx = ORIGIN_X + FX(int16_t(X), int16_t(Y)), sy = ORIGIN_Y + FY(int16_t(Y), h[X][Y]);
      widen(b, sx, sy, sx, sy);
    }
  return on_screen(b);
}

bool meets(const TileRows& tiles, const ScreenBox& b) {
  if (b.empty()) return false;
  const uint64_t bits = (~0ull >> (63 - b.x2 / SIZE)) & (~0ull << (b.x1 / SIZE));
  for (int y = b.y1 / SIZE; y <= b.y2 / SIZE; ++y)
    if (tiles.row[y] & bits) return true;
  return false;
}

TileRows to_repaint(const View& shown, const View& now, TileRows touched) {
  TileRows t = touched;
  for (int x = 1; x <= 19; ++x)
    for (int y = 1; y <= 19; ++y) {
      const bool same = shown.h[x][y] == now.h[x][y] && shown.h[x + 1][y] == now.h[x + 1][y] &&
                        shown.h[x][y + 1] == now.h[x][y + 1] &&
                        shown.h[x + 1][y + 1] == now.h[x + 1][y + 1];
      if (same) continue;
      mark(t, cell_box(shown.h, x, y));
      mark(t, cell_box(now.h, x, y));
    }
  for (int i = 1; i <= 10; ++i) {
    const TankView &was = shown.tank[i], &is = now.tank[i];
    if (was == is) continue;
    if (was.shown) mark(t, tank_box(was, shown.blank));
    if (is.shown) mark(t, tank_box(is, now.blank));
  }
  // A tank repainted saves its background again, which must be painted whole before it;
  // that may reach another tank.
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 1; i <= 10; ++i) {
      if (!now.tank[i].shown) continue;
      const ScreenBox b = tank_box(now.tank[i], now.blank);
      if (!meets(t, b)) continue;
      TileRows whole = t;
      mark(whole, b);
      if (std::equal(std::begin(whole.row), std::end(whole.row), std::begin(t.row))) continue;
      t = whole;
      grew = true;
    }
  }
  for (uint64_t& r : t.row) r &= FRAME_COLUMNS;
  return t;
}

std::vector<ScreenBox> boxes_of(const TileRows& tiles) {
  std::vector<ScreenBox> out;
  std::vector<size_t> open, still;  // the boxes that reach the row above
  for (int ty = 0; ty < TileRows::ROWS; ++ty) {
    still.clear();
    for (int tx = 0; tx < TileRows::COLS;) {
      if (!tiles.has(tx, ty)) {
        ++tx;
        continue;
      }
      const int first = tx;
      while (tx < TileRows::COLS && tiles.has(tx, ty)) ++tx;
      const int x1 = first * SIZE, x2 = tx * SIZE - 1;
      auto same = std::find_if(open.begin(), open.end(),
                               [&](size_t k) { return out[k].x1 == x1 && out[k].x2 == x2; });
      if (same != open.end()) {
        out[*same].y2 = ty * SIZE + SIZE - 1;
        still.push_back(*same);
      } else {
        out.push_back({x1, ty * SIZE, x2, ty * SIZE + SIZE - 1});
        still.push_back(out.size() - 1);
      }
    }
    open.swap(still);
  }
  return out;
}

}  // namespace rf::field
