// draw.cpp -- framed panels, outline rectangles, the text-line writer, the error beep, the
// wait for any key or button, graphics start-up and the Num Lock switch.
#include "draw.h"
#include <cstdio>
#include "crt.h"
#include "graph.h"
#include "mouse.h"

uint8_t LNY = 0;

void SQUARE(int16_t A1, int16_t B1, int16_t A2, int16_t B2) {
  LINE(A1, B1, A1, B2);
  LINE(A1, B1, A2, B1);
  LINE(A2, B2, A1, B2);
  LINE(A2, B2, A2, B1);
}

void RECT(int16_t A1, int16_t B1, int16_t A2, int16_t B2) {
  const uint16_t was = GETCOLOR();
  SETCOLOR(15);
  SQUARE(A1, B1, A2, B2);
  SETCOLOR(was);
}

void FRAMEPORT(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  const int16_t X2_ = static_cast<int16_t>(X2 + 16), Y2_ = static_cast<int16_t>(Y2 + 16);
  const uint16_t was = GETCOLOR();
  FILLSETTINGSTYPE fill;
  GETFILLSETTINGS(fill);
  SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
  // Six one-pixel rings, two of each colour: white outside, light grey, dark grey inside.
  static constexpr uint16_t ring_colour[3] = {15, 7, 8};
  for (int16_t k = 0; k < 6; ++k) {
    SETCOLOR(ring_colour[k / 2]);
    SQUARE(static_cast<int16_t>(X1 + k), static_cast<int16_t>(Y1 + k),
           static_cast<int16_t>(X2_ - k), static_cast<int16_t>(Y2_ - k));
  }
  SETFILLSTYLE(SOLIDFILL, 0);
  BAR(static_cast<int16_t>(X1 + 6), static_cast<int16_t>(Y1 + 6), static_cast<int16_t>(X2_ - 6),
      static_cast<int16_t>(Y2_ - 6));
  SETFILLSTYLE(fill.PATTERN, fill.COLOR);
  SETCOLOR(was);
  SETVIEWPORT(static_cast<int16_t>(X1 + 7), static_cast<int16_t>(Y1 + 7),
              static_cast<int16_t>(X2_ - 7), static_cast<int16_t>(Y2_ - 7), true);
}

// The error beep sounds whatever the game's sound setting says.
void BEEP() {
  SOUND(220);
  DELAY(100);
  NOSOUND();
}

void INIT_GRAPH() {
  int16_t driver = 0, mode = 0;
  INITGRAPH(driver, mode, "");
  INITIALIZEMOUSE();
  ENABLEEVENTHANDLING();
  if (GRAPHRESULT() != GROK) {
    std::puts("The graphics just went screwy.");
    std::fflush(stdout);
  }
}

void WRITELN2(const std::string& STRINGER, int16_t COLORER) {
  if (COLORER > 15) COLORER = 15;
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  const uint16_t was = GETCOLOR();
  if (COLORER < 0) COLORER = static_cast<int16_t>(was);
  SETCOLOR(static_cast<uint16_t>(COLORER));
  OUTTEXTXY(0, static_cast<int16_t>(LNY * 8 * ts.CHARSIZE), STRINGER);
  SETCOLOR(was);
  ++LNY;
}

int16_t MOUSEY() {
  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  return static_cast<int16_t>(MOUSEWHEREY() - vp.Y1 / 8);
}

namespace {
// Reads one keystroke, both halves of an extended key.
void swallow_key() {
  if (READKEY() == 0) READKEY();
}
}  // namespace

void PAUSE() {
  if (KEYPRESSED()) swallow_key();  // one key typed ahead does not end the pause
  while (!KEYPRESSED() && !MOUSEPRESSED()) {
  }
  if (KEYPRESSED())
    swallow_key();
  else
    MOUSEKEYWORD();
}

void SETNUMLOCK(bool HOW) { rf::set_numlock(HOW); }

namespace rf {
void wait_for_release() {
  while (MOUSEPRESSED()) {
  }
}
}  // namespace rf
