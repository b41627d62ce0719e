// panels.cpp -- the left-hand column: the mode panel (map, compass or rules summary) and the
// current player's panel, with the setters through which every change of aim and power goes.
#include "panels.h"
#include <string>
#include "angles.h"
#include "crt.h"
#include "draw.h"
#include "field.h"
#include "globals.h"
#include "graph.h"
#include "maths.h"
#include "mouse.h"

namespace {
void text_size(uint16_t s) { SETTEXTSTYLE(0, 0, s); }

// The compass rose lies flat in the field's own projection, shifted into the mode panel.
int16_t rose_x(int x, int y) { return static_cast<int16_t>(SFX(static_cast<int16_t>(x), static_cast<int16_t>(y)) - 144); }
int16_t rose_y(int y) { return static_cast<int16_t>(SFY(static_cast<int16_t>(y), 0) - 160); }

void draw_rose() {
  OUTTEXTXY(0, 0, "M");
  LINE(rose_x(38, 54), rose_y(54), rose_x(86, 54), rose_y(54));
  LINE(rose_x(62, 8), rose_y(8), rose_x(62, 104), rose_y(104));
  for (int a = 0; a <= 360; ++a) {
    const rf::SineCosine& r = rf::ROSE_ANGLE[a];
    const int x = 62 + rf::round_half_away(20.0 * r.cos);
    const int y = 54 + rf::round_half_away(20.0 * r.sin);
    PUTPIXEL(rose_x(x, y), rose_y(y), 15);
  }
  text_size(1);
  OUTTEXTXY(116, 8, "0");
  OUTTEXTXY(118, 56, "90");
  OUTTEXTXY(28, 96, "180");
  OUTTEXTXY(6, 56, "270");
}

void rules_summary() {
  text_size(1);
  LNY = 1;
  WRITELN2("  Type F1 for menu.", 4);
  WRITELN2(SOUND_ON ? "Sound   : ON" : "Sound   : OFF", 15);
  WRITELN2(WIND == 1 ? "Wind    : OFF" : WIND == 2 ? "Wind    : ON" : "Wind    : Random", 15);
  WRITELN2(WALLS == 1 ? "Walls   : None" : WALLS == 2 ? "Walls   : Bounce" : "Walls   : Wrap", 15);
  WRITELN2("Explosions:", 15);
  if (E_GROUND) {
    WRITELN2(" -destroy ground", 15);
  } else {
    WRITELN2(" -do not destroy", 15);
    WRITELN2("  ground", 15);
  }
  if (E_TANKS) {
    WRITELN2(" -destroy tanks", 15);
  } else {
    WRITELN2(" -do not destroy", 15);
    WRITELN2("  tanks", 15);
  }
  WRITELN2("Tanks:", 15);
  WRITELN2(CANMOVE ? " -can move" : " -can not move", 15);
  WRITELN2(SELFDESTRUCT ? " -can self" : " -can not self", 15);
  WRITELN2("  destruct", 15);
  text_size(2);
}

// The weapon and option boxes differ only in their frame and in which selection they show.
void show_entry(int16_t y1, uint8_t index) {
  FRAMEPORT(8, y1, 104, static_cast<int16_t>(y1 + 64));
  const WEAPONREC& e = WEAPON[index];
  RECT(31, 11, 65, 29);
  PUT_IMAGE(32, 12, e.ICON, COPYPUT);

  text_size(1);
  SETCOLOR(TCOL);
  const std::string& s = e.IDENT;
  if (s.size() <= 11) {
    OUTTEXTXY(0, 40, s);
  } else {
    // Break at the first space or hyphen if it comes early enough, else after 10 letters.
    const size_t cut = s.find_first_of(" -");
    const size_t p = cut == std::string::npos ? s.size() + 1 : cut + 1;  // counted from 1
    if (p <= 12) {
      OUTTEXTXY(0, 32, s.substr(0, p - 1));
      OUTTEXTXY(0, 40, s.substr(p));
    } else {
      OUTTEXTXY(0, 32, s.substr(0, 10));
      OUTTEXTXY(0, 40, s.substr(10));
    }
  }

  text_size(2);
  SETCOLOR(15);
  const std::string q = index > 0 ? std::to_string(PLAYER[WHO].OWNS[index]) : std::string();
  OUTTEXTXY(0, 49, " " + q);
}

// The setters share one small area of the player panel and one way of rewriting a value.
void aim_area(uint8_t line) {
  text_size(1);
  SETVIEWPORT(7, 143, 151, 239, true);
  LNY = line;
}
void rewrite(uint8_t line, int32_t new_value) {
  LNY = line;
  WRITELN2(" " + std::to_string(new_value), TCOL);
  text_size(2);
}
}  // namespace

void SHOW_MODE() {
  FRAMEPORT(0, 0, 144, 112);
  OUTTEXTXY(0, 0, "M");
  switch (MODE) {
    case 1:
      CONTOUR(20, 12, 6, 3, 3);
      ARROW(8, 96, 9);
      ARROW(80, 96, 10);
      break;
    case 2:
      SHOW_COMPASS();
      break;
    case 3:
      rules_summary();
      break;
    default:
      break;
  }
  SETVIEWPORT(168, 8, 632, 472, true);
}

