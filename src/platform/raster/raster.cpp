// raster.cpp -- the screen of colour indices and its drawing state: mode set-up, viewports,
// colours, lines, circles, pixels and bars.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "graph.h"
#include "raster_internal.h"

namespace rf::raster {
State st;
uint8_t screen[640 * 480];

namespace {
void set_clip() {
  const rf::ScreenBox& l = st.limit;
  if (st.clip) {
    st.cx1 = std::max(st.vx1, l.x1);
    st.cy1 = std::max(st.vy1, l.y1);
    st.cx2 = std::min(st.vx2, l.x2);
    st.cy2 = std::min(st.vy2, l.y2);
  } else {
    st.cx1 = l.x1, st.cy1 = l.y1, st.cx2 = l.x2, st.cy2 = l.y2;
  }
}

void hline(int y, int x1, int x2, uint8_t c) {
  if (y < st.cy1 || y > st.cy2) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, st.cx1);
  x2 = std::min(x2, st.cx2);
  if (x1 <= x2) put_run(y, x1, x2, c * 0x0101010101010101ull);
}

void vline(int x, int y1, int y2, uint8_t c) {
  if (x < st.cx1 || x > st.cx2) return;
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max(y1, st.cy1);
  y2 = std::min(y2, st.cy2);
  if (y1 > y2) return;
  uint8_t* p = screen + y1 * SCREEN_W + x;
  for (int n = y2 - y1; n >= 0; --n, p += SCREEN_W) *p = c;
}

// Where Bresenham's walk is after k steps along the major axis (length major, minor steps
// of minor each): it has stepped n times along the minor one, and its error term is err,
// as the step by step walk from err = major / 2 would leave them.
struct Walked { int n, err; };
Walked walked(int64_t k, int major, int minor) {
  if (k <= 0) return {0, major / 2};
  const int64_t n = (k * minor + major - 1 - major / 2) / major;
  return {int(n), int(major / 2 - k * minor + n * major)};
}

// Bresenham from the end with the smaller major coordinate, each pixel clipped; the walk
// starts where the clip's columns (or rows) do.
void line_clipped(int x1, int y1, int x2, int y2, uint8_t c) {
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  if (dx >= dy) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    const int from = std::max(x1, st.cx1), to = std::min(x2, st.cx2);
    const int sy = y2 > y1 ? 1 : -1;
    auto [n, err] = walked(from - x1, dx, dy);
    int y = y1 + sy * n;
    for (int x = from; x <= to; ++x) {
      plot(x, y, c);
      err -= dy;
      if (err < 0) y += sy, err += dx;
    }
  } else {
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    const int from = std::max(y1, st.cy1), to = std::min(y2, st.cy2);
    const int sx = x2 > x1 ? 1 : -1;
    auto [n, err] = walked(from - y1, dy, dx);
    int x = x1 + sx * n;
    for (int y = from; y <= to; ++y) {
      plot(x, y, c);
      err -= dx;
      if (err < 0) x += sx, err += dy;
    }
  }
}

// The same pixels as line_clipped() for a line wholly inside the clip. After k steps along
// the major axis the minor one has stepped floor((k * minor + c) / major) times, c set by
// the error term's start. That count comes from a fixed-point sum with 32 bits of fraction,
// started at c and stepped by minor, each times 2^32 / major rounded up: with major under
// 640 its excess, under major * (major + 1), stays below 2^32 / major, so it is exact.
void line_inside(int x1, int y1, int x2, int y2, uint8_t c) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const bool x_major = dx >= dy;
  const bool flip = x_major ? x1 > x2 : y1 > y2;  // start from the smaller major coordinate
  const int xa = flip ? x2 : x1, ya = flip ? y2 : y1, xb = flip ? x1 : x2, yb = flip ? y1 : y2;
  const uint64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  uint8_t* p = screen + ya * SCREEN_W + xa;
  const uint64_t r = reciprocals.of[major];
  uint64_t u = (major - 1 - major / 2) * r;
  const uint64_t step = minor * r;
  // one loop for each way the line can run, its two steps constants
  auto walk = [&](auto along, auto across) {
    // two pixels a turn, from sums of their own so that neither waits for the other
    uint64_t v = u + step;
    const uint64_t step2 = 2 * step;
    for (uint64_t pairs = (major + 1) / 2; pairs > 0; --pairs, p += 2 * along, u += step2, v += step2) {
      p[int(u >> 32) * across] = c;
      p[along + int(v >> 32) * across] = c;
    }
    if (major % 2 == 0) p[int(u >> 32) * across] = c;
  };
  using std::integral_constant;
  if (x_major) {
    if (yb > ya) walk(integral_constant<int, 1>{}, integral_constant<int, SCREEN_W>{});
    else walk(integral_constant<int, 1>{}, integral_constant<int, -SCREEN_W>{});
  } else {
    if (xb > xa) walk(integral_constant<int, SCREEN_W>{}, integral_constant<int, 1>{});
    else walk(integral_constant<int, SCREEN_W>{}, integral_constant<int, -1>{});
  }
}
}  // namespace

