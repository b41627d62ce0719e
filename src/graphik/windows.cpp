// windows.cpp -- pop-up windows stacked up to five deep, each saving the screen it covers
// and putting it back when it closes, and the yes/no question drawn in one.
#include "windows.h"
#include <cctype>
#include "crt.h"
#include "draw.h"
#include "graph.h"
#include "mouse.h"

uint8_t WHICHWIN = 0;
rf::Bounded<IMAGEPTR, 1, 5> WINMAP;
rf::Bounded<int16_t, 1, 5> X_1, Y_1, X_2, Y_2;
rf::Bounded<uint8_t, 1, 5> LNYSTOR;

namespace {
constexpr uint8_t MAXWIN = 5;

void whole_screen() { SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true); }
}  // namespace

void WINOP(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  if (WHICHWIN > MAXWIN) WHICHWIN = 0;
  const int16_t right = static_cast<int16_t>(X2 + 16), bottom = static_cast<int16_t>(Y2 + 16);
  // A background too large to save as one image would be lost on closing: refuse the window.
  if (IMAGESIZE(X1, Y1, right, bottom) == 0 || WHICHWIN == MAXWIN) {
    BEEP();
    return;
  }
  const uint8_t w = ++WHICHWIN;
  whole_screen();
  X_1[w] = static_cast<int16_t>(X1 + 8);
  Y_1[w] = static_cast<int16_t>(Y1 + 8);
  X_2[w] = static_cast<int16_t>(X2 + 8);
  Y_2[w] = static_cast<int16_t>(Y2 + 8);
  LNYSTOR[w] = LNY;
  WINMAP[w] = GET_IMAGE(X1, Y1, right, bottom);
  FRAMEPORT(X1, Y1, X2, Y2);
  LNY = 0;
}

void WINCL() {
  if (WHICHWIN == 0) return;
  const uint8_t w = WHICHWIN;
  SETVIEWPORT(static_cast<int16_t>(X_1[w] - 8), static_cast<int16_t>(Y_1[w] - 8),
              static_cast<int16_t>(X_2[w] + 8), static_cast<int16_t>(Y_2[w] + 8), true);
  PUT_IMAGE(0, 0, WINMAP[w], COPYPUT);
  DISPOSEIMAGE(WINMAP[w]);
  WINMAP[w] = nullptr;
  LNY = LNYSTOR[w];
  WHICHWIN = static_cast<uint8_t>(w - 1);
  // The window beneath gets back a viewport one pixel in from its frame's origin.
  if (WHICHWIN > 0)
    SETVIEWPORT(X_1[WHICHWIN], Y_1[WHICHWIN], X_2[WHICHWIN], Y_2[WHICHWIN], true);
  else
    whole_screen();
}

namespace rf {

bool ask_yes_no(int16_t x1, int16_t x2, const std::string& line1, const std::string& line2,
                bool hide_first, bool show_after) {
  if (hide_first) HIDEMOUSE();
  WINOP(x1, 192, x2, 224);
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  SETTEXTSTYLE(0, 0, 2);
  uint16_t count;
  uint8_t col, row;
  MOUSEBUTTONPRESSED(1, count, col, row);  // a press from before the question does not answer it
  if (KEYPRESSED() && READKEY() == 0) READKEY();  // nor does a key typed ahead
  WRITELN2(line1, 12);
  WRITELN2(line2, 12);
  SETTEXTSTYLE(0, 0, ts.CHARSIZE);
  SHOWMOUSE();
  while (!KEYPRESSED() && !MOUSEBUTTONPRESSED(1, count, col, row)) {
  }
  HIDEMOUSE();
  WINCL();
  if (show_after) SHOWMOUSE();
  if (KEYPRESSED()) {
    const char k = READKEY();
    if (k == 0) {
      READKEY();  // an extended key answers no, and leaves no half behind
      return false;
    }
    return std::toupper(static_cast<unsigned char>(k)) == 'Y';
  }
  // "[YES]" covers text cells 30..39 by 28..29; a click anywhere else answers no. The click
  // is the answer, so its button must not also end whatever waits next (the score table).
  const bool yes = MOUSEINWINDOW(30, 28, 39, 29);
  wait_for_release();
  return yes;
}

}  // namespace rf

bool SURE() { return rf::ask_yes_no(192, 432, " Are you sure?", "  [YES]  [NO]", true, true); }
