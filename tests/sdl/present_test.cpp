// present_test.cpp -- what reaches the window at a retrace: every picture that lasts a
// frame, but not the same picture again, so a cursor drawn and taken away around each
// retrace costs no presents while it waits; and of a picture, only what changed, on both
// present paths.
#include <chrono>
#include <vector>
#include "sdl_fixture.h"

namespace rf {
namespace {

class Presents : public SdlOnEachPath {};
RF_ON_EACH_PATH(Presents);

TEST_P(Presents, OnlyPicturesThatDifferFromTheLastOne) {
  SETFILLSTYLE(SOLIDFILL, 15);
  retrace();
  const uint64_t start = sb->presents();
  // drawn, shown for a frame, taken away: the window shows the cursor once
  for (int i = 0; i < 10; ++i) {
    BAR(100, 100, 115, 115);
    retrace();
    SETFILLSTYLE(SOLIDFILL, 0);
    BAR(100, 100, 115, 115);
    SETFILLSTYLE(SOLIDFILL, 15);
  }
  EXPECT_EQ(sb->presents() - start, 1u);

  // a picture that changes at every retrace is shown every time
  for (uint16_t k = 1; k <= 8; ++k) {
    SETCOLOR(k);
    LINE(0, 0, 100, 0);
    retrace();
  }
  EXPECT_EQ(sb->presents() - start, 9u);
}

// The text field's loop: the cursor drawn, a retrace, the cursor taken away, a look at the
// keyboard. The window shows the cursor, steadily, not the state between.
TEST_P(Presents, ACursorLoopShowsTheCursorOnly) {
  retrace();
  const uint64_t start = sb->presents();
  for (int i = 0; i < 20; ++i) {
    SETFILLSTYLE(SOLIDFILL, 15);
    BAR(100, 100, 115, 115);
    retrace();
    SETFILLSTYLE(SOLIDFILL, 0);
    BAR(100, 100, 115, 115);
    EXPECT_FALSE(KEYPRESSED());
  }
  // One present; a poll that a busy machine delays past two frames may add one or two.
  EXPECT_LE(sb->presents() - start, 3u);
  int w = 0, h = 0;
  const std::vector<uint32_t> px = sb->read_window(w, h);
  ASSERT_EQ(w, 640);
  EXPECT_EQ(px[105 * w + 105] & 0xffffff, 0xffffffu);  // the cursor is what the window shows
}

TEST_P(Presents, ARetraceWithNothingNewStillWaitsAFrame) {
  retrace();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) retrace();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(ms, 6 * 1000.0 / 60 - 2);  // six frames, not a spin
}

TEST_P(Presents, ASmallChangeWritesASmallRectangle) {
  open(1280, 960);
  SETFILLSTYLE(SOLIDFILL, 4);
  BAR(0, 0, 639, 479);
  sb->present();
  // what one screen pixel costs: four window pixels, or one texel that the renderer scales
  const uint64_t unit = sb->last_present_pixels() / (640 * 480);
  EXPECT_EQ(sb->last_present_pixels(), unit * 640 * 480);
  PUTPIXEL(300, 200, 14);
  SETFILLSTYLE(SOLIDFILL, 2);
  BAR(10, 400, 13, 403);  // two changes far apart
  sb->present_changes();
  EXPECT_EQ(sb->last_present_pixels(), unit * (1 + 4 * 4));
  sb->present_changes();  // nothing new
  EXPECT_EQ(sb->last_present_pixels(), 0u);
  // drawn over with what was there: nothing changed
  PUTPIXEL(300, 200, 14);
  sb->present_changes();
  EXPECT_EQ(sb->last_present_pixels(), 0u);

  // The pointer moving: where it was, and where it is, no more.
  motion(200, 200);
  SHOWMOUSE();
  sb->poll();
  sb->present_changes();
  const uint64_t arrow = sb->last_present_pixels();
  EXPECT_GT(arrow, 0u);
  EXPECT_LE(arrow, unit * 12 * 17);
  motion(800, 600);
  sb->poll();
  sb->present_changes();
  EXPECT_LE(sb->last_present_pixels(), 2 * arrow);
}

// Presents of the changes alone, drawing after drawing and the pointer moving over them,
// leave in the window the picture a present of everything shows, at a whole scale and at a
// size that is none.
TEST_P(Presents, PresentsOfTheChangesAddUpToTheWholePicture) {
  for (auto [w, h] : {std::pair{1280, 960}, std::pair{1001, 657}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    open(w, h);
    sb->present();
    uint32_t seed = 7;
    auto rnd = [&](int n) {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 8) % uint32_t(n));
    };
    for (int i = 0; i < 40; ++i) {
      SETCOLOR(uint16_t(rnd(16)));
      SETFILLSTYLE(uint16_t(rnd(12)), uint16_t(rnd(16)));
      const auto x = int16_t(rnd(640)), y = int16_t(rnd(480));
      switch (rnd(4)) {
        case 0: BAR(x, y, int16_t(x + rnd(60)), int16_t(y + rnd(60))); break;
        case 1: LINE(x, y, int16_t(rnd(640)), int16_t(rnd(480))); break;
        case 2: OUTTEXTXY(x, y, "Ridge"); break;
        default: PUTPIXEL(x, y, uint16_t(rnd(16))); break;
      }
      if (rnd(3) == 0) (rnd(2) ? SHOWMOUSE() : HIDEMOUSE());
      motion(rnd(w), rnd(h));
      sb->poll();
      sb->present_changes();
    }
    int pw = 0, ph = 0, ww = 0, wh = 0;
    const std::vector<uint32_t> parts = sb->read_window(pw, ph);
    sb->present();
    const std::vector<uint32_t> whole = sb->read_window(ww, wh);
    ASSERT_EQ(pw, w);
    ASSERT_EQ(ph, h);
    ASSERT_EQ(parts.size(), whole.size());
    size_t differ = 0;
    for (size_t i = 0; i < parts.size(); ++i) differ += (parts[i] & 0xffffff) != (whole[i] & 0xffffff);
    EXPECT_EQ(differ, 0u);
  }
}

}  // namespace
}  // namespace rf
