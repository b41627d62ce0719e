// move_test.cpp -- a tank's walk: planning on the pad with keys and clicks, the height and
// border rules, the five steps, the rise, walk and sink with their tones and timing, and the
// screen the walk leaves.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include "crt.h"
#include "draw.h"
#include "field.h"
#include "fire.h"
#include "globals.h"
#include "graph.h"
#include "match_fixture.h"
#include "images.h"
#include "init.h"
#include "move.h"
#include "panels.h"
#include "windows.h"

namespace {

using rf::Screen;

class MoveTest : public rf::MatchFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The game's own catalogue and pictures, legs included, as the build makes them.
    rf::set_data_dir(RF_BINARY_DIR);
    ASSERT_TRUE(rf::file_found(rf::data_path("pix.dat")));
    INIT_WEAPONS();
    marker();
    CLEARDEVICE();
    SOUND_ON = true;
    CANMOVE = true;
    MODE = 1;
    NUMPLAYERS = 2;
    for (int i = 1; i <= 2; ++i) {
      PLAYER[i].NAME = "Tank " + std::to_string(i);
      ready(i);
    }
    rf::set_numlock(true);  // as the game plays: the keypad gives digits
    flat(1);
  }

  // Player 1 at (x, y) with the walk selected and a weapon ready, player 2 out of the way
  // (or where the case puts it); the field drawn with the marker on, as the turn leaves it.
  static void start(uint8_t x, uint8_t y, uint8_t x2 = 3, uint8_t y2 = 3) {
    WHO = 1;
    PLAYER[1].X = x;
    PLAYER[1].Y = y;
    PLAYER[2].X = x2;
    PLAYER[2].Y = y2;
    PLAYER[1].SEL = 1;
    PLAYER[1].OWNS[1] = 5;
    PLAYER[1].OPTSEL = OPT_MOVE();
    PLAYER[1].OWNS[OPT_MOVE()] = 3;
    SHOW_FIELD();
    SHOW_MODE();
    SHOW_WHO();
  }

  // The screen a walk must leave: the field and map drawn afresh, the marker at the tank.
  static Screen fresh_field() {
    const Screen now = screen();
    SHOW_FIELD();
    SHOW_MODE();
    SHOW_WHO();
    Screen fresh = screen();
    std::copy(now.begin(), now.end(), rf::framebuffer());
    return fresh;
  }

  void keys(const std::vector<std::string>& names) {
    for (const auto& k : names) ASSERT_TRUE(hb.key(k)) << k;
  }

  // Screen point of grid point i of a path as the planning draws it (field viewport).
  static int path_x(int x, int y) { return 168 + FX(x, y) - 1; }
  static int path_y(int x, int y) { return 8 + FY(y, REF(x, y)) - 1; }

  static bool legs_freed() {
    for (int s = 0; s <= 1; ++s)
      for (int k = 1; k <= 3; ++k)
        if (STEPPING[s][k] != nullptr) return false;
    return true;
  }
};

// ---- planning: what a command does to the end of the path

