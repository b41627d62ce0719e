// views_test.cpp -- pictures of the ballistics on the game's own field and pictures: a shell
// in flight, the two explosions, a crater and a mound, saved under build/shots/ to look at.
#include <gtest/gtest.h>

#include "arena.h"
#include "damage.h"
#include "explode.h"
#include "field.h"
#include "fire.h"
#include "init.h"
#include "panels.h"

namespace rf {
namespace {

class Views : public Arena {
protected:
  void SetUp() override {
    Arena::SetUp();
    set_data_dir(RF_BINARY_DIR);
    INIT_WEAPONS();
    // A valley between two ridges.
    for (int x = 1; x <= 19; ++x)
      for (int y = 1; y <= 19; ++y)
        WORLD[x][y] = static_cast<uint8_t>(std::min(6, 1 + std::abs(x - 10) / 2 + (y < 5)));
    NUMPLAYERS = 3;
    place(1, 4, 12);
    place(2, 15, 8);
    place(3, 10, 15);
    WHO = 1;
    SETVIEWPORT(0, 0, 639, 479, true);
    CLEARDEVICE();
    SETTEXTSTYLE(0, 0, 2);
    SHOW_FIELD();
    SHOW_MODE();
    INIT_PLAYER();
    SHOW_PLAYER();
    SHOW_WHO();
    SHOW_WHO();
  }

  // World position of a cell's surface centre.
  static int16_t wx(int x) { return static_cast<int16_t>(8 * x); }
};

TEST_F(Views, ShellInFlight) {
  aim(1, 80, 50, 450);
  PLAYER[1].SEL = 19;  // the straight flier leaves its white trail
  PLAYER[1].OWNS[19] = 1;
  int white = 0;
  hb.call([&] {
    white = count_colour(15, 168, 8, 632, 472);
    EXPECT_TRUE(shot("shell_in_flight"));
  }, false, 30 * 40 + 10);
  FIRE();
  EXPECT_GT(white, 60);  // the trail and the marker
}

TEST_F(Views, ArcingShell) {
  aim(1, 75, 55, 500);
  int white = 0;
  hb.call([&] {
    white = count_colour(15, 168, 8, 632, 472);
    EXPECT_TRUE(shot("arcing_shell"));
  }, false, 45 * 40 + 10);
  FIRE();
  EXPECT_GT(white, 4);  // the marker, high over the valley
}

TEST_F(Views, StarExplosion) {
  bool seen = false;
  hb.call([&] {
    seen = count_colour(0, 168 + 150, 8 + 150, 168 + 290, 8 + 250) < 141 * 101;
    EXPECT_TRUE(shot("star_explosion"));
  }, false, 250);
  STAR_EXPLOSION(wx(10), wx(10), 8 * 3, 4);
  EXPECT_TRUE(seen);
}

TEST_F(Views, CircleExplosion) {
  CIRCLE_EXPLOSION(wx(10), wx(10), 8 * 3, 5);
  EXPECT_TRUE(shot("circle_explosion"));
  EXPECT_GT(count_colour(4), 100);
  EXPECT_GT(count_colour(12), 100);
}

TEST_F(Views, Crater) {
  EXPLODEAT(wx(10), wx(10), 8 * 1, 1, 3, 8, true, false, false);  // the widest digger
  SHOW_FIELD();
  EXPECT_TRUE(shot("crater"));
  EXPECT_EQ(WORLD[10][10], 0);
}

TEST_F(Views, Mound) {
  FILLIN(wx(10), wx(10), 8 * 1, 6);
  EXPECT_TRUE(shot("mound"));
  EXPECT_EQ(WORLD[10][10], 6);
}

TEST_F(Views, SelfHitFigureMatchesThePanel) {
  HURT(1, 1, 30);
  std::vector<uint8_t> box;
  for (int y = 143; y <= 239; ++y)
    for (int x = 7; x <= 151; ++x) box.push_back(pixel(x, y));
  SHOW_PLAYER();
  std::vector<uint8_t> fresh;
  for (int y = 143; y <= 239; ++y)
    for (int x = 7; x <= 151; ++x) fresh.push_back(pixel(x, y));
  EXPECT_EQ(box, fresh);
}

TEST_F(Views, WarheadsInFlight) {
  aim(1, 80, 60, 300);
  PLAYER[1].SEL = 12;
  PLAYER[1].OWNS[12] = 1;
  int white = 0;
  // The parent bursts on its 22nd step; its warheads then fall for about 20 passes.
  hb.call([&] {
    white = count_colour(15, 168, 8, 632, 472);
    EXPECT_TRUE(shot("warheads_in_flight"));
  }, false, 22 * 40 + 100 + 12 * 20);
  FIRE();
  EXPECT_GT(white, 8 * 6);  // eight markers
}

}  // namespace
}  // namespace rf
