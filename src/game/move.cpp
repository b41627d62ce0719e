// move.cpp -- a tank walking up to five cells: the path planned on a pad of arrow buttons
// while it flickers on the field, then the tank rising on its legs, walking and sinking.
#include "move.h"

#include <cstdlib>
#include "archive.h"
#include "session.h"
#include "crt.h"
#include "draw.h"
#include "dos.h"
#include "field.h"
#include "globals.h"
#include "graph.h"
#include "images.h"
#include "mouse.h"
#include "noise.h"
#include "panels.h"
#include "windows.h"

namespace {

constexpr uint8_t NUMMOVES = 5;  // the most steps a move may plan
constexpr uint8_t PLANNED = 7;   // STEP's value once the plan is finished
constexpr char ENTER = 13, ESCAPE = 27, SPACE = 32;
constexpr uint8_t NO_COMMAND = 1;

// One button of the pad: where it is drawn, what it shows, the mouse cells it answers to
// (counted from 1, corners included) and the step it stands for. The cells are a little
// taller than the drawn buttons: rows 6 and 12 belong to the upper and lower rows.
struct Pad {
  int16_t x, y;     // outer top-left corner on the screen
  int16_t arrow;    // symbol; 0 for the finish button
  uint8_t col1, row1, col2, row2;
  uint8_t key;      // scan code of the cursor key that does the same
  int8_t dx, dy;
};

constexpr Pad PAD[9] = {
    {160, 0, 4, 21, 1, 24, 6, rf::SC_HOME, -1, -1},
    {160, 40, 5, 21, 7, 24, 11, rf::SC_LEFT, -1, 0},
    {160, 80, 6, 21, 12, 24, 17, rf::SC_END, -1, +1},
    {192, 0, 3, 25, 1, 28, 6, rf::SC_UP, 0, -1},
    {192, 40, 0, 25, 7, 28, 11, 0, 0, 0},
    {192, 80, 7, 25, 12, 28, 17, rf::SC_DOWN, 0, +1},
    {224, 0, 2, 29, 1, 32, 6, rf::SC_PGUP, +1, -1},
    {224, 40, 1, 29, 7, 32, 11, rf::SC_RIGHT, +1, 0},
    {224, 80, 8, 29, 12, 32, 17, rf::SC_PGDN, +1, +1},
};

void field_viewport() { SETVIEWPORT(168, 8, 632, 472, true); }

// Where the background now held in SITTINGON was taken from. The walk draws the body at a
// height that lags one frame behind the position, so after a step up or down the place the
// next frame computes for the old picture is two pixels off the place it was saved at;
// putting the background back where it came from keeps the landscape clean under the walk.
struct Saved {
  bool known = false;
  int16_t x = 0, y = 0;
};
Saved saved;

// Puts the tank's saved background back and frees it; (x, y) is where the tank was last
// drawn by this walk's rules, used only when the background's own place is not known.
void restore_background(PLAYERREC& P, int16_t x, int16_t y) {
  if (saved.known) {
    x = saved.x;
    y = saved.y;
  }
  PUT_IMAGE(x, y, P.SITTINGON, COPYPUT);
  DISPOSEIMAGE(P.SITTINGON);
  P.SITTINGON = nullptr;
}

// Saves the w x h rectangle at (x, y) as the tank's background, then stamps the body there.
void save_and_draw_body(PLAYERREC& P, int16_t x, int16_t y, int16_t w, int16_t h) {
  P.SITTINGON = GET_IMAGE(x, y, static_cast<int16_t>(x + w - 1), static_cast<int16_t>(y + h - 1));
  saved = {true, x, y};
  PUT_IMAGE(x, y, TANKBLANK, ANDPUT);
  PUT_IMAGE(x, y, P.PICT, ORPUT);
}

void load_legs() {
  for (uint8_t k = 1; k <= 3; ++k) {
    DISPOSEIMAGE(STEPPING[1][k]);
    STEPPING[1][k] = RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(NUMWEAPONS + 10 + k));
    DISPOSEIMAGE(STEPPING[0][k]);
    STEPPING[0][k] = RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(NUMWEAPONS + 13 + k));
  }
}

void free_legs() {
  for (auto& set : STEPPING)
    for (IMAGEPTR& p : set) {
      DISPOSEIMAGE(p);
      p = nullptr;
    }
}

void draw_pad() {
  WINOP(160, 0, 240, 104);
  for (const Pad& b : PAD) {
    if (b.arrow != 0) {
      ARROW(b.x, b.y, b.arrow);
      continue;
    }
    FRAMEPORT(b.x, b.y, static_cast<int16_t>(b.x + 16), static_cast<int16_t>(b.y + 24));
    SETTEXTSTYLE(0, 0, 1);
    SETCOLOR(4);
    OUTTEXTXY(0, 4, "Do");
    OUTTEXTXY(2, 12, "ne");
    SETTEXTSTYLE(0, 0, 2);
  }
  SETCOLOR(15);
}

