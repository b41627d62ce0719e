// panels_test.cpp -- the mode panel (map, compass, rules summary), the player panel and the
// aim and power setters, checked at the pixels the layout gives.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "crt.h"
#include "draw.h"
#include "field.h"
#include "globals.h"
#include "graph.h"
#include "match_fixture.h"
#include "images.h"
#include "mouse.h"
#include "panels.h"

namespace {

using Mask = std::vector<bool>;

class PanelsTest : public rf::MatchFixture {
protected:
  // Which pixels of a screen rectangle have colour c (any colour but black for c < 0).
  static Mask mask(int x0, int y0, int w, int h, int c) {
    Mask m;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) m.push_back(c < 0 ? pixel(x, y) != 0 : pixel(x, y) == c);
    return m;
  }
  // The same rectangle's worth of a text written alone at its top-left corner. Clears the
  // screen, so callers take their own masks first.
  static Mask text(const std::string& s, int w, int h, uint16_t size = 1) {
    SETVIEWPORT(0, 0, 639, 479, true);
    CLEARDEVICE();
    SETTEXTSTYLE(0, 0, size);
    SETCOLOR(15);
    OUTTEXTXY(0, 0, s);
    Mask m = mask(0, 0, w, h, 15);
    CLEARDEVICE();
    SETTEXTSTYLE(0, 0, 2);
    return m;
  }
  static int count(int x0, int y0, int w, int h, int c) {
    int n = 0;
    for (bool b : mask(x0, y0, w, h, c)) n += b;
    return n;
  }

  // One entry of the catalogue with a small picture of one colour.
  static void entry(int i, const std::string& name, uint8_t colour) {
    WEAPON[i].IDENT = name;
    DISPOSEIMAGE(WEAPON[i].ICON);
    WEAPON[i].ICON = block(colour, 33, 17);
    WEAPON[i].ICH = static_cast<uint8_t>(i);
  }

  static void one_player() {
    NUMPLAYERS = 2;
    WHO = 1;
    PLAYERREC& p = PLAYER[1];
    p.NAME = "Rex";
    p.SCORE = 1234;
    p.X = 9;
    p.Y = 9;
    ready(1);
  }
};

// ---- the mode panel ----

TEST_F(PanelsTest, MapModeDrawsTheContourMapAndTheTwoRotateButtons) {
  flat(1);
  MODE = 1;
  SHOW_MODE();
  EXPECT_EQ(pixel(0, 0), 15);
  EXPECT_EQ(pixel(159, 127), 15);
  // "M" in white at the inner area's corner.
  EXPECT_GT(count(7, 7, 16, 16, 15), 0);
  // The map in blue: P(x, y) = (20 + 6x - y, 12 + 3y - 3h) of the inner area (7, 7).
  EXPECT_EQ(pixel(7 + 20 + 6 * 10 - 10, 7 + 12 + 30 - 3), 1);
  // Minus (8, 96)-(80, 128) and plus (80, 96)-(152, 128), red inside their symbols.
  EXPECT_EQ(pixel(8, 96), 15);
  EXPECT_EQ(pixel(79, 127), 15);
  EXPECT_EQ(pixel(15 + 28, 103 + 8), 4);
  EXPECT_EQ(pixel(80, 96), 15);
  EXPECT_EQ(pixel(151, 127), 15);
  EXPECT_EQ(pixel(87 + 28, 103 + 4), 4);
  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.X1, 168);
  EXPECT_EQ(vp.Y2, 472);
}

