// terrain_test.cpp -- the smoothing pass, and the start of a game: landscape, tank places,
// the per-game reset, the wind and the first screen.
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include "dos.h"
#include "draw.h"
#include "field.h"
#include "globals.h"
#include "graph.h"
#include "match_fixture.h"
#include "images.h"
#include "init.h"
#include "panels.h"
#include "terrain.h"

namespace {

using TerrainTest = rf::MatchFixture;

TEST_F(TerrainTest, SmoothingPassGivesTheWorkedValues) {
  // A peak on the flat base, away from the border: its value after one pass and its
  // neighbours'. Every cell is computed from the heights before the pass.
  struct Case { uint8_t peak, centre, around; } cases[] = {{27, 6, 3}, {4, 2, 1}, {1, 1, 1}};
  for (const Case& c : cases) {
    fill(WORLD, 1);
    WORLD[10][10] = c.peak;
    AVER(WORLD);
    for (int x = 1; x <= 19; ++x)
      for (int y = 1; y <= 19; ++y) {
        const bool centre = x == 10 && y == 10;
        const bool near = std::abs(x - 10) <= 1 && std::abs(y - 10) <= 1;
        ASSERT_EQ(WORLD[x][y], centre ? c.centre : near ? c.around : 1)
            << "peak " << int(c.peak) << " at " << x << "," << y;
      }
  }
  // A uniform height is pulled down at the border and more so in the corners:
  // Round(7.6 h / 10) and Round(6 h / 10).
  fill(WORLD, 6);
  AVER(WORLD);
  EXPECT_EQ(WORLD[10][10], 6);
  EXPECT_EQ(WORLD[1][10], 5);
  EXPECT_EQ(WORLD[10][19], 5);
  EXPECT_EQ(WORLD[1][1], 4);
  EXPECT_EQ(WORLD[19][19], 4);
}

TEST_F(TerrainTest, SmoothingReadsTheWorldAndWritesTheGridItIsGiven) {
  fill(WORLD, 1);
  WORLD[5][5] = 27;
  GLOBE out;
  fill(out, 9);
  AVER(out);
  EXPECT_EQ(WORLD[5][5], 27);
  EXPECT_EQ(out[5][5], 6);
  EXPECT_EQ(out[5][6], 3);
  EXPECT_EQ(out[1][1], 1);
}

TEST_F(TerrainTest, EveryGameHasHeightsInRangeAndTanksOnDistinctCellsOffTheLastRowAndColumn) {
  NUMPLAYERS = 10;
  bool hills = false;
  for (uint8_t terrain = 1; terrain <= 4; ++terrain)
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      TERRAIN = terrain;
      // Leftovers of a previous game that the start of a game must reset.
      for (int i = 1; i <= 10; ++i) {
        PLAYERREC& p = PLAYER[i];
        p.DIR[1] = 123; p.DIR[2] = 45; p.POWER = 7; p.SEL = 3; p.OPTSEL = 2;
        p.ACTIVE = false; p.MEN = 5; p.WINS = 2; p.SCORE = 777; p.NAME = "T" + std::to_string(i);
        p.NATURE = 2; p.OWNS[4] = 9;
      }
      WHO = 4;
      WINDDX = 2;
      rf::seed_random(seed);
      INIT_GAME();
      for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y) {
          ASSERT_LE(WORLD[x][y], 6) << "terrain " << int(terrain) << " seed " << seed;
          if (terrain == 1) {
            ASSERT_EQ(WORLD[x][y], 1);
          }
          hills = hills || WORLD[x][y] > 1;
        }
      std::set<std::pair<int, int>> cells;
      for (int i = 1; i <= 10; ++i) {
        const PLAYERREC& p = PLAYER[i];
        ASSERT_GE(p.X, 1);
        ASSERT_LE(p.X, 18) << "seed " << seed;
        ASSERT_GE(p.Y, 1);
        ASSERT_LE(p.Y, 18) << "seed " << seed;
        ASSERT_TRUE(cells.insert({p.X, p.Y}).second) << "two tanks on " << int(p.X) << "," << int(p.Y);
        EXPECT_EQ(p.DIR[1], 0);
        EXPECT_EQ(p.DIR[2], 0);
        EXPECT_EQ(p.POWER, 200);
        EXPECT_EQ(p.SEL, 1);
        EXPECT_EQ(p.OPTSEL, 0);
        EXPECT_TRUE(p.ACTIVE);
        EXPECT_EQ(p.MEN, 100);
        // What a match carries from game to game.
        EXPECT_EQ(p.WINS, 2);
        EXPECT_EQ(p.SCORE, 777);
        EXPECT_EQ(p.NAME, "T" + std::to_string(i));
        EXPECT_EQ(p.NATURE, 2);
        EXPECT_EQ(p.OWNS[4], 9);
      }
      EXPECT_EQ(WHO, 1);
      EXPECT_EQ(WINDDX, 0);  // the wind is off
      EXPECT_EQ(WINDDY, 0);
    }
  EXPECT_TRUE(hills);
}

