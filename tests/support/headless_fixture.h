// headless_fixture.h -- the GoogleTest fixture of every suite: a fresh headless backend
// installed, and the screen, keyboard, mouse, clock and random source back at their start.
#pragma once
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>
#include "backend.h"
#include "session.h"
#include "crt.h"
#include "dos.h"
#include "graph.h"
#include "headless.h"
#include "input.h"
#include "mouse.h"

namespace rf {

// A copy of the whole screen, one colour a pixel.
using Screen = std::vector<uint8_t>;
inline Screen screen_now() { return Screen(framebuffer(), framebuffer() + SCREEN_W * SCREEN_H); }

// The game's own suites derive from GameFixture (game_fixture.h), which builds on it.
class HeadlessFixture : public ::testing::Test {
protected:
  // A test that waits for input nobody gives ends here with a QuitRequest instead of hanging.
  static constexpr uint64_t TIME_LIMIT_MS = 3600ull * 1000;

  HeadlessBackend hb;

  void SetUp() override {
    hb.reset();
    hb.set_time_limit(TIME_LIMIT_MS);
    set_backend(&hb);
    reset_layers();
    seed_random(1);
    set_data_dir("");
  }

  void TearDown() override { set_backend(nullptr); }

  // The state of every layer the suite sees, back at its start; the suites of higher layers
  // reset more.
  virtual void reset_layers() { reset_platform(); }

  static uint8_t pixel(int x, int y) { return framebuffer()[y * SCREEN_W + x]; }

  // Saves the screen under the build tree for a look at it: build/shots/NAME.png.
  static bool shot(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(RF_BINARY_DIR) / "shots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return save_png((dir / (name + ".png")).string());
  }
};

}  // namespace rf