// Drawn from the end with the smaller major coordinate, so that a line and its reverse
// cover the same pixels (an exclusive-or redraw must find them again). A line stays inside
// the box of its ends, so with both ends inside the clip no pixel needs the check.
void line(int x1, int y1, int x2, int y2, uint8_t c) {
  if (y1 == y2) return hline(y1, x1, x2, c);
  if (x1 == x2) return vline(x1, y1, y2, c);
  if (in_clip(x1, y1) && in_clip(x2, y2)) return line_inside(x1, y1, x2, y2, c);
  // nor a pixel of a line whose box misses the clip (a polygon's far edges, drawn again
  // where the field changed)
  if (std::max(x1, x2) < st.cx1 || std::min(x1, x2) > st.cx2 || std::max(y1, y2) < st.cy1 ||
      std::min(y1, y2) > st.cy2)
    return;
  line_clipped(x1, y1, x2, y2, c);
}

void fill_rect(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, st.cx1), x2 = std::min(x2, st.cx2);
  y1 = std::max(y1, st.cy1), y2 = std::min(y2, st.cy2);
  if (x1 > x2 || y1 > y2) return;
  touched(x1, y1, x2, y2);
  if (fill_is_solid()) {
    const uint64_t v = solid_fill();
    for (int y = y1; y <= y2; ++y) put_run(y, x1, x2, v);
  } else {
    for (int y = y1; y <= y2; ++y) fill_span(y, x1, x2);
  }
}
}  // namespace rf::raster

using namespace rf::raster;

namespace rf {
uint8_t* framebuffer() { return screen; }
uint64_t frame_version() { return st.version; }

// Until a backend first asks, no drawing keeps the box (a headless game never asks): the
// first answer is the whole screen.
ScreenBox take_drawn_box() {
  if (!st.keep_drawn) {
    st.keep_drawn = true;
    st.drawn = ScreenBox{};
    return ScreenBox{0, 0, SCREEN_W - 1, SCREEN_H - 1};
  }
  const ScreenBox b = st.drawn;
  st.drawn = ScreenBox{};
  return b;
}

TileRows take_touched_tiles() {
  if (!st.keep_tiles) {
    st.keep_tiles = true;
    st.tiles = TileRows{};
    TileRows all;
    all.mark(0, 0, SCREEN_W - 1, SCREEN_H - 1);
    return all;
  }
  const TileRows t = st.tiles;
  st.tiles = TileRows{};
  return t;
}

void limit_drawing(const ScreenBox& box) {
  st.limit.x1 = std::max(box.x1, 0), st.limit.y1 = std::max(box.y1, 0);
  st.limit.x2 = std::min(box.x2, SCREEN_W - 1), st.limit.y2 = std::min(box.y2, SCREEN_H - 1);
  set_clip();
}

void set_drawing(bool on) { st.drawing = on; }
bool drawing() { return st.drawing; }

// Whether drawing is on is the run's, not the mode's: INITGRAPH keeps it.
void reset_raster() {
  const uint64_t version = st.version;
  const bool keep_drawn = st.keep_drawn, keep_tiles = st.keep_tiles, drawing = st.drawing;
  st = State{};
  st.version = version + 1;
  st.keep_drawn = keep_drawn;
  st.keep_tiles = keep_tiles;
  st.drawing = drawing;
  std::memset(screen, 0, sizeof screen);
  touched(0, 0, SCREEN_W - 1, SCREEN_H - 1);
}

// A test hook: the next INITGRAPH reports that the mode could not be set.
void fail_next_initgraph() { st.fail_next_init = true; }
}  // namespace rf

void INITGRAPH(int16_t& driver, int16_t& mode, const std::string&) {
  if (st.fail_next_init) {
    st.fail_next_init = false;
    st.result = GRNOINITGRAPH;
    return;
  }
  rf::reset_raster();
  driver = 9;  // the VGA driver, 640 x 480 in 16 colours
  mode = 2;
  st.result = GROK;
}

// Reading the result clears it, so a later check sees only new failures.
int16_t GRAPHRESULT() {
  int16_t r = st.result;
  st.result = GROK;
  return r;
}

int16_t GETMAXX() { return rf::SCREEN_W - 1; }
int16_t GETMAXY() { return rf::SCREEN_H - 1; }
uint16_t GETMAXCOLOR() { return 15; }

void SETVIEWPORT(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) {
  st.vx1 = x1, st.vy1 = y1, st.vx2 = x2, st.vy2 = y2, st.clip = clip;
  st.org_x = x1, st.org_y = y1;
  set_clip();
}

