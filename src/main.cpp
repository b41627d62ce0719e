// main.cpp -- the ridgefire executable: the game's main program in the SDL window.
// Until every part of the game links, a small screen stands in that echoes keys and
// clicks (Escape ends it); set RIDGEFIRE_GAME to 1 to run the game itself.
#include <cstdio>
#include <string>
#include "crt.h"
#include "graph.h"
#include "match.h"
#include "mouse.h"
#include "sdl_backend.h"

#define RIDGEFIRE_GAME 0

namespace {

void line_at(int16_t row, const std::string& s, uint16_t colour) {
  SETFILLSTYLE(SOLIDFILL, 0);
  BAR(0, row, 639, static_cast<int16_t>(row + 15));
  SETCOLOR(colour);
  OUTTEXTXY(8, row, s);
}

void echo_keys_and_clicks();

// Ends like the game: back to the terminal with the title line, also when the window closes.
int test_screen() {
  try {
    echo_keys_and_clicks();
  } catch (const rf::QuitRequest&) {
  }
  RESTORECRTMODE();
  std::printf("RIDGEFIRE\n");
  return 0;
}

void echo_keys_and_clicks() {
  int16_t driver = 0, mode = 0;
  INITGRAPH(driver, mode, "");
  SETTEXTSTYLE(0, 0, 2);
  SETCOLOR(15);
  OUTTEXTXY(8, 8, "RIDGEFIRE");
  SETTEXTSTYLE(0, 0, 1);
  OUTTEXTXY(8, 30, "Keys and clicks echo below. T: a 440 Hz tone, N: Num Lock, Esc: end.");
  for (int c = 0; c < 16; ++c) {
    SETFILLSTYLE(SOLIDFILL, static_cast<uint16_t>(c));
    BAR(static_cast<int16_t>(8 + c * 39), 44, static_cast<int16_t>(8 + c * 39 + 36), 76);
  }
  SETCOLOR(15);
  SETFILLSTYLE(SOLIDFILL, 7);
  BAR3D(8, 400, 631, 471, 0, false);
  OUTTEXTXY(16, 408, "The picture is 640 x 480; the frame shows its edges.");
  SETCOLOR(12);
  LINE(0, 0, 639, 0);
  LINE(639, 0, 639, 479);
  LINE(639, 479, 0, 479);
  LINE(0, 479, 0, 0);
  SETTEXTSTYLE(0, 0, 2);
  INITIALIZEMOUSE();
  SHOWMOUSE();

  std::string keys;
  int clicks = 0;
  for (;;) {
    uint16_t n;
    uint8_t col, row;
    if (MOUSEBUTTONPRESSED(1, n, col, row) || MOUSEBUTTONPRESSED(2, n, col, row)) {
      clicks += n;
      HIDEMOUSE();
      line_at(140, "click " + std::to_string(clicks) + " at " + std::to_string(col) + "," +
                       std::to_string(row), 14);
      SHOWMOUSE();
    }
    if (!KEYPRESSED()) continue;
    char c = READKEY();
    std::string code = std::to_string(static_cast<uint8_t>(c));
    if (c == 0) code = "0 " + std::to_string(static_cast<uint8_t>(READKEY()));
    keys = code + "  " + keys;
    if (keys.size() > 36) keys.resize(36);
    HIDEMOUSE();
    line_at(100, "keys " + keys, 15);
    line_at(120, std::string("num lock ") + (rf::numlock() ? "on" : "off"), 10);
    SHOWMOUSE();
    if (c == 27) break;
    if (c == 't' || c == 'T') {
      SOUND(440);
      DELAY(200);
      NOSOUND();
    }
    if (c == 'n' || c == 'N') rf::set_numlock(!rf::numlock());
  }
  HIDEMOUSE();
}

}  // namespace

int main() {
#if RIDGEFIRE_GAME
  return rf::run_with_sdl(rf::game_main);
#else
  return rf::run_with_sdl(test_screen);
#endif
}