TEST_F(TerrainTest, LandscapeFollowsTheDrawsValueRowColumnThenTanksThenWind) {
  TERRAIN = 4;
  NUMPLAYERS = 10;
  WIND = 2;
  const uint32_t seed = 2024;

  // The same draws, replayed: 60 peaks, two passes of the filter rounded as reals, the
  // tanks' cells (redrawn when taken), then the wind.
  rf::seed_random(seed);
  int g[21][21] = {};
  for (int x = 1; x <= 19; ++x)
    for (int y = 1; y <= 19; ++y) g[x][y] = 1;
  for (int k = 0; k < 60; ++k) {
    const int v = RANDOM(20) + 8;
    const int y = RANDOM(18) + 1;
    const int x = RANDOM(18) + 1;
    g[x][y] = v;
  }
  for (int pass = 0; pass < 2; ++pass) {
    int t[21][21] = {};
    for (int i = 1; i <= 19; ++i)
      for (int j = 1; j <= 19; ++j) {
        int s = 0;
        for (int di = -1; di <= 1; ++di)
          for (int dj = -1; dj <= 1; ++dj) s += g[i + di][j + dj];
        t[i][j] = std::min(6, static_cast<int>(std::lround((8.0 * s + 28.0 * g[i][j]) / 100.0)));
      }
    for (int i = 1; i <= 19; ++i)
      for (int j = 1; j <= 19; ++j) g[i][j] = t[i][j];
  }
  std::pair<int, int> tank[11];
  for (int i = 1; i <= 10; ++i) {
    bool taken;
    do {
      tank[i].first = RANDOM(18) + 1;
      tank[i].second = RANDOM(18) + 1;
      taken = false;
      for (int j = 1; j < i; ++j) taken = taken || tank[j] == tank[i];
    } while (taken);
  }
  const int wdx = 2 - RANDOM(4), wdy = 2 - RANDOM(4);

  rf::seed_random(seed);
  INIT_GAME();
  for (int x = 1; x <= 19; ++x)
    for (int y = 1; y <= 19; ++y) ASSERT_EQ(WORLD[x][y], g[x][y]) << x << "," << y;
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(PLAYER[i].X, tank[i].first) << i;
    EXPECT_EQ(PLAYER[i].Y, tank[i].second) << i;
  }
  EXPECT_EQ(WINDDX, wdx);
  EXPECT_EQ(WINDDY, wdy);
}

TEST_F(TerrainTest, RandomWindWaitsForTheFirstTurn) {
  WIND = 3;
  WINDDX = 2;
  WINDDY = -1;
  INIT_GAME();
  EXPECT_EQ(WINDDX, 0);
  EXPECT_EQ(WINDDY, 0);
}

