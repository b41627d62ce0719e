// raster_reference_test.cpp -- the raster's fast span, polygon, line and text writers against
// plain pixel-by-pixel versions of the same rules, on random shapes, clips and backgrounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "graph.h"
#include "raster_internal.h"

namespace {
using rf::SCREEN_H;
using rf::SCREEN_W;
using rf::raster::st;

// Bresenham's pixels from the end with the smaller major coordinate, error term from half
// the major length.
std::vector<std::pair<int, int>> line_pixels(int x1, int y1, int x2, int y2) {
  std::vector<std::pair<int, int>> out;
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  if (dx >= dy) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    int sy = y2 > y1 ? 1 : -1, err = dx / 2, y = y1;
    for (int x = x1; x <= x2; ++x) {
      out.push_back({x, y});
      err -= dy;
      if (err < 0) y += sy, err += dx;
    }
  } else {
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    int sx = x2 > x1 ? 1 : -1, err = dy / 2, x = x1;
    for (int y = y1; y <= y2; ++y) {
      out.push_back({x, y});
      err -= dx;
      if (err < 0) x += sx, err += dy;
    }
  }
  return out;
}

// A second screen drawn by the reference versions, with the raster's clip and fill style.
struct Reference {
  std::vector<uint8_t> px = std::vector<uint8_t>(SCREEN_W * SCREEN_H);

  void plot(int x, int y, uint8_t c) {
    if (x >= st.cx1 && x <= st.cx2 && y >= st.cy1 && y <= st.cy2) px[y * SCREEN_W + x] = c;
  }
  void span(int y, int x1, int x2) {
    const uint8_t bits = rf::raster::fill_patterns.rows[st.fill_pattern][y & 7];
    for (int x = x1; x <= x2; ++x) px[y * SCREEN_W + x] = (bits >> (7 - (x & 7))) & 1 ? st.fill_color : 0;
  }
  void line(int x1, int y1, int x2, int y2, uint8_t c) {
    for (auto [x, y] : line_pixels(x1, y1, x2, y2)) plot(x, y, c);
  }
  // Every row's crossings worked out exactly as fractions, sorted, and filled in pairs.
  void polygon(const std::vector<POINTTYPE>& p) {
    const int n = int(p.size());
    std::vector<int> xs(n), ys(n);
    for (int i = 0; i < n; ++i) xs[i] = st.org_x + p[i].X, ys[i] = st.org_y + p[i].Y;
    const auto floor_div = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    struct Crossing { int64_t num, den; };
    for (int y = st.cy1; y <= st.cy2; ++y) {
      std::vector<Crossing> cross;
      for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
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
        int64_t a = -floor_div(-cross[k].num, cross[k].den);
        int64_t b = floor_div(cross[k + 1].num, cross[k + 1].den);
        a = std::max<int64_t>(a, st.cx1), b = std::min<int64_t>(b, st.cx2);
        if (a <= b) span(y, int(a), int(b));
      }
    }
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      if (ys[i] == ys[j] || xs[i] == xs[j]) {  // the raster's straight lines are clipped spans
        for (int y = std::min(ys[i], ys[j]); y <= std::max(ys[i], ys[j]); ++y)
          for (int x = std::min(xs[i], xs[j]); x <= std::max(xs[i], xs[j]); ++x) plot(x, y, st.color);
      } else {
        line(xs[i], ys[i], xs[j], ys[j], st.color);
      }
    }
  }
  void circle(int cx, int cy, int r, uint8_t c) {
    int px = 0, py = r, d = 1 - r;
    while (px <= py) {
      for (auto [dx, dy] : {std::pair{px, py}, {-px, py}, {px, -py}, {-px, -py},
                            {py, px}, {-py, px}, {py, -px}, {-py, -px}})
        plot(cx + dx, cy + dy, c);
      if (d < 0) d += 2 * px + 3;
      else d += 2 * (px - py) + 5, --py;
      ++px;
    }
  }
  // Each font pixel an s x s block of the colour; clear font pixels leave the screen.
  void text(int x, int y, const std::string& s) {
    const int size = st.char_size;
    int gx = st.org_x + x;
    const int gy = st.org_y + y;
    for (unsigned char ch : s) {
      if (const uint8_t* rows = rf::raster::glyph_rows(ch))
        for (int py = 0; py < 8 * size; ++py)
          for (int qx = 0; qx < 8 * size; ++qx)
            if ((rows[py / size] >> (7 - qx / size)) & 1) plot(gx + qx, gy + py, st.color);
      gx += 8 * size;
    }
  }
};

