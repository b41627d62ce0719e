// fill.cpp -- the fill patterns and the two area fills: FILLPOLY (scan lines, then the
// outline) and FLOODFILL (the 4-connected region inside a border colour).
#include <algorithm>
#include <cstring>
#include <vector>

#include "graph.h"
#include "raster_internal.h"

namespace rf::raster {
namespace {
constexpr uint8_t row_bits(const char* s) {
  uint8_t b = 0;
  for (int i = 0; i < 8; ++i) b = uint8_t(b << 1 | (s[i] == '#'));
  return b;
}
struct Pattern { const char* rows[8]; };
// Each pattern tiles the screen from (0, 0), so neighbouring fills line up.
constexpr Pattern pattern_art[12] = {
    {{"........", "........", "........", "........", "........", "........", "........", "........"}},  // 0 empty
    {{"########", "########", "########", "########", "########", "########", "########", "########"}},  // 1 solid
    {{"########", "########", "........", "........", "........", "........", "........", "........"}},  // 2 bands
    {{".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},  // 3 thin /
    {{"##.....#", "#.....##", ".....###", "....###.", "...###..", "..###...", ".###....", "###....."}},  // 4 thick /
    {{"###.....", ".###....", "..###...", "...###..", "....###.", ".....###", "#.....##", "##.....#"}},  // 5 thick backslash
    {{"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},  // 6 thin backslash
    {{"########", "#.......", "#.......", "#.......", "########", "#.......", "#.......", "#......."}},  // 7 bricks
    {{"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"}},  // 8 lattice
    {{"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}},  // 9 checks
    {{"#.......", "........", "........", "........", "....#...", "........", "........", "........"}},  // 10 sparse dots
    {{"#...#...", "........", "..#...#.", "........", "#...#...", "........", "..#...#.", "........"}},  // 11 close dots
};
constexpr auto build_patterns() {
  struct Table { uint8_t p[12][8]; } t{};
  for (int i = 0; i < 12; ++i)
    for (int r = 0; r < 8; ++r) t.p[i][r] = row_bits(pattern_art[i].rows[r]);
  return t;
}
constexpr auto pattern_table = build_patterns();
}  // namespace

void fill_span(int y, int x1, int x2) {
  touched(x1, y, x2, y);
  uint8_t* row = screen + y * SCREEN_W;
  const uint8_t bits = pattern_table.p[st.fill_pattern][y & 7];
  if (bits == 0xFF) return (void)std::memset(row + x1, st.fill_color, x2 - x1 + 1);
  if (bits == 0) return (void)std::memset(row + x1, 0, x2 - x1 + 1);
  uint8_t tile[8];
  for (int i = 0; i < 8; ++i) tile[i] = (bits >> (7 - i)) & 1 ? st.fill_color : 0;
  int x = x1;
  for (; x <= x2 && (x & 7); ++x) row[x] = tile[x & 7];
  for (; x + 7 <= x2; x += 8) std::memcpy(row + x, tile, 8);
  for (; x <= x2; ++x) row[x] = tile[x & 7];
}

namespace {
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

// A crossing of a scan line with an edge, at x = num / den exactly (den > 0).
struct Crossing { int64_t num, den; };

// The first x in [x1, x2] where row holds colour b, or x2 + 1.
inline int first_border(const uint8_t* row, int x1, int x2, uint8_t b) {
  const void* p = std::memchr(row + x1, b, size_t(x2 - x1 + 1));
  return p ? int(static_cast<const uint8_t*>(p) - row) : x2 + 1;
}
}  // namespace
}  // namespace rf::raster

using namespace rf::raster;
using rf::SCREEN_W;

// Scan-line fill with each edge counting for the rows from its upper end up to, not
// including, its lower end, so a vertex shared by two edges is crossed once (even-odd rule).
void FILLPOLY(uint16_t n, const POINTTYPE* points) {
  if (n == 0 || !points) return;
  static std::vector<int> xs, ys;
  static std::vector<Crossing> cross;
  xs.resize(n), ys.resize(n);
  int ymin = 1 << 30, ymax = -(1 << 30);
  for (int i = 0; i < n; ++i) {
    xs[i] = st.org_x + points[i].X, ys[i] = st.org_y + points[i].Y;
    ymin = std::min(ymin, ys[i]), ymax = std::max(ymax, ys[i]);
  }
  const int y_lo = std::max(ymin, st.cy1), y_hi = std::min(ymax, st.cy2);
  for (int y = y_lo; y <= y_hi; ++y) {
    cross.clear();
    for (int i = 0; i < n; ++i) {
      const int j = i + 1 == n ? 0 : i + 1;
      int xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
      if (ya == yb) continue;
      if (ya > yb) std::swap(xa, xb), std::swap(ya, yb);
      if (y < ya || y >= yb) continue;
      const int64_t den = yb - ya;
      cross.push_back({int64_t(xa) * den + int64_t(y - ya) * (xb - xa), den});
    }
    std::sort(cross.begin(), cross.end(),
              [](const Crossing& a, const Crossing& b) { return a.num * b.den < b.num * a.den; });
    for (size_t k = 0; k + 1 < cross.size(); k += 2) {
      int64_t a = ceil_div(cross[k].num, cross[k].den);
      int64_t b = floor_div(cross[k + 1].num, cross[k + 1].den);
      a = std::max<int64_t>(a, st.cx1), b = std::min<int64_t>(b, st.cx2);
      if (a <= b) fill_span(y, int(a), int(b));
    }
  }
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 == n ? 0 : i + 1;
    line(xs[i], ys[i], xs[j], ys[j], st.color);
  }
  bump();
}

// The region is found first, on the screen as it stands, and painted afterwards: a pattern
// that writes the border colour, or does not change the pixels at all, cannot then stop or
// loop the search.
void FLOODFILL(int16_t x, int16_t y, uint16_t border) {
  const int sx = st.org_x + x, sy = st.org_y + y;
  const uint8_t b = uint8_t(border & 15);
  if (!in_clip(sx, sy) || screen[sy * SCREEN_W + sx] == b) return;

  static uint16_t seen[640 * 480];
  static uint16_t stamp = 0;
  if (++stamp == 0) {
    std::memset(seen, 0, sizeof seen);
    stamp = 1;
  }
  struct Span { int y, x1, x2; };
  static std::vector<Span> spans;
  static std::vector<std::pair<int, int>> todo;
  spans.clear(), todo.clear();
  // Runs of non-border pixels are found whole and marked whole, so one look at any pixel
  // of a run tells whether the run has been taken already.
  todo.push_back({sx, sy});
  while (!todo.empty()) {
    auto [px, py] = todo.back();
    todo.pop_back();
    const uint8_t* row = screen + py * SCREEN_W;
    uint16_t* mark = seen + py * SCREEN_W;
    if (mark[px] == stamp) continue;
    int l = px, r = px;
    while (l > st.cx1 && row[l - 1] != b) --l;
    r = first_border(row, px, st.cx2, b) - 1;
    for (int i = l; i <= r; ++i) mark[i] = stamp;
    spans.push_back({py, l, r});
    for (int ny : {py - 1, py + 1}) {
      if (ny < st.cy1 || ny > st.cy2) continue;
      const uint8_t* nrow = screen + ny * SCREEN_W;
      const uint16_t* nmark = seen + ny * SCREEN_W;
      for (int i = l; i <= r; ++i) {
        if (nrow[i] == b) continue;
        if (nmark[i] != stamp) todo.push_back({i, ny});
        i = first_border(nrow, i, r, b) - 1;
      }
    }
  }
  for (const Span& s : spans) fill_span(s.y, s.x1, s.x2);
  bump();
}
