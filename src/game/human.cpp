// human.cpp -- a human player's turn: keys and mouse clicks that aim, choose weapon and
// option, turn the field and change the rules, until the player fires or gives up.
#include "human.h"

#include "crt.h"
#include "daytime.h"
#include "ending.h"
#include "field.h"
#include "globals.h"
#include "match_end.h"
#include "menus.h"
#include "mouse.h"
#include "panels.h"
#include "settings.h"
#include "wind.h"
#include "windows.h"

namespace {

constexpr char NO_KEY = 0;
constexpr char ENTER = 13;
constexpr char ESCAPE = 27;
// Codes the rules menu leaves in RETURNCODE: the wind entry was used / the menu was left.
constexpr char WIND_VISITED = 25;
constexpr char MENU_LEFT = 28;

// The hidden sequence, typed in order with nothing between: "p", "l", "a", "i", "n". Five
// different lower-case letters that mean nothing else in a turn; the fifth levels the field
// into a plain and sinks every other tank into a pit.
constexpr char SECRET[5] = {'p', 'l', 'a', 'i', 'n'};

// One region of the player's panels: a rectangle of mouse cells (counted from 1, corners
// included) and the key it stands for; an arrow region gives a scan code instead.
struct Region {
  uint8_t col1, row1, col2, row2;
  char key;
  uint8_t scan;
};

// In the order they are tested: where regions overlap the later one wins.
constexpr Region MOUSE_TABLE[] = {
    {16, 36, 19, 40, '8', 0},          // next weapon
    {16, 41, 19, 45, '2', 0},          // previous weapon
    {16, 50, 19, 54, '4', 0},          // previous option
    {16, 55, 19, 59, '6', 0},          // next option
    {2, 13, 10, 16, '-', 0},           // the map's minus button
    {11, 13, 19, 16, '+', 0},          // the map's plus button
    {13, 16, 16, 21, 0, rf::SC_LEFT},  // turn -1
    {17, 16, 20, 21, 0, rf::SC_UP},    // lift +1
    {13, 22, 16, 26, 0, rf::SC_RIGHT}, // turn +1
    {17, 22, 20, 26, 0, rf::SC_DOWN},  // lift -1
    {13, 27, 16, 31, '<', 0},          // power -10
    {17, 27, 20, 31, '>', 0},          // power +10
    {1, 1, 20, 13, 'm', 0},            // the mode panel
};

// The arrows set only the scan code and the others only the character, so on a border
// row shared by both the character wins.
void mouse_action(uint8_t col, uint8_t row, char& D1, uint8_t& D2) {
  for (const Region& r : MOUSE_TABLE) {
    if (col < r.col1 || col > r.col2 || row < r.row1 || row > r.row2) continue;
    if (r.key != NO_KEY)
      D1 = r.key;
    else
      D2 = r.scan;
  }
}

// A held left button repeats its action on every pass of the turn only once it has been down
// this long, in hundredths of a second. A pass takes little more than its 25 ms delay today,
// so repeating from the first pass made an ordinary click act three to five times.
constexpr int32_t REPEAT_AFTER = 25;

// When the left button's action is due: at once on a press, then on every pass the button
// stays down once it has been held long enough.
class Hold {
public:
  // fresh: pressed since the last look; down: that, or no release seen since then either.
  bool due(bool fresh, bool down) {
    // A release seen without a press is often one left over from an earlier click while
    // this press goes on, so it costs this pass's action but does not restart the count.
    if (!down) return false;
    const int32_t now = rf::hundredths_of_day();
    if (fresh || since_ < 0) {
      since_ = now;  // a button found already down (held into the turn) counts from now
      return fresh;
    }
    return rf::hundredths_since(since_, now) >= REPEAT_AFTER;
  }
  // No button is down.
  void let_go() { since_ = -1; }

private:
  int32_t since_ = -1;  // hundredths of the day at the press, -1 while up
};

// The selection searches step from the current index to the next one held; index 0 is
// always held, so they always end, at worst back where they started.
void next_weapon(PLAYERREC& P, int step) {
  const int W = W_LAST();
  const int start = P.SEL;
  int s = start;
  do {
    s += step;
    if (s > W) s = 0;
    if (s < 0) s = W;
  } while (P.OWNS[s] <= 0 && s != start);
  P.SEL = static_cast<uint8_t>(s);
}

// The option cycle is 0, W + 1, ..., NUMWEAPONS, 0 (and backwards).
void next_option(PLAYERREC& P, int step) {
  const int W = W_LAST();
  const int last = NUMWEAPONS;
  if (last <= W) return;  // a catalogue without options: only "none"
  const int start = P.OPTSEL;
  int s = start;
  do {
    if (step > 0)
      s = (s == 0) ? W + 1 : (s >= last ? 0 : s + 1);
    else
      s = (s == 0) ? last : (s - 1 <= W ? 0 : s - 1);
  } while (P.OWNS[s] <= 0 && s != start);
  P.OPTSEL = static_cast<uint8_t>(s);
}

// The fifth key of the hidden sequence: a plain of height 5, a pit round every other tank.
void level_field() {
  for (int x = 1; x <= FIELDX; ++x)
    for (int y = 1; y <= FIELDY; ++y) WORLD[x][y] = 5;
  for (int i = 1; i <= NUMPLAYERS; ++i) {
    if (i == WHO || !PLAYER[i].ACTIVE) continue;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const int x = PLAYER[i].X + dx, y = PLAYER[i].Y + dy;
        if (x >= 1 && x <= FIELDX && y >= 1 && y <= FIELDY) WORLD[x][y] = 0;
      }
  }
  CHEATING = 0;
  SHOW_FIELD();
  SHOW_MODE();
  SHOW_WHO();
}

