// fast_forward_test.cpp -- F12: every DELAY eight times shorter and the game's clocks eight
// times as fast, said in the window's title, with the game's screen and keyboard left as
// they were.
#include <chrono>
#include <vector>
#include "dos.h"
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

// The score table's wait reads the clock: it is as much shorter as a DELAY, and the clocks
// go on from where fast-forward left them, never back.
TEST_F(FastForward, AWaitOnTheClockIsEightTimesShorter) {
  auto wait_ms = [](uint32_t hundredths) {
    uint16_t h, m, s, hs;
    GETTIME(h, m, s, hs);
    const uint32_t start = ((h * 60u + m) * 60u + s) * 100u + hs;
    const auto t0 = std::chrono::steady_clock::now();
    wait_on_clock(start, hundredths, h, m, s, hs);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  EXPECT_GE(wait_ms(40), 390.0);
  key(SDL_SCANCODE_F12, SDLK_F12);
  sb->poll();
  const uint64_t fast_from = sb->ticks_ms();
  const double took = wait_ms(80);
  EXPECT_GE(took, 800 / 8.0 - 10);
  EXPECT_LT(took, 800 / 2.0);
  EXPECT_GE(sb->ticks_ms() - fast_from, 800u);
  key(SDL_SCANCODE_F12, SDLK_F12);
  sb->poll();
  const uint64_t slow_from = sb->ticks_ms();
  EXPECT_GE(slow_from, fast_from + 800);
  EXPECT_GE(wait_ms(40), 390.0);
  EXPECT_GE(sb->ticks_ms(), slow_from + 400);
}

}  // namespace
}  // namespace rf