// The command of a click at mouse cell (col, row): a direction's scan code into CHAR2, the
// finish button as a space into CHAR1.
void pad_command(uint8_t col, uint8_t row, char& CHAR1, uint8_t& CHAR2) {
  for (const Pad& b : PAD) {
    if (col < b.col1 || col > b.col2 || row < b.row1 || row > b.row2) continue;
    if (b.arrow == 0)
      CHAR1 = SPACE;
    else
      CHAR2 = b.key;
  }
}

// The planned path: point 0 is where the tank stands, point i the end of step i, and the
// point at STEP always repeats the current end.
struct Path {
  uint8_t X[7], Y[7];
  uint8_t C[7];  // the colour under each segment's middle, to mend the landscape with
  uint8_t STEP;

  int16_t sx(int i) const { return static_cast<int16_t>(FX(X[i], Y[i]) - 1); }
  int16_t sy(int i) const { return static_cast<int16_t>(FY(Y[i], REF(X[i], Y[i])) - 1); }
  void segment(int i) const { LINE(sx(i - 1), sy(i - 1), sx(i), sy(i)); }

  void sample() {
    for (int i = 1; i <= STEP; ++i) {
      const int16_t mx = static_cast<int16_t>((FX(X[i], Y[i]) + FX(X[i - 1], Y[i - 1])) / 2);
      const int16_t my = static_cast<int16_t>(
          (FY(Y[i], REF(X[i], Y[i])) + FY(Y[i - 1], REF(X[i - 1], Y[i - 1]))) / 2);
      C[i] = static_cast<uint8_t>(GETPIXEL(mx, my));
    }
  }

  // The landscape as it was: a segment along a polygon edge (or of no length) lies on the
  // light grey outline; a diagonal crosses a polygon's inside.
  void mend() const {
    for (int i = 1; i <= STEP; ++i) {
      const bool along = X[i] == X[i - 1] || Y[i] == Y[i - 1];
      SETCOLOR(along ? 7 : C[i]);
      segment(i);
    }
    for (int i = 0; i <= STEP; ++i) PUTPIXEL(sx(i), sy(i), 7);
  }

  // One step from the current end, if the height rule lets it; a coordinate that would
  // leave the grid stays, but the step still counts.
  void step(int8_t dx, int8_t dy) {
    const uint8_t x = X[STEP], y = Y[STEP];
    if (std::abs(REF(x, y) - REF(x + dx, y + dy)) > 1) return;
    if (dx != 0 && x + dx >= 1 && x + dx <= FIELDX) X[STEP] = static_cast<uint8_t>(x + dx);
    if (dy != 0 && y + dy >= 1 && y + dy <= FIELDY) Y[STEP] = static_cast<uint8_t>(y + dy);
    ++STEP;
    X[STEP] = X[STEP - 1];
    Y[STEP] = Y[STEP - 1];
  }

  void finish() {
    for (int i = STEP + 1; i <= 6; ++i) {
      X[i] = X[STEP];
      Y[i] = Y[STEP];
    }
    STEP = PLANNED;
  }
};

// Frames each colour of the flicker stays on the screen: a cycle of about 0.4 s, a flicker
// the eye follows, at a third of the presents one colour a frame would cost.
constexpr int FRAMES_PER_COLOUR = 3;

// One pass of the flicker: the path in colours 0 to 7, each shown for a few frames, then the
// landscape mended. Stops early on a key or a click, which the caller then reads; a click
// comes back through col, row.
bool flicker(Path& path, uint8_t& col, uint8_t& row) {
  path.sample();
  for (uint16_t k = 0; k <= 7; ++k) {
    SETCOLOR(k);
    for (int i = 1; i <= path.STEP; ++i) path.segment(i);
    for (int f = 0; f < FRAMES_PER_COLOUR; ++f) {
      rf::retrace();
      uint16_t count;
      if (KEYPRESSED()) {
        path.mend();
        return false;
      }
      if (MOUSEBUTTONPRESSED(1, count, col, row)) {
        path.mend();
        return true;
      }
    }
  }
  path.mend();
  return false;
}

