// fast_forward_test.cpp -- F12: every DELAY eight times shorter, said in the window's title,
// with the game's screen and keyboard left as they were.
#include <chrono>
#include <vector>
#include "sdl_fixture.h"

namespace rf {
namespace {

class FastForward : public SdlFixture {};

double delay_ms(uint16_t ms) {
  const auto t0 = std::chrono::steady_clock::now();
  DELAY(ms);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

TEST_F(FastForward, F12SwitchesItAndTheTitleSaysSo) {
  EXPECT_FALSE(sb->fast_forward());
  EXPECT_EQ(sb->window_title(), "RIDGEFIRE");
  SETCOLOR(14);
  OUTTEXTXY(10, 10, "screen");
  const std::vector<uint8_t> before(framebuffer(), framebuffer() + SCREEN_W * SCREEN_H);

  key(SDL_SCANCODE_F12, SDLK_F12);
  key(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, nullptr, true);  // held: switches once
  sb->poll();
  EXPECT_TRUE(sb->fast_forward());
  EXPECT_NE(sb->window_title().find("fast-forward"), std::string::npos);
  EXPECT_EQ(drain(), "");  // the key is the platform's, never the game's
  EXPECT_TRUE(std::equal(before.begin(), before.end(), framebuffer()));

  key(SDL_SCANCODE_F12, SDLK_F12);
  sb->poll();
  EXPECT_FALSE(sb->fast_forward());
  EXPECT_EQ(sb->window_title(), "RIDGEFIRE");
}

TEST_F(FastForward, DelaysAreEightTimesShorter) {
  EXPECT_GE(delay_ms(160), 159.0);
  key(SDL_SCANCODE_F12, SDLK_F12);
  sb->poll();
  // Never shorter than an eighth; well short of the full length even on a busy machine.
  for (uint16_t ms : {80, 400}) {
    SCOPED_TRACE(ms);
    const double took = delay_ms(ms);
    EXPECT_GE(took, ms / 8.0 - 0.5);
    EXPECT_LT(took, ms / 2.0);
  }
}

}  // namespace
}  // namespace rf
