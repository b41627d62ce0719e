// quit_time_test.cpp -- the quit request reaching the main program, the monotonic delay,
// cheap idle polling, and play without a sound device.
#include <algorithm>
#include <chrono>
#include <ctime>
#include "sdl_fixture.h"

namespace rf {
namespace {

void push_quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

bool caught = false;
int program_that_catches() {
  try {
    push_quit();
    for (;;) KEYPRESSED();
  } catch (const QuitRequest&) {
    caught = true;
  }
  DELAY(1000);  // the exit sequence runs on; a closing window does not wait
  return 7;
}

int program_that_ignores() {
  push_quit();
  for (;;) DELAY(10);
}

TEST(Quit, ClosingTheWindowReachesTheMainProgram) {
  use_headless_sdl_drivers();
  SdlOptions o;
  o.hidden = true;
  caught = false;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(run_with_sdl(program_that_catches, o), 7);
  EXPECT_TRUE(caught);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(900));
  EXPECT_EQ(run_with_sdl(program_that_ignores, o), 0);
}

class Timing : public SdlFixture {};

// Never shorter than asked; how much longer is up to the scheduler, so the bound is on the
// best of five (a busy machine wakes a sleeper late now and then, not every time).
TEST_F(Timing, DelayLastsItsTimeOnTheMonotonicClock) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    DELAY(20);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 20.0);
    best = std::min(best, ms);
  }
  EXPECT_LT(best, 60.0);  // generous: CI machines are busy
}

TEST_F(Timing, SpinningOnAPollCostsLittle) {
  std::clock_t c0 = std::clock();
  auto t0 = std::chrono::steady_clock::now();
  int polls = 0;
  while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(300)) {
    KEYPRESSED();
    ++polls;
  }
  double cpu_ms = 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
  EXPECT_LT(polls, 400);      // each idle poll after another waits about a millisecond
  EXPECT_LT(cpu_ms, 150.0);   // half of the wall time at most
}

TEST(NoAudio, NoSoundDeviceMeansSilenceNotAnError) {
  use_headless_sdl_drivers("no-such-driver");
  SdlOptions o;
  o.hidden = true;
  SdlBackend b(o);
  set_backend(&b);
  EXPECT_FALSE(b.has_audio());
  SOUND(440);
  DELAY(5);
  NOSOUND();
  set_backend(nullptr);
}

}  // namespace
}  // namespace rf