void plan(Path& path) {
  const PLAYERREC& P = PLAYER[WHO];
  path.X[0] = path.X[1] = P.X;
  path.Y[0] = path.Y[1] = P.Y;
  path.STEP = 1;
  while (path.STEP < PLANNED) {
    uint8_t col = 0, row = 0;
    bool clicked = flicker(path, col, row);
    if (!clicked && !KEYPRESSED() && !MOUSEPRESSED()) continue;

    char CHAR1 = 0;
    uint8_t CHAR2 = NO_COMMAND;
    uint16_t count;
    if (clicked || MOUSEBUTTONPRESSED(1, count, col, row)) pad_command(col, row, CHAR1, CHAR2);
    if (KEYPRESSED()) {
      CHAR1 = READKEY();
      if (CHAR1 == 0) CHAR2 = static_cast<uint8_t>(READKEY());
    }

    if (CHAR1 == 0) {
      if (path.STEP > NUMMOVES) continue;
      for (const Pad& b : PAD)
        if (b.arrow != 0 && b.key == CHAR2) path.step(b.dx, b.dy);
    } else if (CHAR1 == ENTER || CHAR1 == SPACE || CHAR1 == ESCAPE) {
      path.finish();  // Escape too carries the plan out: a move cannot be taken back
    }
  }
}

// The tank climbs sixteen pixels onto its legs, a pixel a tenth of a second, to a rising
// tone; sink() brings it down again to a falling one.
void rise() {
  PLAYERREC& P = PLAYER[WHO];
  const int16_t px = FX(P.X, P.Y), py = FY(P.Y, REF(P.X, P.Y));
  for (int16_t L = 0; L <= 15; ++L) {
    NOISE(static_cast<int16_t>(10 * L + 110));
    DELAY(100);
    restore_background(P, static_cast<int16_t>(px - 8), static_cast<int16_t>(py - 16 - L));
    save_and_draw_body(P, static_cast<int16_t>(px - 8), static_cast<int16_t>(py - 17 - L), 17, 16);
  }
}

void sink() {
  PLAYERREC& P = PLAYER[WHO];
  const int16_t px = FX(P.X, P.Y), py = FY(P.Y, REF(P.X, P.Y));
  for (int16_t L = 16; L >= 1; --L) {
    NOISE(static_cast<int16_t>(10 * L + 110));
    DELAY(100);
    restore_background(P, static_cast<int16_t>(px - 8), static_cast<int16_t>(py - 16 - L));
    save_and_draw_body(P, static_cast<int16_t>(px - 8), static_cast<int16_t>(py - 15 - L), 17, 16);
  }
}

int16_t toward(int16_t from, int16_t to) {
  return static_cast<int16_t>(from < to ? from + 1 : from > to ? from - 1 : from);
}

}  // namespace

void MOVETANKTO(uint8_t TOX, uint8_t TOY) {
  PLAYERREC& P = PLAYER[WHO];
  int16_t CX = static_cast<int16_t>(8 * P.X), CY = static_cast<int16_t>(8 * P.Y);
  const uint8_t OX = P.X, OY = P.Y;
  uint8_t STEP = 0;
  // The ground under the tank, blended from the two cells by the frames already completed.
  auto TEMP = [&]() {
    return static_cast<int16_t>(STEP * REF(TOX, TOY) + (8 - STEP) * REF(OX, OY));
  };
  int16_t TEM = TEMP();
  const int16_t tx = static_cast<int16_t>(8 * TOX), ty = static_cast<int16_t>(8 * TOY);
  do {
    restore_background(P, static_cast<int16_t>(SFX(CX, CY) - 8),
                       static_cast<int16_t>(SFY(CY, TEM) - 32));
    CX = toward(CX, tx);
    CY = toward(CY, ty);
    TEM = TEMP();  // still the frames before this one: the height lags a frame behind
    const int16_t bx = static_cast<int16_t>(SFX(CX, CY) - 8);
    const int16_t by = static_cast<int16_t>(SFY(CY, TEM) - 32);
    save_and_draw_body(P, bx, by, 17, 32);
    const uint8_t k = static_cast<uint8_t>(STEP % 3 + 1);
    PUT_IMAGE(bx, static_cast<int16_t>(by + 16), STEPPING[0][k], ANDPUT);
    PUT_IMAGE(bx, static_cast<int16_t>(by + 16), STEPPING[1][k], ORPUT);
    NOISE(static_cast<int16_t>(110 + RANDOM(110)));
    DELAY(100);
    ++STEP;
  } while (CX != tx || CY != ty);
  P.X = TOX;
  P.Y = TOY;
}

void MOVE() {
  load_legs();
  draw_pad();
  field_viewport();
  SHOWMOUSE();

  Path path{};
  plan(path);

  HIDEMOUSE();
  WINCL();
  SHOW_WHO();
  field_viewport();
  saved.known = false;  // SITTINGON is the background SHOW_FIELD saved at the resting place
  rise();
  for (int i = 1; i <= NUMMOVES; ++i) MOVETANKTO(path.X[i], path.Y[i]);
  sink();
  saved.known = false;

  NOISE(0);
  SHOW_FIELD();
  SHOW_MODE();
  SETCOLOR(15);
  free_legs();
  PLAYER[WHO].SEL = 0;  // the turn's shot is spent on the walk
  SHOW_WHO();
}
