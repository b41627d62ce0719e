// mouse_view_test.cpp -- the letterbox, window positions mapped back to screen pixels,
// the click counts, and the pointer drawn over the picture but never into the screen.
#include <vector>
#include "sdl_fixture.h"
#include "sdl_view.h"

namespace rf {
namespace {

struct MapCase {
  const char* what;
  int ww, wh, dw, dh;  // window and drawable size
  int wx, wy;          // window position
  int sx, sy;          // screen pixel
};

const MapCase MAP_CASES[] = {
    {"2x: top-left pixel", 1280, 960, 1280, 960, 0, 0, 0, 0},
    {"2x: bottom-right pixel", 1280, 960, 1280, 960, 1279, 959, 639, 479},
    {"2x: second pixel", 1280, 960, 1280, 960, 2, 3, 1, 1},
    {"wide window: left border clamps", 1000, 600, 1000, 600, 99, 300, 0, 480 / 2},
    {"wide window: first picture column", 1000, 600, 1000, 600, 100, 0, 0, 0},
    {"wide window: last picture pixel", 1000, 600, 1000, 600, 899, 599, 639, 479},
    {"wide window: right border clamps", 1000, 600, 1000, 600, 990, 10, 639, 8},
    {"tall window: top border clamps", 700, 900, 700, 900, 0, 100, 0, 0},
    {"tall window: last picture pixel", 700, 900, 700, 900, 699, 187 + 524, 639, 479},
    {"tall window: bottom border clamps", 700, 900, 700, 900, 350, 899, 320, 479},
    {"outside the window clamps", 640, 480, 640, 480, -20, 700, 0, 479},
    {"high density: a window point is 2 x 2 pixels", 640, 480, 1280, 960, 639, 479, 639, 479},
    {"high density: middle", 640, 480, 1280, 960, 320, 240, 320, 240},
    {"high density, letterboxed: first column", 800, 480, 1600, 960, 80, 0, 0, 0},
    {"high density, letterboxed: last pixel", 800, 480, 1600, 960, 719, 479, 639, 479},
};

TEST(MouseMapping, WindowPositionsGiveScreenPixels) {
  for (const MapCase& c : MAP_CASES) {
    SCOPED_TRACE(c.what);
    int sx = -1, sy = -1;
    window_to_screen(c.wx, c.wy, c.ww, c.wh, c.dw, c.dh, sx, sy);
    EXPECT_EQ(sx, c.sx);
    EXPECT_EQ(sy, c.sy);
  }
}

TEST(Letterbox, KeepsFourToThreeCentred) {
  struct { int dw, dh; OutputRect r; } cases[] = {
      {1280, 960, {0, 0, 1280, 960}},
      {1000, 600, {100, 0, 800, 600}},
      {700, 900, {0, 187, 700, 525}},
      {1921, 1081, {240, 0, 1441, 1081}},
  };
  for (const auto& c : cases) {
    OutputRect r = letterbox(c.dw, c.dh);
    EXPECT_EQ(r.x, c.r.x) << c.dw << "x" << c.dh;
    EXPECT_EQ(r.y, c.r.y) << c.dw << "x" << c.dh;
    EXPECT_EQ(r.w, c.r.w) << c.dw << "x" << c.dh;
    EXPECT_EQ(r.h, c.r.h) << c.dw << "x" << c.dh;
  }
}

class Mouse : public SdlOnEachPath {
protected:
  static void button(uint8_t b, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = b;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
};

RF_ON_EACH_PATH(Mouse);

TEST_P(Mouse, TheWindowsLetterboxMapsMotion) {
  open(1000, 600);
  motion(899, 599);
  EXPECT_EQ(MOUSEWHEREX(), 80);
  EXPECT_EQ(MOUSEWHEREY(), 60);
  motion(50, 10);  // left border
  EXPECT_EQ(MOUSEWHEREX(), 1);
  EXPECT_EQ(MOUSEWHEREY(), 1 + 8 / 8);
}

TEST_P(Mouse, TwoQuickClicksBetweenQueriesBothCount) {
  INITIALIZEMOUSE();
  button(SDL_BUTTON_LEFT, true, 100, 50);
  button(SDL_BUTTON_LEFT, false, 100, 50);
  button(SDL_BUTTON_LEFT, true, 200, 80);
  button(SDL_BUTTON_LEFT, false, 208, 88);
  button(SDL_BUTTON_MIDDLE, true, 0, 0);  // no such button in the game
  uint16_t n = 0;
  uint8_t col = 0, row = 0;
  EXPECT_TRUE(MOUSEBUTTONPRESSED(1, n, col, row));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(col, 200 / 8 + 1);
  EXPECT_EQ(row, 80 / 8 + 1);
  EXPECT_TRUE(MOUSEBUTTONRELEASED(1, n, col, row));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(col, 208 / 8 + 1);
  EXPECT_FALSE(MOUSEBUTTONPRESSED(1, n, col, row));  // the query cleared the count
  EXPECT_FALSE(MOUSEBUTTONPRESSED(2, n, col, row));
  EXPECT_FALSE(MOUSEPRESSED());
}

TEST_P(Mouse, PointerIsDrawnOverThePictureOnlyAndTheBordersAreBlack) {
  open(1000, 600);  // picture 800 x 600 at x 100: 1.25 window pixels per screen pixel
  SETFILLSTYLE(SOLIDFILL, 1);
  BAR(0, 0, 639, 479);
  motion(100 + 125, 125);  // screen pixel (100, 100)
  SHOWMOUSE();
  sb->poll();
  sb->present();
  int w = 0, h = 0;
  std::vector<uint32_t> px = sb->read_window(w, h);
  ASSERT_EQ(w, 1000);
  ASSERT_EQ(h, 600);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
  // The window pixel whose centre shows screen pixel (sx, sy).
  auto shown = [&](int sx, int sy) { return at(100 + int((sx + 0.5) * 1.25), int((sy + 0.5) * 1.25)); };
  EXPECT_EQ(at(50, 300), 0x000000u);   // left border
  EXPECT_EQ(at(950, 300), 0x000000u);  // right border
  EXPECT_EQ(at(500, 500), 0x0000AAu);  // the picture
  // The arrow's body at screen (104, 109) is white on the window ...
  EXPECT_EQ(shown(104, 109), 0xFFFFFFu);
  EXPECT_EQ(shown(99, 109), 0x0000AAu);  // left of the arrow
  // ... and the screen itself never sees it.
  EXPECT_EQ(GETPIXEL(104, 109), 1);
  HIDEMOUSE();
  sb->poll();
  sb->present();
  px = sb->read_window(w, h);
  EXPECT_EQ(shown(104, 109), 0x0000AAu);
}

}  // namespace
}  // namespace rf