TEST_F(PanelsTest, RulesSummaryHasItsLinesAndTheirTwoLineVariants) {
  struct Case {
    const char* what;
    bool sound, ground, tanks, move, self;
    uint8_t wind, walls;
    std::vector<std::string> lines;
  } cases[] = {
      {"all on", true, true, true, true, true, 2, 2,
       {"  Type F1 for menu.", "Sound   : ON", "Wind    : ON", "Walls   : Bounce", "Explosions:",
        " -destroy ground", " -destroy tanks", "Tanks:", " -can move", " -can self", "  destruct"}},
      {"all off", false, false, false, false, false, 1, 1,
       {"  Type F1 for menu.", "Sound   : OFF", "Wind    : OFF", "Walls   : None", "Explosions:",
        " -do not destroy", "  ground", " -do not destroy", "  tanks", "Tanks:", " -can not move",
        " -can not self", "  destruct"}},
      {"random wrap", false, true, false, true, false, 3, 3,
       {"  Type F1 for menu.", "Sound   : OFF", "Wind    : Random", "Walls   : Wrap", "Explosions:",
        " -destroy ground", " -do not destroy", "  tanks", "Tanks:", " -can move",
        " -can not self", "  destruct"}},
  };
  for (const Case& c : cases) {
    SOUND_ON = c.sound; E_GROUND = c.ground; E_TANKS = c.tanks; CANMOVE = c.move;
    SELFDESTRUCT = c.self; WIND = c.wind; WALLS = c.walls; MODE = 3;
    SHOW_MODE();
    // Line k (from 1) at y = 8k of the inner area (7, 7); nothing after the last one. The
    // first line's two leading spaces leave room for the lower half of the big "M".
    std::vector<Mask> got;
    got.push_back(mask(7 + 16, 7 + 8, 130, 8, -1));
    for (int k = 2; k <= 13; ++k) got.push_back(mask(7, 7 + 8 * k, 146, 8, -1));
    const int red = count(7 + 16, 15, 130, 8, 4), first = count(7 + 16, 15, 130, 8, -1);
    EXPECT_EQ(got[0], text(c.lines[0].substr(2), 130, 8)) << c.what;
    for (size_t k = 2; k <= 13; ++k) {
      const std::string want = k <= c.lines.size() ? c.lines[k - 1] : "";
      EXPECT_EQ(got[k - 1], text(want, 146, 8)) << c.what << " line " << k << " '" << want << "'";
    }
    EXPECT_EQ(red, first) << c.what << ": the first line is red";
    TEXTSETTINGSTYPE ts;
    GETTEXTSETTINGS(ts);
    EXPECT_EQ(ts.CHARSIZE, 2);
  }
}

// ---- the compass ----

TEST_F(PanelsTest, CompassWithoutWindIsTheRoseAlone) {
  MODE = 2;
  WIND = 1;
  WINDDX = 2;  // ignored while the wind is off
  SHOW_COMPASS();
  // Rose lines and ring in the inner area (7, 7): x axis (22, 54)-(118, 54), y axis
  // (116, 8)-(20, 104), ring through world (82, 54) = (110, 54) and (62, 74) = (50, 74).
  EXPECT_EQ(pixel(7 + 22, 7 + 54), 15);
  EXPECT_EQ(pixel(7 + 118, 7 + 54), 15);
  EXPECT_EQ(pixel(7 + 108, 7 + 16), 15);
  EXPECT_EQ(pixel(7 + 20, 7 + 104), 15);
  EXPECT_EQ(pixel(7 + 110, 7 + 54), 15);
  EXPECT_EQ(pixel(7 + 50, 7 + 74), 15);
  EXPECT_EQ(count(7, 7, 147, 115, 3), 0);             // no wind line or numbers
  EXPECT_EQ(count(7, 7 + 104, 15, 8, -1), 0);         // no caption left of the y axis' end
  EXPECT_EQ(count(7 + 22, 7 + 104, 120, 8, -1), 0);   // nor right of it
  EXPECT_TRUE(COMPASS_INITED);
  EXPECT_NE(COMPASSPIC, nullptr);
  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.X1, 7);
  EXPECT_EQ(vp.Y2, 121);
}

