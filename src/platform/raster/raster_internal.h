// raster_internal.h -- state and span writers shared by the raster's own files (raster.cpp,
// fill.cpp, font.cpp, saved_rect.cpp); nothing outside the platform's raster uses it.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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
  rf::ScreenBox drawn{};  // what the operations have touched since it was last taken
  bool keep_drawn = false;  // a backend takes the box
  rf::TileRows tiles{};     // the tiles the operations have touched since they were last taken
  bool keep_tiles = false;  // the field's redraw takes them
  bool drawing = true;      // false: the operations leave the screen alone
  rf::ScreenBox limit{0, 0, rf::SCREEN_W - 1, rf::SCREEN_H - 1};  // no drawing outside it
};

// The one raster state and the screen (defined in raster.cpp).
extern State st;
extern uint8_t screen[640 * 480];

inline void bump() { ++st.version; }

// Every drawing operation passes the rectangle it may write through here once (screen
// coordinates, inclusive, clipped), so that a backend can show just what was drawn; the
// pixel and span writers below leave it to them, as a shape's rows would each widen the box
// again.
inline void touched(int x1, int y1, int x2, int y2) {
  if (st.keep_drawn) {
    rf::ScreenBox& d = st.drawn;
    d.x1 = std::min(d.x1, x1), d.y1 = std::min(d.y1, y1);
    d.x2 = std::max(d.x2, x2), d.y2 = std::max(d.y2, y2);
  }
  if (st.keep_tiles) st.tiles.mark(x1, y1, x2, y2);
}
// The part of the rectangle (screen coordinates, either corners) inside the clip, if any.
inline void touched_clipped(int x1, int y1, int x2, int y2) {
  if (!st.keep_drawn && !st.keep_tiles) return;
  const int left = std::max(std::min(x1, x2), st.cx1), right = std::min(std::max(x1, x2), st.cx2);
  const int top = std::max(std::min(y1, y2), st.cy1), bottom = std::min(std::max(y1, y2), st.cy2);
  if (left <= right && top <= bottom) touched(left, top, right, bottom);
}

inline bool in_clip(int x, int y) {
  return x >= st.cx1 && x <= st.cx2 && y >= st.cy1 && y <= st.cy2;
}
// A pixel at screen coordinates, clipped.
inline void plot(int x, int y, uint8_t c) {
  if (in_clip(x, y)) screen[y * 640 + x] = c;
}

// Eight pixels travel as one 64-bit word, leftmost pixel in the lowest byte (byte lane 0).
// A word goes to and from the screen through lanes(): nothing on a little-endian machine, a
// byte swap on a big-endian one, so both hold the same pixels in the same lanes.
inline uint64_t lanes(uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(v);
  return v;
}
inline uint64_t load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return lanes(v);
}
inline void store8(uint8_t* p, uint64_t v) {
  v = lanes(v);
  std::memcpy(p, &v, 8);
}

// Byte lane j holds bit 7 - j of the index: a row of eight pixels, the leftmost in the
// highest bit, spread over eight bytes of 0 or 1.
struct Spread { uint64_t v[256]; };
constexpr Spread build_spread() {
  Spread s{};
  for (int b = 0; b < 256; ++b)
    for (int j = 0; j < 8; ++j) s.v[b] |= uint64_t((b >> (7 - j)) & 1) << (8 * j);
  return s;
}
inline constexpr Spread spread = build_spread();

// 2^32 / n rounded up, for the short lengths lines and polygon edges meet on the screen:
// their fixed-point steps come from a multiplication instead of a division.
struct Reciprocals { uint64_t of[1024]; };
inline constexpr Reciprocals reciprocals = [] {
  Reciprocals r{};
  for (uint64_t n = 1; n < 1024; ++n) r.of[n] = ((uint64_t(1) << 32) + n - 1) / n;
  return r;
}();

// The rows of the twelve fill patterns, leftmost pixel in the highest bit (fill.cpp).
struct Patterns { uint8_t rows[12][8]; };
extern const Patterns fill_patterns;

// The fill style's pixels for row y: lane j is the pixel of every column x with x % 8 == j
// (patterns tile the screen from (0, 0)).
inline uint64_t fill_tile(int y) {
  return spread.v[fill_patterns.rows[st.fill_pattern][y & 7]] * st.fill_color;
}

