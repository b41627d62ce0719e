// scale_test.cpp -- the expansion into window pixels: at every size, each drawable pixel of
// the picture shows the screen pixel that a click on it maps to, and the rest is border.
#include <gtest/gtest.h>
#include <vector>
#include "sdl_scale.h"
#include "sdl_view.h"

namespace rf {
namespace {

TEST(Scaling, EachDrawablePixelShowsThePixelAClickThereMapsTo) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1280, 960}, std::pair{1001, 657}, std::pair{1000, 600},
                      std::pair{700, 900}, std::pair{1920, 1080}, std::pair{2560, 1440}, std::pair{1283, 961}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Scaling s(w, h);
    const OutputRect& p = s.picture;
    EXPECT_EQ(s.col[0], p.x);
    EXPECT_EQ(s.col[SCREEN_W], p.x + p.w);
    EXPECT_EQ(s.row[0], p.y);
    EXPECT_EQ(s.row[SCREEN_H], p.y + p.h);
    int faults = 0;
    for (int x = 0; x < SCREEN_W; ++x)
      for (int d = s.col[x]; d < s.col[x + 1]; ++d) {
        int sx, sy;
        window_to_screen(d, p.y, w, h, w, h, sx, sy);
        faults += sx != x;
      }
    for (int y = 0; y < SCREEN_H; ++y) {
      faults += s.row[y + 1] <= s.row[y];  // every row of the screen is seen
      for (int d = s.row[y]; d < s.row[y + 1]; ++d) {
        int sx, sy;
        window_to_screen(p.x, d, w, h, w, h, sx, sy);
        faults += sy != y;
      }
    }
    EXPECT_EQ(faults, 0);
  }
}

// Every pixel of the drawable written once: the picture by the expansion (whole or a box at
// a time), the rest by the borders.
TEST(Scaling, ExpansionAndBordersCoverTheDrawable) {
  std::vector<uint8_t> screen(SCREEN_W * SCREEN_H);
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = uint8_t(1 + i % 15);  // never black
  for (auto [w, h] : {std::pair{1280, 960}, std::pair{1001, 657}, std::pair{700, 900}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Scaling s(w, h);
    std::vector<uint32_t> px(size_t(w) * h, 0xDEADBEEF);
    fill_borders(PALETTE_ARGB[0], px.data(), w, s);
    // the picture in four boxes, the last written through a window of its own rows
    expand(screen.data(), ScreenBox{0, 0, 319, 239}, PALETTE_ARGB, Pixels32{px.data(), w}, s);
    expand(screen.data(), ScreenBox{320, 0, 639, 239}, PALETTE_ARGB, Pixels32{px.data(), w}, s);
    expand(screen.data(), ScreenBox{0, 240, 319, 479}, PALETTE_ARGB, Pixels32{px.data(), w}, s);
    const OutputRect c = s.covering(ScreenBox{320, 240, 639, 479});
    expand(screen.data(), ScreenBox{320, 240, 639, 479}, PALETTE_ARGB,
           Pixels32{px.data() + size_t(c.y) * w + c.x, w, c.x, c.y}, s);
    int faults = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t v = px[size_t(y) * w + x];
        const bool in = x >= s.picture.x && x < s.picture.x + s.picture.w && y >= s.picture.y &&
                        y < s.picture.y + s.picture.h;
        if (!in) {
          faults += v != PALETTE_ARGB[0];
          continue;
        }
        int sx, sy;
        window_to_screen(x, y, w, h, w, h, sx, sy);
        faults += v != PALETTE_ARGB[screen[sy * SCREEN_W + sx]];
      }
    EXPECT_EQ(faults, 0);
  }
}

}  // namespace
}  // namespace rf
