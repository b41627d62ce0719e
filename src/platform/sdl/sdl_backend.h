// sdl_backend.h -- the backend the players see: a window with the screen, the keyboard,
// the mouse, the speaker and the clock on SDL2. No SDL type shows here.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "backend.h"
#include "sdl_present_path.h"

namespace rf {

struct SdlOptions {
  int width = 0, height = 0;  // window size; 0: the largest whole multiple that fits
  bool hidden = false;        // for tests: no window shown
  PresentPath present = PresentPath::automatic;  // automatic: RIDGEFIRE_PRESENT, else the machine's
};

class SdlBackend final : public Backend {
public:
  explicit SdlBackend(const SdlOptions& options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void poll() override;
  void wait_input() override;
  void delay(uint32_t ms) override;
  void retrace() override;
  uint64_t ticks_ms() override;
  void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) override;
  void sound(uint16_t hz) override;
  void nosound() override;
  uint32_t seed() override;
  void text_mode() override;
  uint64_t stamp_ms() override;
  void stand_by() override;
  void caption(const std::string& news) override;
  bool take_over_asked() override;

  // Presents the screen now, every pixel of it (benchmarks, tests).
  void present();
  // Presents what changed since the last present, now (benchmarks, tests).
  void present_changes();
  std::string present_path() const;  // "surface", or "renderer" and the renderer's name
  bool has_audio() const;
  bool fullscreen() const;  // Alt+Enter and F11 switch it
  bool fast_forward() const;  // F12 switches it: every DELAY eight times shorter
  std::string window_title() const;
  uint64_t presents() const;  // how many pictures went to the window so far
  uint64_t last_present_pixels() const;  // how many pixels the last one wrote (uploaded)
  void window_size(int& w, int& h) const;
  // The last presented picture as 0xAARRGGBB rows of the drawable's width (tests).
  std::vector<uint32_t> read_window(int& w, int& h);
  void set_window_size(int w, int h);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Opens the window, installs the backend, runs program and returns its exit code; a quit
// request that the program lets through ends it with 0. Reports to stderr and returns 1
// when no window can be opened.
int run_with_sdl(int (*program)(), const SdlOptions& options = {});

}  // namespace rf