// The solid and empty patterns, and any pattern in colour 0, fill in one colour: every
// byte of solid_fill() is that colour.
inline bool fill_is_solid() { return st.fill_pattern <= SOLIDFILL || st.fill_color == 0; }
inline uint64_t solid_fill() {
  return (st.fill_pattern == SOLIDFILL) * st.fill_color * 0x0101010101010101ull;
}

// Eight pixels of screen row y from x on (within the screen array, though they may run on
// into the next row): where a byte lane of mask is 0xFF the pixel becomes that lane of
// pixels, elsewhere it stays.
inline void put_masked(int y, int x, uint64_t mask, uint64_t pixels) {
  uint8_t* p = screen + y * 640 + x;
  store8(p, (load8(p) & ~mask) | (pixels & mask));
}

// Writes screen row y from x1 to x2 (both inclusive, already clipped) in one colour, every
// byte of v that colour: overlapping stores of the same pixels instead of a loop where the
// run is short.
inline void put_run(int y, int x1, int x2, uint64_t v) {
  uint8_t* const p = screen + y * 640 + x1;
  const int n = x2 - x1 + 1;
  if (n >= 16) {
    if (n >= 128) return (void)std::memset(p, int(v & 0xFF), size_t(n));
    const uint64_t v2[2] = {v, v};
    uint8_t* const last = p + n - 16;
    for (uint8_t* q = p; q < last; q += 16) std::memcpy(q, v2, 16);
    std::memcpy(last, v2, 16);
  } else if (n >= 8) {
    std::memcpy(p, &v, 8);
    std::memcpy(p + n - 8, &v, 8);
  } else if (n >= 4) {
    std::memcpy(p, &v, 4);
    std::memcpy(p + n - 4, &v, 4);
  } else {
    p[0] = p[n - 1] = p[n / 2] = uint8_t(v);
  }
}

// Writes screen row y from x1 to x2 (both inclusive, already clipped) with the row's tile,
// in stores of eight or sixteen pixels, the last one overlapping the one before it with the
// same pixels. Every span the raster fills passes here.
inline void put_span(int y, int x1, int x2, uint64_t tile) {
  uint8_t* const row = screen + y * 640;
  const int n = x2 - x1 + 1;
  const uint64_t head = std::rotr(tile, 8 * (x1 & 7));
  if (n < 8) {
    // one masked store, where the eight bytes from x1 on stay on the screen
    if (y * 640 + x1 + 8 <= 640 * 480) return put_masked(y, x1, ~0ull >> (64 - 8 * n), head);
    for (int x = x1; x <= x2; ++x) row[x] = uint8_t(tile >> (8 * (x & 7)));
    return;
  }
  const uint64_t tail = std::rotr(tile, 8 * ((x2 + 1) & 7));
  if (n <= 16) {
    store8(row + x1, head);
    store8(row + x2 - 7, tail);
    return;
  }
  if (n >= 128 && tile == (tile & 0xFF) * 0x0101010101010101ull)
    return (void)std::memset(row + x1, int(tile & 0xFF), size_t(n));
  const uint64_t h2[2] = {lanes(head), lanes(head)}, t2[2] = {lanes(tail), lanes(tail)};
  uint8_t* const last = row + x2 - 15;
  for (uint8_t* p = row + x1; p < last; p += 16) std::memcpy(p, h2, 16);
  std::memcpy(last, t2, 16);
}

// Fills screen row y from x1 to x2 (screen coordinates, both inclusive, already clipped)
// with the current fill style.
inline void fill_span(int y, int x1, int x2) { put_span(y, x1, x2, fill_tile(y)); }
// Fills the rectangle (screen coordinates, ordered) clipped, with the current fill style.
void fill_rect(int x1, int y1, int x2, int y2);
// A Bresenham line in screen coordinates, clipped, in colour c.
void line(int x1, int y1, int x2, int y2, uint8_t c);

// The eight rows of a code's glyph (leftmost pixel in the highest bit), or nullptr for a
// code the font does not have.
const uint8_t* glyph_rows(unsigned char code);

}  // namespace rf::raster
