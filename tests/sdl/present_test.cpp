// present_test.cpp -- what reaches the window at a retrace: every picture that lasts a
// frame, but not the same picture again, so a cursor drawn and taken away around each
// retrace costs no presents while it waits.
#include <chrono>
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

TEST_F(Presents, ARetraceWithNothingNewStillWaitsAFrame) {
  retrace();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) retrace();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(ms, 6 * 1000.0 / 60 - 2);  // six frames, not a spin
}

}  // namespace
}  // namespace rf
