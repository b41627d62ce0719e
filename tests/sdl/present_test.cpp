// present_test.cpp -- what reaches the window at a retrace: every picture that lasts a
// frame, but not the same picture again, so a cursor drawn and taken away around each
// retrace costs no presents while it waits.
#include <chrono>
#include <vector>
#include "sdl_fixture.h"

namespace rf {
namespace {

class Presents : public SdlFixture {};

TEST_F(Presents, OnlyPicturesThatDifferFromTheLastOne) {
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
TEST_F(Presents, ACursorLoopShowsTheCursorOnly) {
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

TEST_F(Presents, ARetraceWithNothingNewStillWaitsAFrame) {
  retrace();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) retrace();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(ms, 6 * 1000.0 / 60 - 2);  // six frames, not a spin
}

}  // namespace
}  // namespace rf