void SHOW_COMPASS() {
  if (MODE != 2) return;
  FRAMEPORT(0, 0, 144, 112);
  if (COMPASS_INITED) {
    PUT_IMAGE(0, 0, COMPASSPIC, COPYPUT);
  } else {
    draw_rose();
    COMPASSPIC = GET_IMAGE(0, 0, 144, 112);
    COMPASS_INITED = true;
  }
  text_size(1);
  if (WIND > 1) {
    SETCOLOR(3);
    const int tx = 62 + 5 * WINDDX, ty = 54 + 5 * WINDDY;
    LINE(rose_x(62, 54), rose_y(54), rose_x(tx, ty), rose_y(ty));
    OUTTEXTXY(56, 104, std::to_string(WINDDX));
    OUTTEXTXY(104, 104, std::to_string(WINDDY));
    SETCOLOR(15);
    // The caption's gaps leave room for the two numbers drawn just before.
    OUTTEXTXY(8, 104, "Wind:    DX    DY");
  }
  text_size(2);
}

void INIT_PLAYER() {
  FRAMEPORT(0, 128, 144, 464);
  SETCOLOR(15);
  LINE(0, 119, 150, 119);
  LINE(0, 121, 150, 121);
  LNY = 8;
  WRITELN2(" WEAPONS:", 15);
  LINE(0, 231, 150, 231);
  LINE(0, 233, 150, 233);
  LNY = static_cast<uint8_t>(LNY + 6);
  WRITELN2(" OPTIONS:", 15);

  ARROW(120, 280, 3);
  ARROW(120, 320, 7);
  ARROW(120, 392, 5);
  ARROW(120, 432, 1);
  ARROW(128, 128, 3);
  ARROW(128, 168, 7);
  ARROW(96, 128, 5);
  ARROW(96, 168, 1);

  FRAMEPORT(96, 208, 112, 232);
  OUTTEXTXY(1, 6, "<");
  FRAMEPORT(128, 208, 144, 232);
  OUTTEXTXY(1, 6, ">");

  SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
}

void SHOW_PLAYER() {
  FRAMEPORT(0, 128, 80, 232);
  SETCOLOR(15);
  LNY = 0;
  text_size(1);
  const PLAYERREC& p = PLAYER[WHO];
  WRITELN2("NAME:", 15);
  WRITELN2(" " + p.NAME, TCOL);
  WRITELN2("SCORE:", 15);
  WRITELN2(" " + std::to_string(p.SCORE), TCOL);
  WRITELN2("MEN:", 15);
  WRITELN2(" " + std::to_string(p.MEN), TCOL);
  WRITELN2("ANGLE:", 15);
  WRITELN2("    -Turn", 15);
  WRITELN2("    -Lift", 15);
  WRITELN2("POWER:", 15);

  text_size(2);
  SHOW_WEAPON();
  SHOW_OPTION();
  SET_TURN(static_cast<int16_t>(WHO), 0);
  SET_LIFT(0);
  SET_POWER(0);
  SHOW_WHO();

  // A click or key left over from the last turn must not act in this one.
  uint16_t count;
  uint8_t col, row;
  if (!MOUSEBUTTONPRESSED(1, count, col, row)) MOUSEBUTTONPRESSED(2, count, col, row);
  if (KEYPRESSED()) READKEY();
  if (KEYPRESSED()) READKEY();
}

void SHOW_WEAPON() { show_entry(280, PLAYER[WHO].SEL); }
void SHOW_OPTION() { show_entry(392, PLAYER[WHO].OPTSEL); }

void SET_TURN(int16_t GUY, int16_t D) {
  PLAYERREC& p = PLAYER[GUY];
  aim_area(6);
  WRITELN2(" " + std::to_string(p.DIR[1]), 0);
  // One correction only: 360 survives, so stepping up from 359 reaches 360 before 1.
  int16_t t = static_cast<int16_t>(p.DIR[1] + D);
  if (t > 360) t = static_cast<int16_t>(t - 360);
  if (t < 0) t = static_cast<int16_t>(t + 360);
  p.DIR[1] = t;
  rewrite(6, p.DIR[1]);
}

void SET_LIFT(int16_t D) {
  PLAYERREC& p = PLAYER[WHO];
  aim_area(7);
  WRITELN2(" " + std::to_string(p.DIR[2]), 0);
  int16_t l = static_cast<int16_t>(p.DIR[2] + D);
  if (l > 90) l = 90;
  if (l < 0) l = 0;
  p.DIR[2] = l;
  rewrite(7, p.DIR[2]);
}

void SET_POWER(int16_t D) {
  PLAYERREC& p = PLAYER[WHO];
  aim_area(9);
  WRITELN2(" " + std::to_string(p.POWER), 0);
  int16_t v = static_cast<int16_t>(p.POWER + D);
  const int16_t top = static_cast<int16_t>(10 * p.MEN);
  if (v > top) v = top;
  if (v < 0) v = 0;
  p.POWER = v;
  rewrite(9, p.POWER);
}