// F1: the rules menu again and again until it is left; a visit to the wind entry brings a
// fresh wind when there is one, shown at once on the compass.
void rules_menu() {
  do {
    SET_OPTIONS();
    if (RETURNCODE == WIND_VISITED) {
      if (WIND > 1) DO_WIND();
      if (MODE == 2) SHOW_COMPASS();
    }
  } while (RETURNCODE != MENU_LEFT);
}

// Escape: the game ends for everyone if the players are sure, the match too if they say so.
// Nothing is fired: the turn ends with no weapon and no option.
void give_up(PLAYERREC& P, char& D1) {
  if (!SURE()) return;
  for (int i = 1; i <= NUMPLAYERS; ++i) PLAYER[i].ACTIVE = false;
  if (ENDING_GAME()) END_MATCH();
  P.SEL = 0;
  P.OPTSEL = 0;
  D1 = ' ';
}

void extended_key(uint8_t D2) {
  switch (D2) {
    case rf::SC_LEFT: SET_TURN(WHO, -1); break;
    case rf::SC_RIGHT: SET_TURN(WHO, +1); break;
    case rf::SC_UP: SET_LIFT(+1); break;
    case rf::SC_DOWN: SET_LIFT(-1); break;
    case rf::SC_F1: rules_menu(); break;
    default: break;
  }
}

void secret_key(char D1) {
  if (D1 == SECRET[0]) {
    CHEATING = 1;
  } else {
    for (uint8_t k = 1; k < 5; ++k) {
      if (D1 != SECRET[k] || CHEATING != k) continue;
      if (k < 4)
        CHEATING = static_cast<uint8_t>(k + 1);
      else
        level_field();
      break;
    }
  }
}

}  // namespace

void USER() {
  PLAYERREC& P = PLAYER[WHO];
  Hold hold;
  char D1;
  do {
    SHOWMOUSE();
    DELAY(25);
    while (!KEYPRESSED() && !MOUSEPRESSED()) {
    }
    D1 = NO_KEY;
    uint8_t D2 = 1;  // no action

    if (MOUSEPRESSED()) {
      uint16_t count;
      uint8_t col, row;
      const bool fresh = MOUSEBUTTONPRESSED(1, count, col, row);
      const bool down = fresh || !MOUSEBUTTONRELEASED(1, count, col, row);
      if (hold.due(fresh, down)) mouse_action(MOUSEWHEREX(), MOUSEWHEREY(), D1, D2);
      if (MOUSEBUTTONPRESSED(2, count, col, row)) D1 = ' ';
    } else {
      hold.let_go();
    }
    if (KEYPRESSED()) {  // a key replaces the mouse's action
      D1 = READKEY();
      D2 = D1 == NO_KEY ? static_cast<uint8_t>(READKEY()) : 0;
    }
    HIDEMOUSE();

    const uint8_t T = CHEATING;
    switch (D1) {
      case NO_KEY: extended_key(D2); break;
      case '<': SET_POWER(-10); break;
      case '>': SET_POWER(+10); break;
      case '-': ROTATE(false); break;
      case '+': ROTATE(true); break;
      case 'm':
        MODE = MODE >= 3 ? 1 : static_cast<uint8_t>(MODE + 1);
        SHOW_MODE();
        break;
      case '8': next_weapon(P, +1); SHOW_WEAPON(); break;
      case '2': next_weapon(P, -1); SHOW_WEAPON(); break;
      case '6': next_option(P, +1); SHOW_OPTION(); break;
      case '4': next_option(P, -1); SHOW_OPTION(); break;
      case ' ': break;
      case ENTER: D1 = ' '; break;
      case ESCAPE: give_up(P, D1); break;
      default: secret_key(D1); break;
    }
    if (CHEATING == T) CHEATING = 0;
  } while (D1 != ' ');
}

void ROTATE(bool DIR) {
  GLOBE T;
  for (int i = 1; i <= FIELDX; ++i)
    for (int j = 1; j <= FIELDY; ++j)
      T[i][j] = DIR ? REF(static_cast<int16_t>(20 - j), static_cast<int16_t>(i))
                    : REF(static_cast<int16_t>(j), static_cast<int16_t>(20 - i));
  WORLD = T;

  // Every tank keeps its ground and keeps aiming at the same spot of the turned field.
  for (int i = 1; i <= NUMPLAYERS; ++i) {
    PLAYERREC& p = PLAYER[i];
    const uint8_t ox = p.X, oy = p.Y;
    if (DIR) {
      p.X = oy;
      p.Y = static_cast<uint8_t>(20 - ox);
    } else {
      p.X = static_cast<uint8_t>(20 - oy);
      p.Y = ox;
    }
    if (i == WHO) continue;
    if (DIR) {
      p.DIR[1] = static_cast<int16_t>(p.DIR[1] - 90);
      if (p.DIR[1] < 0) p.DIR[1] = static_cast<int16_t>(p.DIR[1] + 360);
    } else {
      p.DIR[1] = static_cast<int16_t>(p.DIR[1] + 90);
      if (p.DIR[1] > 360) p.DIR[1] = static_cast<int16_t>(p.DIR[1] - 360);
    }
  }

  if (WIND > 1) {  // the wind turns with the field
    const int16_t dx = WINDDX, dy = WINDDY;
    if (DIR) {
      WINDDX = dy;
      WINDDY = static_cast<int16_t>(-dx);
    } else {
      WINDDX = static_cast<int16_t>(-dy);
      WINDDY = dx;
    }
  }
  if (MODE < 3) SHOW_MODE();
  SET_TURN(WHO, DIR ? -90 : +90);
  SHOW_FIELD();
  SHOW_WHO();
}
