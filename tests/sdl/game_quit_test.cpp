// game_quit_test.cpp -- the whole game in a hidden SDL window, closed at one screen or another
// (or stopped by Ctrl-C in its terminal): it ends through the exit sequence, the title line
// printed and exit code 0.
#include <signal.h>
#include <unistd.h>
#include <chrono>
#include <thread>
#include <vector>
#include "dos.h"
#include "globals.h"
#include "match.h"
#include "menus.h"
#include "windows.h"
#include "sdl_fixture.h"

namespace rf {
namespace {

struct Key {
  SDL_Scancode sc;
  SDL_Keycode sym;
  const char* text;
};
const Key ESC{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, nullptr}, YES{SDL_SCANCODE_Y, SDLK_y, "y"},
    NO{SDL_SCANCODE_N, SDLK_n, "n"}, DOWN{SDL_SCANCODE_DOWN, SDLK_DOWN, nullptr},
    ENTER{SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr};

void press(const Key& k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = k.sc;
  e.key.keysym.sym = k.sym;
  SDL_PushEvent(&e);
  if (k.text) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::strncpy(t.text.text, k.text, sizeof t.text.text - 1);
    SDL_PushEvent(&t);
  }
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

int game() {
  set_data_dir(RF_BINARY_DIR);
  return game_main();
}

TEST(GameQuit, ClosingTheWindowOnEveryScreenEndsThroughTheExitSequence) {
  use_headless_sdl_drivers();
  struct Case {
    const char* screen;
    std::vector<Key> keys;
    bool ctrl_c;
    int game, windows;  // where the quit should find the game
    bool tank_active;
    bool shop = false;
  } cases[] = {
      {"the settings screen", {}, false, 0, 1, false},
      {"a settings menu", {DOWN, ENTER}, false, 0, 2, false},
      {"the shop", {DOWN, DOWN, ENTER, DOWN, ENTER, ESC, YES}, false, 1, 0, false, true},
      {"the settings summary and its question", {ESC}, false, 0, 2, false},
      {"a human turn", {ESC, YES}, false, 1, 0, true},
      {"the question of giving up", {ESC, YES, ESC}, false, 1, 1, true},
      {"the score table", {ESC, YES, ESC, YES, NO}, false, 1, 0, false},
      {"a human turn, stopped by Ctrl-C", {ESC, YES}, true, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    reset_globals();
    int game_at_quit = -1, windows_at_quit = -1;
    bool active_at_quit = false, shop_at_quit = false;
    // The keys arrive while the game waits for each; the window closes at the last screen.
    std::thread player([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the window opens
      for (const Key& k : c.keys) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        press(k);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      // Read while the game sits waiting for input, so nothing changes under the reading.
      game_at_quit = GAME, windows_at_quit = WHICHWIN, active_at_quit = PLAYER[1].ACTIVE;
      // The shop's light blue column between its lists.
      shop_at_quit = framebuffer()[100 * SCREEN_W + 320] == 9 && framebuffer()[300 * SCREEN_W + 320] == 9;
      if (c.ctrl_c) {
        ::kill(::getpid(), SIGINT);
      } else {
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
      }
    });
    SdlOptions o;
    o.hidden = true;
    testing::internal::CaptureStdout();
    const int code = run_with_sdl(game, o);
    const std::string out = testing::internal::GetCapturedStdout();
    player.join();
    EXPECT_EQ(game_at_quit, c.game);
    EXPECT_EQ(windows_at_quit, c.windows);
    EXPECT_EQ(active_at_quit, c.tank_active);
    EXPECT_EQ(shop_at_quit, c.shop);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.substr(0, out.find('\n')), "RIDGEFIRE ver. 1.3");
    EXPECT_FALSE(numlock());
    reset_toolkit();
  }
  reset_globals();
}

}  // namespace
}  // namespace rf