TEST_F(MoveTest, StepsFollowTheHeightAndBorderRules) {
  struct Case {
    const char* what;
    uint8_t h;                     // the flat field's height
    uint8_t x, y;                  // where the tank starts
    std::vector<std::string> keys; // Enter is added
    uint8_t ex, ey;                // where it ends
  } cases[] = {
      // A step over the border is refused when it would climb down two levels; at height 0
      // or 1 it counts as a step but leaves the coordinate alone, so only four more follow.
      {"column 1, height 2, left refused", 2, 1, 10, {"Left", "Right", "Right", "Right", "Right", "Right"}, 6, 10},
      {"column 1, height 1, left counts", 1, 1, 10, {"Left", "Right", "Right", "Right", "Right", "Right"}, 5, 10},
      {"column 1, height 0, left counts", 0, 1, 10, {"Left", "Right", "Right", "Right", "Right", "Right"}, 5, 10},
      {"column 19, right counts", 1, 19, 10, {"Right", "Left", "Left", "Left", "Left", "Left"}, 15, 10},
      {"column 19, height 2, right refused", 2, 19, 10, {"Right", "Left", "Left", "Left", "Left", "Left"}, 14, 10},
      {"row 1, up counts", 1, 10, 1, {"Up", "Down", "Down", "Down", "Down", "Down"}, 10, 5},
      {"row 19, down counts", 1, 10, 19, {"Down", "Up", "Up", "Up", "Up", "Up"}, 10, 15},
      {"row 1, height 2, up refused", 2, 10, 1, {"Up", "Down", "Down", "Down", "Down", "Down"}, 10, 6},
      // A diagonal at the border changes only the coordinate that stays on the grid.
      {"column 1, down-left moves down", 1, 1, 10, {"End"}, 1, 11},
      {"row 19, down-right moves right", 1, 10, 19, {"PgDn"}, 11, 19},
      {"corner, up-left counts", 1, 1, 1, {"Home", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn"}, 5, 5},
      {"corner 19 19, down-right counts", 0, 19, 19, {"PgDn", "Home", "Home", "Home", "Home", "Home"}, 15, 15},
      // Five steps at most; the sixth and later direction commands do nothing.
      {"sixth step ignored", 3, 5, 10, {"Right", "Right", "Right", "Right", "Right", "Right", "Right"}, 10, 10},
      {"each direction key", 3, 10, 10, {"Home", "Up", "PgUp", "Right", "PgDn"}, 12, 8},
      {"the rest of the keys", 3, 10, 10, {"End", "Down", "Left"}, 8, 12},
      // Keys without meaning change nothing; the keypad's digits are not the cursor keys.
      {"other keys ignored", 3, 10, 10, {"F1", "Ins", "a", "KP6", "Right"}, 11, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flat(c.h);
    start(c.x, c.y);
    keys(c.keys);
    keys({"Enter"});
    MOVE();
    EXPECT_EQ(PLAYER[1].X, c.ex);
    EXPECT_EQ(PLAYER[1].Y, c.ey);
    EXPECT_EQ(hb.pending(), 0u);
  }
}

TEST_F(MoveTest, HeightRuleLooksOnlyAtTheTwoEndsOfAStep) {
  struct Case {
    const char* what;
    uint8_t from, to, corners;  // heights of start, target and the two other corners
    bool allowed;
  } cases[] = {
      {"up one, corners high", 2, 3, 6, true},
      {"down one, corners high", 3, 2, 6, true},
      {"up one, corners at 0", 4, 5, 0, true},
      {"level, corners high", 2, 2, 6, true},
      {"up two", 2, 4, 3, false},
      {"down two", 4, 2, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flat(0);
    WORLD[10][10] = c.from;
    WORLD[11][11] = c.to;
    WORLD[11][10] = c.corners;
    WORLD[10][11] = c.corners;
    start(10, 10);
    keys({"PgDn", "Enter"});
    MOVE();
    EXPECT_EQ(PLAYER[1].X, c.allowed ? 11 : 10);
    EXPECT_EQ(PLAYER[1].Y, c.allowed ? 11 : 10);
  }
}

TEST_F(MoveTest, PadButtonsAnswerToTheirMouseCells) {
  // Cells are 8 x 8 pixels counted from 1; the buttons' cells reach two rows further down
  // than their drawings, so y 40..47 still belongs to the upper row.
  struct Case {
    const char* what;
    int px, py;
    int dx, dy;
  } cases[] = {
      {"up-left", 175, 20, -1, -1},      {"left", 175, 60, -1, 0},
      {"down-left", 175, 100, -1, +1},   {"up", 207, 20, 0, -1},
      {"down", 207, 100, 0, +1},         {"up-right", 239, 20, +1, -1},
      {"right", 239, 60, +1, 0},         {"down-right", 239, 100, +1, +1},
      {"row 6 is the top row", 175, 44, -1, -1},
      {"row 12 is the bottom row", 239, 92, +1, +1},
      {"row 17 still the bottom row", 207, 135, 0, +1},
      {"column 24 is the left column", 191, 60, -1, 0},
      {"below the pad: nothing", 207, 140, 0, 0},
      {"right of the pad: nothing", 263, 60, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(10, 10);
    hb.click(c.px, c.py);
    hb.click(207, 60);  // "Done"
    MOVE();
    EXPECT_EQ(PLAYER[1].X, 10 + c.dx);
    EXPECT_EQ(PLAYER[1].Y, 10 + c.dy);
  }
  // A button held down is one command, however long it is held.
  start(10, 10);
  hb.move(239, 60);
  hb.down(1);
  hb.wait(600);
  hb.up(1);
  keys({"Enter"});
  MOVE();
  EXPECT_EQ(PLAYER[1].X, 11);
  // A right click is no command; the left one after it still steps.
  start(10, 10);
  hb.click(239, 60, 2);
  hb.click(239, 60);
  keys({"Space"});
  MOVE();
  EXPECT_EQ(PLAYER[1].X, 11);
}

// ---- carrying the plan out

// The speaker log of one move: 16 rising tones, a random one per frame of the walk, 16
// falling tones, then silence, every tone 100 ms after the one before.
void expect_move_tones(const std::vector<rf::Tone>& log, size_t walk_frames) {
  ASSERT_EQ(log.size(), 16 + walk_frames + 16 + 1);
  const uint64_t t0 = log[0].t_ms;
  for (size_t i = 0; i + 1 < log.size(); ++i) EXPECT_EQ(log[i].t_ms, t0 + 100 * i) << i;
  EXPECT_EQ(log.back().t_ms, t0 + 100 * (log.size() - 1));
  EXPECT_EQ(log.back().hz, 0);
  for (int L = 0; L <= 15; ++L) EXPECT_EQ(log[L].hz, 10 * L + 110);
  for (size_t j = 0; j < walk_frames; ++j) {
    EXPECT_GE(log[16 + j].hz, 110);
    EXPECT_LE(log[16 + j].hz, 219);
  }
  for (int L = 16; L >= 1; --L) EXPECT_EQ(log[16 + walk_frames + (16 - L)].hz, 10 * L + 110);
}

TEST_F(MoveTest, FinishingAtOnceStillRisesStepsOnTheSpotAndSinks) {
  struct Case {
    const char* what;
    std::function<void(rf::HeadlessBackend&)> finish;
  } cases[] = {
      {"Enter", [](rf::HeadlessBackend& b) { b.key("Enter"); }},
      {"space", [](rf::HeadlessBackend& b) { b.key("Space"); }},
      {"Escape does not cancel", [](rf::HeadlessBackend& b) { b.key("Esc"); }},
      {"the finish button", [](rf::HeadlessBackend& b) { b.click(207, 60); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(10, 10);
    c.finish(hb);
    hb.clear_speaker_log();
    MOVE();
    EXPECT_EQ(PLAYER[1].X, 10);
    EXPECT_EQ(PLAYER[1].Y, 10);
    // Five calls on the tank's own cell: one frame each, 3.7 s from first tone to silence.
    expect_move_tones(hb.speaker_log(), 5);
    EXPECT_EQ(hb.speaker_log().back().t_ms - hb.speaker_log()[0].t_ms, 3700u);
    EXPECT_EQ(PLAYER[1].SEL, 0);
    EXPECT_TRUE(legs_freed());
    EXPECT_EQ(WHICHWIN, 0);
    EXPECT_TRUE(screen() == fresh_field());
    // The shot is spent: the firing sequence fires nothing and takes one walk.
    FIRE();
    EXPECT_EQ(PLAYER[1].OWNS[1], 5);
    EXPECT_EQ(PLAYER[1].OWNS[OPT_MOVE()], 2);
  }
}

TEST_F(MoveTest, FiveStepsTakeRiseWalkAndSinkTime) {
  flat(2);
  WORLD[12][10] = 3;  // a step up and down on the way changes nothing in the timing
  start(10, 10);
  keys({"Right", "Right", "Right", "PgDn", "Up", "Enter"});
  hb.clear_speaker_log();
  MOVE();
  EXPECT_EQ(PLAYER[1].X, 14);
  EXPECT_EQ(PLAYER[1].Y, 10);
  // Eight frames a cell, the diagonal too: rise 1.6 s, five steps of 0.8 s, sink 1.6 s.
  expect_move_tones(hb.speaker_log(), 40);
  const auto& log = hb.speaker_log();
  EXPECT_EQ(log[16].t_ms - log[0].t_ms, 1600u);
  EXPECT_EQ(log[56].t_ms - log[16].t_ms, 4000u);
  EXPECT_EQ(log.back().t_ms - log[56].t_ms, 1600u);
  EXPECT_TRUE(screen() == fresh_field());
}

TEST_F(MoveTest, SoundOffMovesInSilence) {
  SOUND_ON = false;
  start(10, 10);
  keys({"Right", "Enter"});
  const uint64_t before = hb.now();
  MOVE();
  EXPECT_TRUE(hb.speaker_log().empty());
  EXPECT_EQ(PLAYER[1].X, 11);
  EXPECT_GE(hb.now() - before, 1600u + 800 + 400 + 1600);
}

TEST_F(MoveTest, TwoTanksMayEndOnOneCell) {
  start(10, 10, 12, 10);
  keys({"Right", "Right", "Enter"});
  MOVE();
  EXPECT_EQ(PLAYER[1].X, 12);
  EXPECT_EQ(PLAYER[1].Y, 10);
  EXPECT_EQ(PLAYER[2].X, 12);
  EXPECT_EQ(PLAYER[2].Y, 10);
  EXPECT_TRUE(PLAYER[2].ACTIVE);
  EXPECT_TRUE(screen() == fresh_field());
}

TEST_F(MoveTest, ClimbingDrawsTheLaggingHeightAndLeavesNoTrail) {
  // Up one level, then along the plateau. The body's height lags a frame behind its
  // position, so the first frame after the climb is drawn two pixels off where the last
  // one saved its background; everywhere outside the walking tank the landscape must stay
  // as it is without the tank. (Except where it stood: the background saved there
  // predates the polygons drawn after the tank, so the rise leaves that square as it was
  // when the tank was drawn.)
  flat(0);
  for (int x = 11; x <= 19; ++x)
    for (int y = 1; y <= 19; ++y) WORLD[x][y] = 1;
  PLAYER[1].ACTIVE = false;
  PLAYER[2].X = 3;
  PLAYER[2].Y = 3;
  SHOW_FIELD();
  SHOW_MODE();
  const Screen bare = screen();
  PLAYER[1].ACTIVE = true;
  start(10, 10);
  keys({"Right", "Right", "Enter"});
  // Snapshots during the last frame of the climb and the first frames of the next two
  // steps: the rise takes 1.6 s and a step 0.8 s, each frame drawn at the start of its
  // 100 ms.
  Screen during[3];
  hb.call([&] { during[0] = screen(); }, false, 1600 + 700 + 50);
  hb.call([&] { during[1] = screen(); }, false, 100);
  hb.call([&] { during[2] = screen(); }, false, 800);
  MOVE();
  ASSERT_FALSE(during[2].empty());
  const int rx = 168 + FX(10, 10) - 8, ry = 8 + FY(10, 0) - 16;
  struct Body { int cx, cy, tem; } bodies[3] = {
      {8 * 11, 80, 7},      // at (11, 10), its height still 7/8 of the way up
      {8 * 11 + 1, 80, 8},  // one unit on, at the plateau's height
      {8 * 12, 80, 8},      // the third step, on the spot at (12, 10): its only frame
  };
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    const int bx = 168 + SFX(bodies[s].cx, bodies[s].cy) - 8;
    const int by = 8 + SFY(bodies[s].cy, bodies[s].tem) - 32;
    int differ = 0;
    for (int y = 8; y <= 472; ++y)  // the field viewport (the map shows who is active)
      for (int x = 168; x <= 632; ++x) {
        const bool body = x >= bx && x <= bx + 16 && y >= by && y <= by + 31;
        const bool rest = x >= rx && x <= rx + 15 && y >= ry && y <= ry + 15;
        if (!body && !rest && during[s][y * rf::SCREEN_W + x] != bare[y * rf::SCREEN_W + x])
          ++differ;
      }
    EXPECT_EQ(differ, 0);
    // The body and its legs are drawn there, the feet (dark grey in every leg picture)
    // on the rectangle's last rows: the height is the lagging one, not the cell's.
    int drawn = 0, lowest = -1;
    for (int y = by; y <= by + 31; ++y)
      for (int x = bx; x <= bx + 16; ++x)
        if (during[s][y * rf::SCREEN_W + x] != bare[y * rf::SCREEN_W + x]) ++drawn, lowest = y;
    EXPECT_GT(drawn, 40);
    EXPECT_GE(lowest, by + 30);
  }
}

// ---- the pad and the planned path on the screen

// A small hill round (12, 8), each cell at most one level from its neighbours.
void hill() {
  for (int x = 1; x <= 19; ++x)
    for (int y = 1; y <= 19; ++y) {
      const int d = std::abs(x - 12) + std::abs(y - 8);
      WORLD[x][y] = static_cast<uint8_t>(d >= 12 ? 0 : 4 - d / 3);
    }
}

TEST_F(MoveTest, PathIsMendedBeforeEveryLookAtTheInput) {
  // Height 1, and 2 from column 8 on: the path climbs a level along a row, crosses a level
  // polygon diagonally, then runs along a column and a row.
  flat(1);
  for (int x = 8; x <= 19; ++x)
    for (int y = 1; y <= 19; ++y) WORLD[x][y] = 2;
  start(7, 12, 15, 4);
  const Screen before = screen();
  keys({"Right", "PgUp", "Up", "Right"});
  std::vector<Screen> seen;
  hb.call([&] { seen.push_back(screen()); }, true);
  // Enough looks to span a whole pass of the flicker, so some fall between two passes.
  for (int i = 0; i < 72; ++i) hb.call([&] { seen.push_back(screen()); }, true, 1);
  keys({"Enter"});
  MOVE();
  ASSERT_EQ(seen.size(), 73u);
  EXPECT_EQ(PLAYER[1].X, 10);
  EXPECT_EQ(PLAYER[1].Y, 10);
  // The looks between two passes of the flicker: every path point back to the outlines'
  // grey, and the diagonal back to its polygon's colour.
  const int px[] = {7, 8, 9, 9, 10}, py[] = {12, 12, 11, 10, 10};
  const int dx = path_x(8, 12) + 12, dy = path_y(8, 12) - 4;
  const int tx = 168 + FX(7, 12) - 8, ty = 8 + FY(12, REF(7, 12)) - 16;
  int mended = 0;
  for (const Screen& s : seen) {
    bool grey = true;
    for (int i = 0; i < 5; ++i)
      grey &= s[path_y(px[i], py[i]) * rf::SCREEN_W + path_x(px[i], py[i])] == 7;
    if (!grey || s[dy * rf::SCREEN_W + dx] != 2) continue;
    ++mended;
    // Then the field is as it was, but for the pad, the tank's own square (whose picture
    // the path's first point and segment cross) and the pixels right beside the path's
    // points, where the diagonal's mending colour meets the outlines.
    int differ = 0;
    for (int y = 8; y <= 472; ++y)
      for (int x = 168; x <= 632; ++x) {
        const bool pad = x <= 256 && y <= 120;
        const bool tank = x >= tx && x <= tx + 15 && y >= ty && y <= ty + 15;
        bool beside = false;
        for (int i = 0; i < 5; ++i)
          beside |= std::abs(x - path_x(px[i], py[i])) <= 1 && std::abs(y - path_y(px[i], py[i])) <= 1;
        if (!pad && !tank && !beside && s[y * rf::SCREEN_W + x] != before[y * rf::SCREEN_W + x])
          ++differ;
      }
    EXPECT_EQ(differ, 0);
  }
  EXPECT_GE(mended, 1);
}

TEST_F(MoveTest, PadAndFlickeringPathOnTheScreen) {
  hill();
  NUMPLAYERS = 3;
  PLAYER[3].NAME = "Tank 3";
  PLAYER[3].MEN = 100;
  PLAYER[3].ACTIVE = true;
  PLAYER[3].X = 15;
  PLAYER[3].Y = 14;
  start(7, 12, 13, 4);
  SHOW_WHO();
  SHOW_PLAYER();  // the player panel, and the marker on again
  // Path: (7, 12) right (8, 12) right (9, 12) up-right (10, 11) up (10, 10).
  keys({"Right", "Right", "PgUp", "Up"});
  Screen pad;
  std::vector<uint8_t> colours;
  // Settled calls land in the planning loop's polls; 2 ms apart puts them a frame apart.
  hb.call([&] { pad = screen(); }, true);
  for (int i = 0; i < 25; ++i)  // a frame apart: every colour of a pass, each a few frames
    hb.call([&] {
      colours.push_back(pixel(path_x(9, 12) + 12, path_y(9, 12) - 12));
      if (colours.back() == 5) shot("move-pad");  // magenta shows best on this hill
    }, true, 2);
  keys({"Enter"});
  MOVE();
  ASSERT_FALSE(pad.empty());
  auto at = [&](int x, int y) { return pad[y * rf::SCREEN_W + x]; };

  // The window's panel (160, 0)-(256, 120), filled by the nine 32 x 40 buttons.
  for (int bx : {160, 192, 224})
    for (int by : {0, 40, 80}) {
      EXPECT_EQ(at(bx, by), 15) << bx << "," << by;
      EXPECT_EQ(at(bx + 30, by + 38), 7) << bx << "," << by;  // the third line, light grey
    }
  EXPECT_EQ(at(256, 120), 15);
  // Each arrow's red triangle, at a point inside it, in the button's inner area.
  // Each arrow: white at its tip, red inside, in the button's inner area.
  struct Arrow { int bx, by, ix, iy, tx, ty; } arrows[] = {
      {224, 40, 6, 12, 14, 12}, {224, 0, 9, 12, 14, 2}, {192, 0, 8, 15, 8, 2},
      {160, 0, 7, 12, 2, 2},    {160, 40, 10, 12, 2, 12}, {160, 80, 7, 12, 2, 22},
      {192, 80, 8, 9, 8, 22},   {224, 80, 9, 12, 14, 22},
  };
  for (const Arrow& a : arrows) {
    EXPECT_EQ(at(a.bx + 7 + a.ix, a.by + 7 + a.iy), 4) << a.bx << "," << a.by;
    EXPECT_EQ(at(a.bx + 7 + a.tx, a.by + 7 + a.ty), 15) << a.bx << "," << a.by;
  }
  // "Do" and "ne" in red, small, at (0, 4) and (2, 12) of the middle button's inner area.
  SETVIEWPORT(0, 0, 639, 479, true);
  CLEARDEVICE();
  SETTEXTSTYLE(0, 0, 1);
  SETCOLOR(4);
  OUTTEXTXY(199, 51, "Do");
  OUTTEXTXY(201, 59, "ne");
  SETTEXTSTYLE(0, 0, 2);
  int red = 0;
  for (int y = 47; y <= 73; ++y)
    for (int x = 199; x <= 217; ++x) {
      EXPECT_EQ(at(x, y) == 4, pixel(x, y) == 4) << x << "," << y;
      red += pixel(x, y) == 4;
    }
  EXPECT_GT(red, 20);
  // The path in one colour of the flicker at every point and along both kinds of segment.
  const int px[] = {7, 8, 9, 10, 10}, py[] = {12, 12, 12, 11, 10};
  const uint8_t c = at(path_x(px[0], py[0]), path_y(px[0], py[0]));
  EXPECT_LE(c, 7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(at(path_x(px[i], py[i]), path_y(px[i], py[i])), c) << i;
  EXPECT_EQ(at(path_x(8, 12) + 8, path_y(8, 12)), c);       // along a row
  EXPECT_EQ(at(path_x(9, 12) + 12, path_y(9, 12) - 12), c);  // up-right and up a level
  // Successive polls see successive colours of the cycle.
  ASSERT_EQ(colours.size(), 25u);
  int changes = 0;
  for (size_t i = 1; i < colours.size(); ++i) changes += colours[i] != colours[i - 1];
  EXPECT_GE(changes, 5);
  // The walk ends on the planned cell with the field redrawn.
  EXPECT_EQ(PLAYER[1].X, 10);
  EXPECT_EQ(PLAYER[1].Y, 10);
}

}  // namespace