TEST_F(PanelsTest, CompassShowsTheWindLineNumbersAndCaptionAfresh) {
  MODE = 2;
  WIND = 2;
  WINDDX = 2;
  WINDDY = -1;
  SHOW_COMPASS();
  IMAGEPTR rose = COMPASSPIC;
  // The line from the centre (70, 54) to world (72, 49) = (95, 49), in cyan.
  EXPECT_EQ(pixel(7 + 70, 7 + 54), 3);
  EXPECT_EQ(pixel(7 + 95, 7 + 49), 3);
  const Mask dx = mask(7 + 56, 7 + 104, 16, 8, 3), dy = mask(7 + 104, 7 + 104, 16, 8, 3);
  const Mask caption = mask(7 + 8, 7 + 104, 136, 8, 15);
  Mask want_caption = text("Wind:    DX    DY", 136, 8);
  want_caption[20 - 8] = true;  // the front end of the rose's y axis, (20, 104)
  EXPECT_EQ(dx, text("2", 16, 8));
  EXPECT_EQ(dy, text("-1", 16, 8));  // a negative component keeps its sign
  EXPECT_EQ(caption, want_caption);

  // A new wind: the rose is put back, not redrawn, and the old line is gone.
  WINDDX = -1;
  WINDDY = 2;
  SHOW_COMPASS();
  EXPECT_EQ(COMPASSPIC, rose);
  EXPECT_NE(pixel(7 + 95, 7 + 49), 3);
  EXPECT_EQ(pixel(7 + 2 * 57 - 64, 7 + 64), 3);  // world (57, 64)
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.CHARSIZE, 2);
  const Mask dx2 = mask(7 + 56, 7 + 104, 16, 8, 3);
  EXPECT_EQ(dx2, text("-1", 16, 8));
}

TEST_F(PanelsTest, CompassDoesNothingOutsideCompassMode) {
  MODE = 1;
  SHOW_COMPASS();
  EXPECT_EQ(count(0, 0, 160, 128, -1), 0);
  EXPECT_FALSE(COMPASS_INITED);
}

// ---- the player panel ----

TEST_F(PanelsTest, FixedPartsOfThePlayerPanelAreWhereTheLayoutPutsThem) {
  INIT_PLAYER();
  // Outer frames as the layout gives them; neighbours share their edge lines.
  struct Box { int x1, y1, x2, y2; } boxes[] = {
      {0, 128, 160, 479},                         // the panel (its bottom line is off-screen)
      {96, 128, 128, 168}, {128, 128, 160, 168},  // turn -1, lift +1
      {96, 168, 128, 208}, {128, 168, 160, 208},  // turn +1, lift -1
      {96, 208, 128, 248}, {128, 208, 160, 248},  // power -10, +10
      {120, 280, 152, 320}, {120, 320, 152, 360},  // weapon buttons
      {120, 392, 152, 432}, {120, 432, 152, 472},  // option buttons
  };
  for (const Box& b : boxes) {
    EXPECT_EQ(pixel(b.x1, b.y1), 15) << b.x1 << "," << b.y1;
    EXPECT_EQ(pixel(b.x2, b.y2), 15) << b.x2 << "," << b.y2;
    EXPECT_EQ(pixel(b.x1 + 2, b.y1 + 2), 7) << b.x1 << "," << b.y1;
  }
  // The double separators at 119/121 and 231/233 of the inner area (7, 135).
  for (int y : {254, 256, 366, 368}) EXPECT_EQ(pixel(20, y), 15) << y;
  for (int y : {255, 367}) EXPECT_EQ(pixel(20, y), 0) << y;
  const Mask weapons = mask(7, 135 + 128, 144, 16, 15), options = mask(7, 135 + 240, 144, 16, 15);
  const Mask less = mask(104, 221, 16, 16, 15), more = mask(136, 221, 16, 16, 15);
  EXPECT_EQ(weapons, text(" WEAPONS:", 144, 16, 2));
  EXPECT_EQ(options, text(" OPTIONS:", 144, 16, 2));
  EXPECT_EQ(less, text("<", 16, 16, 2));
  EXPECT_EQ(more, text(">", 16, 16, 2));
  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.X1, 0);
  EXPECT_EQ(vp.X2, 639);
}