TEST_F(TerrainTest, FirstScreenShowsTheGamesWindOnTheCompass) {
  MODE = 2;
  WIND = 2;
  TERRAIN = 3;
  rf::seed_random(7);
  INIT_GAME();
  // The field frame, the mode panel and the player panel are all there.
  EXPECT_EQ(pixel(160, 0), 15);
  EXPECT_EQ(pixel(0, 0), 15);
  EXPECT_EQ(pixel(0, 128), 15);
  EXPECT_EQ(pixel(120, 280), 15);
  // The wind numbers in cyan at (56, 104) and (104, 104) of the mode panel's inner area.
  auto cyan = [](int x0, int y0) {
    std::vector<bool> m;
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = x0; x < x0 + 16; ++x) m.push_back(pixel(x, y) == 3);
    return m;
  };
  const auto dx = cyan(7 + 56, 7 + 104), dy = cyan(7 + 104, 7 + 104);
  const std::string sdx = std::to_string(WINDDX), sdy = std::to_string(WINDDY);
  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.X1, 168);
  EXPECT_EQ(vp.Y1, 8);
  SETVIEWPORT(0, 0, 639, 479, true);
  CLEARDEVICE();
  SETTEXTSTYLE(0, 0, 1);
  SETCOLOR(3);
  OUTTEXTXY(0, 0, sdx);
  OUTTEXTXY(0, 8, sdy);
  EXPECT_EQ(dx, cyan(0, 0)) << sdx;
  EXPECT_EQ(dy, cyan(0, 8)) << sdy;
}

TEST_F(TerrainTest, FirstScreenOfEveryTerrainAndMode) {
  // The game's own catalogue and pictures when the build has made them, so the pictures
  // under build/shots show what a player sees; hand-made ones otherwise.
  rf::set_data_dir(RF_BINARY_DIR);
  if (rf::file_found(rf::data_path("pix.dat")) && rf::file_found(rf::data_path("data.dat"))) {
    INIT_WEAPONS();
  } else {
    TANKBLANK = block(0);
    for (int i = 1; i <= 10; ++i) PLAYER[i].PICT = block(static_cast<uint8_t>(8 + i % 8));
    NUMWEAPONS = 3;
    NUMOPTIONS = 2;
    const char* names[] = {"Nothing", "Pea Shooter", "Walker", "Bubble Shield"};
    for (int i = 0; i <= 3; ++i) {
      WEAPON[i].IDENT = names[i];
      WEAPON[i].ICON = block(static_cast<uint8_t>(2 + i), 33, 17);
      WEAPON[i].ICH = static_cast<uint8_t>(i);
    }
  }
  marker();
  NUMPLAYERS = 6;
  for (int i = 1; i <= 10; ++i) {
    PLAYER[i].NAME = "Tank " + std::to_string(i);
    PLAYER[i].OWNS[1] = 100;
  }
  WIND = 2;
  const char* terrain_name[] = {"", "flat", "bumpy", "rocky", "hellish"};
  for (uint8_t terrain = 1; terrain <= 4; ++terrain)
    for (uint8_t mode = 1; mode <= 3; ++mode) {
      TERRAIN = terrain;
      MODE = mode;
      rf::seed_random(100 + terrain);
      SETCOLOR(15);
      INIT_GAME();
      SHOW_PLAYER();
      // Whatever the mode, the frames meet where the layout puts them.
      EXPECT_EQ(pixel(0, 0), 15);
      EXPECT_EQ(pixel(160, 127), 15);
      EXPECT_EQ(pixel(160, 479), 15);
      EXPECT_EQ(pixel(639, 479), 15);
      EXPECT_EQ(pixel(637, 477), 7);
      EXPECT_EQ(pixel(8, 280), 15);
      EXPECT_EQ(pixel(8, 392), 15);
      shot(std::string("first-screen-") + terrain_name[terrain] + "-mode" + std::to_string(mode));
    }
}

}  // namespace