class RasterReference : public ::testing::Test {
protected:
  void SetUp() override {
    rf::reset_raster();
    // a noisy background, so that a writer touching a pixel it should leave is seen
    for (auto& p : ref.px) p = uint8_t(rng() & 15);
    std::memcpy(rf::framebuffer(), ref.px.data(), ref.px.size());
  }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  // A viewport anywhere, sometimes reaching off the screen, clipping or not.
  void random_viewport() {
    const int x1 = pick(-40, 600), y1 = pick(-40, 440);
    SETVIEWPORT(int16_t(x1), int16_t(y1), int16_t(x1 + pick(0, 300)), int16_t(y1 + pick(0, 300)),
                pick(0, 3) != 0);
  }
  void expect_same(int round) {
    const uint8_t* fb = rf::framebuffer();
    for (int i = 0; i < SCREEN_W * SCREEN_H; ++i)
      if (fb[i] != ref.px[i]) {
        FAIL() << "round " << round << ": pixel (" << i % SCREEN_W << ", " << i / SCREEN_W
               << ") is " << int(fb[i]) << ", not " << int(ref.px[i]);
      }
  }
  std::mt19937 rng{20240611};
  Reference ref;
};

TEST_F(RasterReference, PolygonsMatchTheExactScanLineFillInEveryPatternAndClip) {
  for (int round = 0; round < 600; ++round) {
    random_viewport();
    SETCOLOR(uint16_t(pick(0, 15)));
    SETFILLSTYLE(uint16_t(pick(0, 11)), uint16_t(pick(0, 15)));
    // from tiny cells to shapes crossing themselves and the screen's edges
    std::vector<POINTTYPE> p(size_t(pick(1, 9)));
    const int spread = pick(0, 3) == 0 ? 12 : pick(0, 4) == 0 ? 30000 : 400;
    const int cx = pick(-100, 740), cy = pick(-100, 580);
    for (auto& q : p) q = {int16_t(cx + pick(-spread, spread)), int16_t(cy + pick(-spread, spread))};
    FILLPOLY(uint16_t(p.size()), p.data());
    ref.polygon(p);
    expect_same(round);
    if (HasFailure()) return;
  }
}

TEST_F(RasterReference, FieldCellsOfEveryHeightMatchTheExactFill) {
  // the field's own quads: an oblique grid cell whose four corners stand at any height
  SETVIEWPORT(168, 8, 632, 472, true);
  for (int round = 0; round < 400; ++round) {
    const int x = pick(1, 19), y = pick(1, 19);
    auto corner = [&](int gx, int gy) {
      return POINTTYPE{int16_t(16 * gx - 8 * gy + 144), int16_t(8 * gy - 16 * pick(0, 15) + 160)};
    };
    std::vector<POINTTYPE> p = {corner(x, y), corner(x + 1, y), corner(x + 1, y + 1), corner(x, y + 1)};
    SETCOLOR(7);
    SETFILLSTYLE(SOLIDFILL, uint16_t(pick(0, 15)));
    FILLPOLY(4, p.data());
    ref.polygon(p);
    expect_same(round);
    if (HasFailure()) return;
  }
}

TEST_F(RasterReference, SlantedBandsMatchTheExactFillOverEveryRowOfTheScreen) {
  // Long edges of few and many rows, gentle and steep, some starting above the clip: the
  // crossings come within 1 / rows of a pixel on some row, where a stepping error shows.
  int round = 0;
  for (int top : {0, 37})
    for (int rows : {1, 2, 3, 5, 64, 255, 256, 479, 1023, 1024, 1500})
      for (int dx : {1, 7, 255, 4095, 4096, 9999, 30000})
        for (int sign : {-1, 1}) {
          SETVIEWPORT(0, int16_t(top), 639, 479, true);
          SETCOLOR(uint16_t(round % 15 + 1));
          SETFILLSTYLE(uint16_t(round % 12), uint16_t(round % 16));
          const int x0 = sign > 0 ? 300 - std::min(dx, 20000) / 2 : 300 + std::min(dx, 20000) / 2;
          const int y0 = top ? -std::min(rows, 400) / 2 : 0;
          const int x1 = std::clamp(x0 + sign * dx, -32000, 32000), y1 = std::min(y0 + rows, 32000);
          std::vector<POINTTYPE> p = {{int16_t(x0), int16_t(y0)}, {int16_t(x1), int16_t(y1)},
                                      {int16_t(x1 + 9), int16_t(y1)}, {int16_t(x0 + 9), int16_t(y0)}};
          FILLPOLY(4, p.data());
          ref.polygon(p);
          expect_same(round++);
          if (HasFailure()) return;
        }
}