TEST_F(PanelsTest, PlayerPanelShowsTheTenLinesTheValuesAndTheMarker) {
  one_player();
  PLAYER[1].DIR[1] = 275;
  PLAYER[1].DIR[2] = 45;
  PLAYER[1].MEN = 37;
  PLAYER[1].POWER = 370;
  flat(1);
  marker();
  SHOW_FIELD();
  SETCOLOR(15);
  INIT_PLAYER();
  // The marker's left edge, on the field viewport's (px - 8, py - 16 + 4).
  const int mx = 168 + FX(9, 9) - 8, my = 8 + FY(9, 1) - 16 + 4;
  const int under = pixel(mx, my);
  SHOW_PLAYER();

  // Lines 8 pixels apart from the data box's inner corner (7, 135): labels white, values
  // light red; the aim values in the leading spaces of their lines.
  struct Line { int k; std::string text; int colour; } lines[] = {
      {0, "NAME:", 15},   {1, " Rex", 12},   {2, "SCORE:", 15}, {3, " 1234", 12},
      {4, "MEN:", 15},    {5, " 37", 12},    {6, "ANGLE:", 15}, {7, "    -Turn", 15},
      {8, "    -Lift", 15}, {9, "POWER:", 15}, {10, " 370", 12},
  };
  std::vector<Mask> got;
  for (const Line& l : lines) got.push_back(mask(7, 135 + 8 * l.k, 80, 8, l.colour));
  const Mask turn = mask(7, 135 + 56, 32, 8, 12), lift = mask(7, 135 + 64, 32, 8, 12);
  const int mark = pixel(mx, my);
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], text(lines[i].text, 80, 8)) << "line " << lines[i].k;
  EXPECT_EQ(turn, text(" 275", 32, 8));
  EXPECT_EQ(lift, text(" 45", 32, 8));
  // The marker is on, put by exclusive-or.
  EXPECT_EQ(mark, under ^ 15);
}

TEST_F(PanelsTest, PlayerPanelDiscardsTwoKeysAndOneClick) {
  one_player();
  rf::input::key({'a', 0});
  rf::input::key({'b', 0});
  rf::input::key({'c', 0});
  rf::input::mouse_button(1, true);
  rf::input::mouse_button(1, false);
  rf::input::mouse_button(2, true);
  rf::input::mouse_button(2, false);
  SHOW_PLAYER();
  ASSERT_TRUE(KEYPRESSED());
  EXPECT_EQ(READKEY(), 'c');
  EXPECT_FALSE(KEYPRESSED());
  uint16_t n;
  uint8_t col, row;
  EXPECT_FALSE(MOUSEBUTTONPRESSED(1, n, col, row));
  // Button 2 is asked only when button 1 had nothing to report.
  EXPECT_TRUE(MOUSEBUTTONPRESSED(2, n, col, row));
}

TEST_F(PanelsTest, WeaponNamesSplitOverOneOrTwoLinesByTheirFirstBreak) {
  struct Case { std::string name, top, bottom; } cases[] = {
      {"Short", "", "Short"},
      {"Elevenchars", "", "Elevenchars"},          // 11: one line
      {"Twelvecharss", "Twelvechar", "ss"},        // 12, no break: 10 + 2
      {" Leading gap", "", "Leading gap"},         // a space first: empty top line
      {"Mud-Slinger 9", "Mud", "Slinger 9"},       // the hyphen is the break, not shown
      {"Big Bad Boomer", "Big", "Bad Boomer"},
      {"Twelvechars-x", "Twelvechars", "x"},       // break at 12 still counts
      {"Thirteenchar-s", "Thirteench", "ar-s"},    // break at 13 is too late
  };
  one_player();
  for (const Case& c : cases) {
    entry(1, c.name, 5);
    PLAYER[1].SEL = 1;
    PLAYER[1].OWNS[1] = 37;
    SHOW_WEAPON();
    // The weapon box's inner area starts at (15, 287).
    const Mask top = mask(15, 287 + 32, 99, 8, 12), bottom = mask(15, 287 + 40, 99, 8, 12);
    const Mask qty = mask(15, 287 + 49, 99, 16, 15);
    const int icon = pixel(15 + 32, 287 + 12), outline = pixel(15 + 31, 287 + 11);
    VIEWPORTTYPE vp;
    GETVIEWSETTINGS(vp);
    EXPECT_EQ(vp.X1, 15);
    EXPECT_EQ(vp.Y1, 287);
    EXPECT_EQ(top, text(c.top, 99, 8)) << c.name;
    EXPECT_EQ(bottom, text(c.bottom, 99, 8)) << c.name;
    EXPECT_EQ(qty, text(" 37", 99, 16, 2)) << c.name;
    EXPECT_EQ(icon, 5);
    EXPECT_EQ(outline, 15);
  }
}