void GETVIEWSETTINGS(VIEWPORTTYPE& vp) {
  vp.X1 = int16_t(st.vx1), vp.Y1 = int16_t(st.vy1);
  vp.X2 = int16_t(st.vx2), vp.Y2 = int16_t(st.vy2);
  vp.CLIP = st.clip;
}

void CLEARDEVICE() {
  if (!st.drawing) return;
  std::memset(screen, 0, sizeof screen);
  touched(0, 0, rf::SCREEN_W - 1, rf::SCREEN_H - 1);
  bump();
}

// Colours wrap into the sixteen of the palette.
void SETCOLOR(uint16_t c) { st.color = uint8_t(c & 15); }
uint16_t GETCOLOR() { return st.color; }

// An unknown pattern leaves the fill style as it was (the call is refused).
void SETFILLSTYLE(uint16_t pattern, uint16_t color) {
  if (pattern > 11) return;
  st.fill_pattern = pattern;
  st.fill_color = uint8_t(color & 15);
}

void GETFILLSETTINGS(FILLSETTINGSTYPE& fs) {
  fs.PATTERN = st.fill_pattern;
  fs.COLOR = st.fill_color;
}

void LINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!st.drawing) return;
  const int ax = st.org_x + x1, ay = st.org_y + y1, bx = st.org_x + x2, by = st.org_y + y2;
  touched_clipped(ax, ay, bx, by);
  rf::raster::line(ax, ay, bx, by, st.color);
  bump();
}

// Midpoint circle, eight octants a step; a circle wholly inside the clip is drawn without
// checking each pixel.
void CIRCLE(int16_t x, int16_t y, uint16_t r) {
  if (!st.drawing) return;
  const int cx = st.org_x + x, cy = st.org_y + y, rr = r;
  const uint8_t c = st.color;
  const bool inside = in_clip(cx - rr, cy - rr) && in_clip(cx + rr, cy + rr);
  touched_clipped(cx - rr, cy - rr, cx + rr, cy + rr);
  auto put = [&](int px, int py) {
    if (inside) screen[py * rf::SCREEN_W + px] = c;
    else plot(px, py, c);
  };
  int px = 0, py = rr, d = 1 - rr;
  while (px <= py) {
    put(cx + px, cy + py), put(cx - px, cy + py);
    put(cx + px, cy - py), put(cx - px, cy - py);
    put(cx + py, cy + px), put(cx - py, cy + px);
    put(cx + py, cy - px), put(cx - py, cy - px);
    if (d < 0) {
      d += 2 * px + 3;
    } else {
      d += 2 * (px - py) + 5;
      --py;
    }
    ++px;
  }
  bump();
}

void PUTPIXEL(int16_t x, int16_t y, uint16_t c) {
  if (!st.drawing) return;
  const int px = st.org_x + x, py = st.org_y + y;
  touched_clipped(px, py, px, py);
  plot(px, py, uint8_t(c & 15));
  bump();
}

// Reads anywhere on the screen, like GETIMAGE; off the screen reads 0.
uint16_t GETPIXEL(int16_t x, int16_t y) {
  const int sx = st.org_x + x, sy = st.org_y + y;
  if (sx < 0 || sy < 0 || sx >= rf::SCREEN_W || sy >= rf::SCREEN_H) return 0;
  return screen[sy * rf::SCREEN_W + sx];
}

void BAR(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!st.drawing) return;
  fill_rect(st.org_x + x1, st.org_y + y1, st.org_x + x2, st.org_y + y2);
  bump();
}

// The box, its outline, and a side face (and top face) receding up and to the right by
// depth pixels in each direction.
void BAR3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top) {
  if (!st.drawing) return;
  int ax = st.org_x + x1, ay = st.org_y + y1, bx = st.org_x + x2, by = st.org_y + y2;
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  fill_rect(ax, ay, bx, by);
  touched_clipped(ax, ay - int(depth), bx + int(depth), by);  // the outline and the faces
  const uint8_t c = st.color;
  rf::raster::line(ax, ay, bx, ay, c);
  rf::raster::line(ax, by, bx, by, c);
  rf::raster::line(ax, ay, ax, by, c);
  rf::raster::line(bx, ay, bx, by, c);
  if (depth > 0) {
    const int d = depth;
    rf::raster::line(bx, by, bx + d, by - d, c);
    rf::raster::line(bx + d, by - d, bx + d, ay - d, c);
    if (top) {
      rf::raster::line(bx, ay, bx + d, ay - d, c);
      rf::raster::line(ax, ay, ax + d, ay - d, c);
      rf::raster::line(ax + d, ay - d, bx + d, ay - d, c);
    }
  }
  bump();
}