TEST_F(RasterReference, TextMatchesTheFontPixelByPixelAtEverySizeAndClip) {
  for (int round = 0; round < 300; ++round) {
    random_viewport();
    SETCOLOR(uint16_t(pick(0, 15)));
    SETTEXTSTYLE(0, 0, uint16_t(pick(0, 3) == 0 ? pick(3, 10) : pick(1, 2)));
    std::string s(size_t(pick(0, 12)), ' ');
    for (char& c : s) c = char(pick(0, 9) == 0 ? pick(1, 255) : pick(32, 126));
    const int x = pick(-120, 400), y = pick(-90, 400);
    OUTTEXTXY(int16_t(x), int16_t(y), s);
    ref.text(x, y, s);
    expect_same(round);
    if (HasFailure()) return;
  }
}

TEST_F(RasterReference, LinesCirclesAndBarsMatchPixelByPixel) {
  for (int round = 0; round < 600; ++round) {
    random_viewport();
    const uint8_t c = uint8_t(pick(0, 15));
    SETCOLOR(c);
    const int x1 = pick(-50, 350), y1 = pick(-50, 350);
    const int x2 = pick(0, 2) == 0 ? x1 : pick(-50, 350), y2 = pick(0, 2) == 0 ? y1 : pick(-50, 350);
    if (round % 3 == 2) {
      const int r = pick(0, 3) == 0 ? pick(0, 3) : pick(0, 120);
      CIRCLE(int16_t(x1), int16_t(y1), uint16_t(r));
      ref.circle(st.org_x + x1, st.org_y + y1, r, c);
    } else if (round % 3) {
      LINE(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
      if (x1 == x2 || y1 == y2) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
          for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) ref.plot(st.org_x + x, st.org_y + y, c);
      } else {
        ref.line(st.org_x + x1, st.org_y + y1, st.org_x + x2, st.org_y + y2, c);
      }
    } else {
      SETFILLSTYLE(uint16_t(pick(0, 11)), uint16_t(pick(0, 15)));
      BAR(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
      for (int y = std::max(std::min(y1, y2) + st.org_y, st.cy1); y <= std::min(std::max(y1, y2) + st.org_y, st.cy2); ++y) {
        const int a = std::max(std::min(x1, x2) + st.org_x, st.cx1), b = std::min(std::max(x1, x2) + st.org_x, st.cx2);
        if (a <= b) ref.span(y, a, b);
      }
    }
    expect_same(round);
    if (HasFailure()) return;
  }
}
TEST(RasterLines, EveryLengthAndSlopeAcrossTheScreenHitsBresenhamsPixels) {
  // Each line on a black screen: its pixels are checked and taken away again, so a pixel
  // drawn anywhere else is still there at the end.
  rf::reset_raster();
  uint8_t* fb = rf::framebuffer();
  int lines = 0;
  auto check = [&](int x1, int y1, int x2, int y2) {
    LINE(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
    for (auto [x, y] : line_pixels(x1, y1, x2, y2)) {
      ASSERT_EQ(fb[y * SCREEN_W + x], 15) << "(" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2
                                          << ") misses (" << x << ", " << y << ")";
      fb[y * SCREEN_W + x] = 0;
    }
    ++lines;
  };
  for (int major = 1; major < SCREEN_W; ++major)
    for (int minor = 0; minor <= major; minor += std::max(1, major / 12)) {
      for (int m : {minor, major - minor}) {
        if (m < SCREEN_H) {  // along x, both ways up and both ends first
          check(0, 0, major, m), check(major, m, 0, 0);
          check(0, SCREEN_H - 1, major, SCREEN_H - 1 - m), check(major, SCREEN_H - 1 - m, 0, SCREEN_H - 1);
        }
        if (major < SCREEN_H && m <= major) {  // along y
          check(0, 0, m, major), check(m, major, 0, 0);
          check(SCREEN_W - 1, 0, SCREEN_W - 1 - m, major), check(SCREEN_W - 1 - m, major, SCREEN_W - 1, 0);
        }
        if (HasFatalFailure()) return;
      }
    }
  for (int i = 0; i < SCREEN_W * SCREEN_H; ++i)
    ASSERT_EQ(fb[i], 0) << "stray pixel at (" << i % SCREEN_W << ", " << i / SCREEN_W << ")";
  EXPECT_GT(lines, 20000);
}
}  // namespace
