// fullscreen_test.cpp -- full screen on and off: the whole picture letterboxed into the size
// the window has at each step, the pointer mapped through the same rectangle, and the window
// back at its own size afterwards.
#include <algorithm>
#include <ostream>
#include <vector>
#include "sdl_fixture.h"

namespace rf {
namespace {

struct Box {
  int w, h, x, y;  // the picture: the bounding box of every pixel not black
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << b.w << "x" << b.h << "+" << b.x << "+" << b.y;
}

class FullScreenView : public SdlOnEachPath {
protected:
  Box picture(int& w, int& h) {
    sb->present();
    const std::vector<uint32_t> px = sb->read_window(w, h);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (px[static_cast<size_t>(y) * w + x] & 0xffffff) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return {x1 - x0 + 1, y1 - y0 + 1, x0, y0};
  }
};

RF_ON_EACH_PATH(FullScreenView);

TEST_P(FullScreenView, ThePictureFollowsTheWindowIntoFullScreenAndBack) {
  open(1000, 600, false);
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  ASSERT_EQ(display.w * 3, display.h * 4) << "the dummy display is 4:3";
  SETFILLSTYLE(SOLIDFILL, 15);
  BAR(0, 0, SCREEN_W - 1, SCREEN_H - 1);
  int w = 0, h = 0;
  EXPECT_EQ(picture(w, h), (Box{800, 600, 100, 0}));
  EXPECT_EQ(w, 1000);

  key(SDL_SCANCODE_F11, SDLK_F11);
  sb->poll();
  ASSERT_TRUE(sb->fullscreen());
  EXPECT_EQ(picture(w, h), (Box{display.w, display.h, 0, 0}));
  EXPECT_EQ(w, display.w);
  EXPECT_EQ(h, display.h);
  motion(display.w / 2, display.h / 2);
  sb->poll();
  EXPECT_EQ(mouse_x(), SCREEN_W / 2);
  EXPECT_EQ(mouse_y(), SCREEN_H / 2);

  key(SDL_SCANCODE_F11, SDLK_F11);
  sb->poll();
  ASSERT_FALSE(sb->fullscreen());
  int ww = 0, wh = 0;
  sb->window_size(ww, wh);
  EXPECT_EQ(ww, 1000);  // the window's own size again, not the display's
  EXPECT_EQ(wh, 600);
  EXPECT_EQ(picture(w, h), (Box{800, 600, 100, 0}));
  motion(100, 599);
  sb->poll();
  EXPECT_EQ(mouse_x(), 0);
  EXPECT_EQ(mouse_y(), SCREEN_H - 1);
}

}  // namespace
}  // namespace rf