TEST_F(PanelsTest, NoOptionShowsEntryZeroWithoutAQuantity) {
  one_player();
  entry(0, "Nothing", 6);
  PLAYER[1].OPTSEL = 0;
  PLAYER[1].OWNS[0] = 1;
  SHOW_OPTION();
  // The option box's inner area starts at (15, 399).
  const Mask name = mask(15, 399 + 40, 99, 8, 12);
  const int icon = pixel(15 + 40, 399 + 20), quantity = count(15, 399 + 49, 99, 16, -1);
  EXPECT_EQ(name, text("Nothing", 99, 8));
  EXPECT_EQ(icon, 6);
  EXPECT_EQ(quantity, 0);
}

// ---- the setters ----

TEST_F(PanelsTest, TurnWrapsOnceSoThreeSixtySurvivesOnTheWayUp) {
  struct Case { int16_t from, d, to; } cases[] = {
      {359, 1, 360}, {360, 1, 1}, {1, -1, 0}, {0, -1, 359}, {350, 20, 10}, {10, -20, 350},
      {0, 360, 360}, {180, -360, 180},
  };
  one_player();
  for (const Case& c : cases) {
    PLAYER[1].DIR[1] = c.from;
    SET_TURN(1, c.d);
    EXPECT_EQ(PLAYER[1].DIR[1], c.to) << c.from << " + " << c.d;
  }
}

TEST_F(PanelsTest, LiftAndPowerStayInTheirRanges) {
  one_player();
  struct Lift { int16_t from, d, to; } lifts[] = {{85, 10, 90}, {5, -10, 0}, {45, 1, 46}};
  for (const Lift& c : lifts) {
    PLAYER[1].DIR[2] = c.from;
    SET_LIFT(c.d);
    EXPECT_EQ(PLAYER[1].DIR[2], c.to) << c.from << " + " << c.d;
  }
  struct Power { uint8_t men; int16_t from, d, to; } powers[] = {
      {37, 360, 10, 370}, {37, 365, 10, 370}, {37, 370, 1, 370}, {100, 995, 10, 1000},
      {100, 5, -10, 0},   {0, 200, 0, 0},      {0, 0, 10, 0},
  };
  for (const Power& c : powers) {
    PLAYER[1].MEN = c.men;
    PLAYER[1].POWER = c.from;
    SET_POWER(c.d);
    EXPECT_EQ(PLAYER[1].POWER, c.to) << int(c.men) << " men, " << c.from << " + " << c.d;
  }
}

TEST_F(PanelsTest, SetterWritesTheOldValueInBlackAndTheNewOneInLightRed) {
  one_player();
  PLAYER[1].DIR[1] = 100;
  PLAYER[1].DIR[2] = 10;
  PLAYER[1].POWER = 480;
  SHOW_PLAYER();
  SET_TURN(1, 5);
  SET_LIFT(-1);
  SET_POWER(-100);
  // Aim area (7, 143): turn on line 6, lift on 7, power on 9. The old digits are gone.
  const Mask turn = mask(7, 143 + 48, 40, 8, 12), lift = mask(7, 143 + 56, 40, 8, 12);
  const Mask power = mask(7, 143 + 72, 40, 8, 12);
  const Mask label = mask(7 + 32, 143 + 48, 40, 8, 15);
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.CHARSIZE, 2);
  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.X1, 7);
  EXPECT_EQ(vp.Y1, 143);
  EXPECT_EQ(vp.X2, 151);
  EXPECT_EQ(vp.Y2, 239);
  EXPECT_EQ(turn, text(" 105", 40, 8));
  EXPECT_EQ(lift, text(" 9", 40, 8));
  EXPECT_EQ(power, text(" 380", 40, 8));
  EXPECT_EQ(label, text("-Turn", 40, 8));  // the label beside the value is left alone
}

}  // namespace
