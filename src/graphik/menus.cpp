// menus.cpp -- the sixteen menu records and MENUR, which pops a menu up, lets the player move
// the highlight by arrows or the mouse and choose, and leaves the ending key in RETURNCODE.
#include "menus.h"
#include <algorithm>
#include "crt.h"
#include "draw.h"
#include "graph.h"
#include "images.h"
#include "mouse.h"
#include "windows.h"

// The game's texts are at most 255 characters long, so a 256-character one is never an option.
const std::string EMPTY_ENTRY(256, '\0');
MENURECO MENU;
char RETURNCODE = 0;

namespace {
// Codes of the selection loop: 1 go on (a typed Ctrl-A is ignored), 2 a click outside (or a
// typed Ctrl-B), 0 the first half of an extended key.
constexpr char GO_ON = 1, OUTSIDE = 2;
constexpr uint8_t SCAN_UP = 72, SCAN_DOWN = 80;

void reset_record(MENUREC& m) {
  for (auto& op : m.MENOP) op = EMPTY_ENTRY;
  m.MENX = CENTER_AT_X;
  m.MENY = CENTER_AT_Y;
  m.TITLEX = m.TITLEY = 0;
  m.MENUCHARSIZE = 1;
  m.LASTWHERE = 1;
  m.TITLE.clear();
}

uint8_t cell(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

void INIT_MENUS() {
  for (auto& m : MENU) {
    delete m;
    m = new MENUREC;
    reset_record(*m);
  }
}

void CLEAR_MENUS() {
  for (auto& m : MENU) {
    delete m;
    m = nullptr;
  }
}

int16_t MENUR(int16_t MENNUM, bool MOUSE) {
  MENUREC& M = *MENU[MENNUM];
  HIDEMOUSE();
  TEXTSETTINGSTYPE saved;
  GETTEXTSETTINGS(saved);
  // A size of 0 would make the characters vanish and the mouse rows divide by zero.
  const int size = std::max<int>(M.MENUCHARSIZE, 1);
  SETTEXTSTYLE(0, 0, static_cast<uint16_t>(size));
  const int DC = 8 * size;
  auto finish = [&] {
    SETTEXTSTYLE(0, 0, saved.CHARSIZE);
    if (MOUSE) SHOWMOUSE();
  };

  int n = 0;
  while (n < 10 && M.MENOP[n + 1] != EMPTY_ENTRY) ++n;
  if (n == 0) {
    finish();
    return 0;
  }
  size_t longest = 0;
  for (int k = 1; k <= n; ++k) longest = std::max(longest, M.MENOP[k].size());
  const int WIDTH = static_cast<int>(longest + 2) * DC;

  int TX = M.MENX != CENTER_AT_X ? M.MENX / 8 * 8 : (GETMAXX() / 2 - WIDTH / 2) / 8 * 8;
  int TY = M.MENY != CENTER_AT_Y ? M.MENY / 8 * 8 : (GETMAXY() / 2 - n * DC / 2) / 8 * 8;
  TX = std::max(TX, 0);
  TY = std::max(TY, 0);

  const bool titled = !M.TITLE.empty();
  if (titled) {
    WINOP(M.TITLEX, M.TITLEY, static_cast<int16_t>(M.TITLEX + static_cast<int>(M.TITLE.size()) * DC),
          static_cast<int16_t>(M.TITLEY + DC));
    WRITELN2(M.TITLE, 15);
  }
  WINOP(static_cast<int16_t>(TX), static_cast<int16_t>(TY), static_cast<int16_t>(TX + WIDTH),
        static_cast<int16_t>(TY + n * DC));

  // The highlight bar: light blue, put by exclusive-or so that a second put removes it; on the
  // black background and light grey letters of a line it gives light blue and yellow.
  SETFILLSTYLE(SOLIDFILL, 9);
  BAR(0, 0, static_cast<int16_t>(WIDTH), static_cast<int16_t>(DC - 1));
  IMAGEPTR bar = GET_IMAGE(0, 0, static_cast<int16_t>(WIDTH), static_cast<int16_t>(DC - 1));
  PUT_IMAGE(0, 0, bar, XORPUT);
  for (int k = 1; k <= n; ++k) WRITELN2(" " + M.MENOP[k], 7);
  auto toggle_highlight = [&] {
    PUT_IMAGE(0, static_cast<int16_t>((M.LASTWHERE - 1) * DC), bar, XORPUT);
  };
  toggle_highlight();

  // The pointer must lie in these text cells for a press to count as inside the menu.
  const uint8_t col1 = cell(TX / 8 + 1), row1 = cell(TY / 8 + 1);
  const uint8_t col2 = cell((TX + WIDTH) / 8 + 1), row2 = cell((TY + n * DC) / 8 + 1);

  char code;
  // A run that ends while the menu waits (the window closed) unwinds from here: free the bar.
  try {
    do {
      SHOWMOUSE();
      while (!KEYPRESSED() && !MOUSEPRESSED()) {
      }
      code = GO_ON;
      int scan = -1;
      if (KEYPRESSED()) {
        code = READKEY();
        // The second half of an extended key is read at once, so that a press that overrides
        // the key below leaves no half-key in the buffer.
        if (code == 0) scan = static_cast<uint8_t>(READKEY());
      }
      HIDEMOUSE();
      toggle_highlight();
      // A held button is seen on every pass: the first moves the highlight to the option under
      // the pointer, the next one (button still down) chooses it.
      if (MOUSEPRESSED()) {
        const int16_t before = M.LASTWHERE;
        const int row = (MOUSEY() - 2) / size + 1;
        if (row == M.LASTWHERE)
          code = ' ';
        else
          M.LASTWHERE = static_cast<int16_t>(row);
        M.LASTWHERE = static_cast<int16_t>(std::clamp<int>(M.LASTWHERE, 1, n));
        if (!MOUSEINWINDOW(col1, row1, col2, row2)) {
          code = OUTSIDE;
          M.LASTWHERE = before;
        }
      }
      if (code == 0) {
        if (scan == SCAN_DOWN)
          M.LASTWHERE = static_cast<int16_t>(M.LASTWHERE == n ? 1 : M.LASTWHERE + 1);
        else if (scan == SCAN_UP)
          M.LASTWHERE = static_cast<int16_t>(M.LASTWHERE == 1 ? n : M.LASTWHERE - 1);
        code = GO_ON;
      }
      toggle_highlight();
    } while (code == GO_ON);
  } catch (...) {
    DISPOSEIMAGE(bar);
    throw;
  }

  const int16_t result = (code == ' ' || code == 13) ? M.LASTWHERE : 0;
  RETURNCODE = code;
  WINCL();
  if (titled) WINCL();
  DISPOSEIMAGE(bar);
  finish();
  return result;
}

namespace rf {
void reset_toolkit() {
  for (uint8_t w = 1; w <= WHICHWIN && w <= 5; ++w) {
    DISPOSEIMAGE(WINMAP[w]);
    WINMAP[w] = nullptr;
  }
  WHICHWIN = 0;
  LNY = 0;
  RETURNCODE = 0;
}
}  // namespace rf
