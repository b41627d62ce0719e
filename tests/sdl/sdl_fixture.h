// sdl_fixture.h -- a hidden SDL window on the dummy video and audio drivers (software
// rendering, nothing else loaded), so the suite runs without a display; events are
// injected with SDL_PushEvent.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include "backend.h"
#include "crt.h"
#include "graph.h"
#include "mouse.h"
#include "sdl_backend.h"

namespace rf {

inline void use_headless_sdl_drivers(const char* audio = "dummy") {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", audio, 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL library loaded
}

class SdlFixture : public ::testing::Test {
protected:
  std::unique_ptr<SdlBackend> sb;
  PresentPath path = PresentPath::renderer;

  void SetUp() override {
    use_headless_sdl_drivers();
    open(640, 480);
  }
  // A hidden window is not taken to full screen; on the dummy driver nobody sees it anyway.
  void open(int w, int h, bool hidden = true) {
    set_backend(nullptr);
    sb.reset();
    SdlOptions o;
    o.width = w;
    o.height = h;
    o.hidden = hidden;
    o.present = path;
    sb = std::make_unique<SdlBackend>(o);
    set_backend(sb.get());
    reset_raster();
    reset_keyboard();
    reset_mouse();
    sb->poll();  // the window's own start-up events
  }
  void TearDown() override {
    set_backend(nullptr);
    sb.reset();
  }

  static void key(SDL_Scancode sc, SDL_Keycode sym, uint16_t mod = KMOD_NONE, const char* text = nullptr,
                  bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    if (text) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      std::strncpy(t.text.text, text, sizeof t.text.text - 1);
      SDL_PushEvent(&t);
    }
    SDL_Event u{};
    if (!repeat) {  // a held key sends its release only at the end
      u.type = SDL_KEYUP;
      u.key.state = SDL_RELEASED;
      u.key.keysym = e.key.keysym;
      SDL_PushEvent(&u);
    }
  }

  // The pointer moved to window position (x, y).
  static void motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }

  // Everything READKEY gives now, as numbers.
  static std::string drain() {
    std::string out;
    while (KEYPRESSED()) {
      if (!out.empty()) out += ' ';
      out += std::to_string(static_cast<uint8_t>(READKEY()));
    }
    return out;
  }
};

// For the window's behaviours that both present paths must keep: each test runs on each.
class SdlOnEachPath : public SdlFixture, public ::testing::WithParamInterface<PresentPath> {
protected:
  void SetUp() override {
    path = GetParam();
    SdlFixture::SetUp();
  }
};
inline std::string path_name(const ::testing::TestParamInfo<PresentPath>& p) {
  return p.param == PresentPath::surface ? "Surface" : "Renderer";
}
#define RF_ON_EACH_PATH(Suite) \
  INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(PresentPath::surface, PresentPath::renderer), path_name)

}  // namespace rf
