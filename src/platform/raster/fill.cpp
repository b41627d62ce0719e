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
}  // namespace

constexpr Patterns fill_patterns = [] {
  Patterns t{};
  for (int i = 0; i < 12; ++i)
    for (int r = 0; r < 8; ++r) t.rows[i][r] = row_bits(pattern_art[i].rows[r]);
  return t;
}();

namespace {
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// An edge where it crosses the current scan line, in fixed point with 32 bits of fraction:
// `lo` from below and `hi` from above the exact crossing. Rounded up and down they give the
// exact crossing's next pixels as long as they err by less than 1 / den, the least distance
// of an inexact crossing from a pixel; set_up keeps that over the at most 480 rows of the
// screen. A row's span runs from the first pixel at or right of one crossing to the last
// at or left of the next: as rounding keeps the order of the crossings, the spans come from
// the rounded values alone.
struct Edge {
  int y_first, y_last;  // the rows it counts for, clipped
  int64_t lo, hi;       // lo holds the rounding up already: (crossing - 1 unit) + 2^32 - 1
  int64_t step_lo, step_hi;
  void step() { lo += step_lo, hi += step_hi; }
  int up() const { return int(lo >> 32); }
  int down() const { return int(hi >> 32); }
};

// The edge from (xa, ya) down to (xb, yb) (ya < yb) as it crosses row y_first.
void set_up(Edge& e, int xa, int ya, int xb, int yb) {
  constexpr int64_t ONE = int64_t(1) << 32;
  const int64_t den = yb - ya, dx = xb - xa;
  int64_t q = xa, r = 0;  // the crossing is q + r / den
  if (e.y_first > ya) {   // clipped at the top
    const int64_t num = xa * den + (e.y_first - ya) * dx;
    q = floor_div(num, den), r = num - q * den;
  }
  int64_t frac_lo, frac_hi;  // r / den and dx / den in units of 2^-32, from below and above
  if (den < 1024 && dx > -4096 && dx < 4096) {
    // With R = 2^32 / den rounded up, R - 1 and R bound it; each unit of r or of dx then
    // errs by less than one, and over 480 rows the error, under (den + 480 * 4096) units,
    // stays below 2^32 / den.
    const int64_t big = int64_t(reciprocals.of[den]), small = big - 1;
    frac_lo = r * small, frac_hi = r * big;
    e.step_lo = dx * (dx < 0 ? big : small), e.step_hi = dx * (dx < 0 ? small : big);
  } else {  // exact to a unit a row: 481 units stay below 2^32 / den for any den here
    frac_lo = (r << 32) / den, frac_hi = frac_lo + ((r << 32) % den != 0);
    e.step_lo = floor_div(dx << 32, den);
    e.step_hi = e.step_lo + ((dx << 32) - e.step_lo * den != 0);
  }
  e.lo = q * ONE + frac_lo + ONE - 1;
  e.hi = q * ONE + frac_hi;
}

// Rows y..y_last between the only two edges crossing them, one span a row; the edges come
// back stepped past y_last. Copies keep them in registers while the screen is written. A
// solid fill (one colour in every lane of every row) writes without the pattern.
template <bool solid>
void fill_between(Edge& ea, Edge& eb, int y, int y_last, const uint64_t tile[8]) {
  Edge a = ea, b = eb;
  const int cx1 = st.cx1, cx2 = st.cx2;
  for (; y <= y_last; ++y) {
    const int x1 = std::max(std::min(a.up(), b.up()), cx1);
    const int x2 = std::min(std::max(a.down(), b.down()), cx2);
    if (x1 <= x2) {
      if (solid) put_run(y, x1, x2, tile[0]);
      else put_span(y, x1, x2, tile[y & 7]);
    }
    a.step(), b.step();
  }
  ea = a, eb = b;
}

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
// A row's spans run from the first pixel at or right of one crossing to the last at or left
// of the next.
void FILLPOLY(uint16_t n, const POINTTYPE* points) {
  if (n == 0 || !points || !st.drawing) return;
  // a few edges (the field's cells have four) stay on the stack
  constexpr int FEW = 8;
  Edge few_edges[FEW];
  Edge* few_active[FEW];
  static std::vector<Edge> many_edges;
  static std::vector<Edge*> many_active;
  static std::vector<int> ups, downs;
  if (n > FEW) many_edges.resize(n), many_active.resize(n);
  Edge* const edges = n > FEW ? many_edges.data() : few_edges;
  Edge** const active = n > FEW ? many_active.data() : few_active;  // crossing row y
  int n_edges = 0, n_active = 0;
  // the corners' box holds every span and the outline
  int top = 1 << 30, bottom = -(1 << 30), left = 1 << 30, right = -(1 << 30);
  for (int i = 0; i < n; ++i) {
    const POINTTYPE& pa = points[i];
    const POINTTYPE& pb = points[i + 1 == n ? 0 : i + 1];
    int xa = st.org_x + pa.X, ya = st.org_y + pa.Y, xb = st.org_x + pb.X, yb = st.org_y + pb.Y;
    left = std::min(left, xa), right = std::max(right, xa);
    top = std::min(top, ya), bottom = std::max(bottom, ya);
    if (ya == yb) continue;
    if (ya > yb) std::swap(xa, xb), std::swap(ya, yb);
    Edge e;
    e.y_first = std::max(ya, st.cy1), e.y_last = std::min(yb - 1, st.cy2);
    if (e.y_first > e.y_last) continue;
    set_up(e, xa, ya, xb, yb);
    // in order of the first row
    int k = n_edges++;
    for (; k > 0 && edges[k - 1].y_first > e.y_first; --k) edges[k] = edges[k - 1];
    edges[k] = e;
  }
  touched_clipped(left, top, right, bottom);
  const bool solid = fill_is_solid();
  uint64_t tile[8];
  for (int r = 0; r < 8; ++r) tile[r] = solid ? solid_fill() : fill_tile(r);
  // Every active edge holds its crossing with row y. Between one edge starting or ending
  // and the next, the set of active edges stays the same: a run of rows.
  int next = 0;
  for (int y = 0;;) {
    int live = 0;
    for (int k = 0; k < n_active; ++k)
      if (active[k]->y_last >= y) active[live++] = active[k];
    n_active = live;
    if (n_active == 0) {
      if (next == n_edges) break;
      y = edges[next].y_first;
    }
    for (; next < n_edges && edges[next].y_first == y; ++next) active[n_active++] = &edges[next];
    int run_end = next < n_edges ? edges[next].y_first - 1 : st.cy2;
    for (int k = 0; k < n_active; ++k) run_end = std::min(run_end, active[k]->y_last);
    if (n_active == 2) {
      if (solid) fill_between<true>(*active[0], *active[1], y, run_end, tile);
      else fill_between<false>(*active[0], *active[1], y, run_end, tile);
      y = run_end + 1;
      continue;
    }
    ups.resize(n_active), downs.resize(n_active);
    for (; y <= run_end; ++y) {
      for (int k = 0; k < n_active; ++k) ups[k] = active[k]->up(), downs[k] = active[k]->down();
      std::sort(ups.begin(), ups.end());
      std::sort(downs.begin(), downs.end());
      for (int k = 0; k + 1 < n_active; k += 2) {
        const int x1 = std::max(ups[k], st.cx1), x2 = std::min(downs[k + 1], st.cx2);
        if (x1 <= x2) put_span(y, x1, x2, tile[y & 7]);
      }
      for (int k = 0; k < n_active; ++k) active[k]->step();
    }
  }
  for (int i = 0; i < n; ++i) {
    const POINTTYPE& pa = points[i];
    const POINTTYPE& pb = points[i + 1 == n ? 0 : i + 1];
    line(st.org_x + pa.X, st.org_y + pa.Y, st.org_x + pb.X, st.org_y + pb.Y, st.color);
  }
  bump();
}

// The region is found first, on the screen as it stands, and painted afterwards: a pattern
// that writes the border colour, or does not change the pixels at all, cannot then stop or
// loop the search.
void FLOODFILL(int16_t x, int16_t y, uint16_t border) {
  if (!st.drawing) return;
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
  rf::ScreenBox box;
  for (const Span& s : spans) {
    fill_span(s.y, s.x1, s.x2);
    box.x1 = std::min(box.x1, s.x1), box.x2 = std::max(box.x2, s.x2);
    box.y1 = std::min(box.y1, s.y), box.y2 = std::max(box.y2, s.y);
  }
  if (!spans.empty()) touched(box.x1, box.y1, box.x2, box.y2);
  bump();
}
