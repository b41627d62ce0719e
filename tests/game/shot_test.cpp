// shot_test.cpp -- launch, the walls, the tank and ground tests and the flight rules of each
// kind of weapon, stepped one projectile at a time.
#include <gtest/gtest.h>

#include "arena.h"
#include "shot.h"

namespace rf {
namespace {

using Shot = Arena;

struct LaunchCase {
  int16_t turn, lift, power;
  int16_t dx, dy, dz, x, y, z;
};

// Tank on cell (10, 10) of flat ground of height 3: its level starts at 80 * 4 = 320.
TEST_F(Shot, LaunchRoundsEachComponentAndOffsetsFastShots) {
  const LaunchCase cases[] = {
      {0, 90, 200, 0, 0, 16, 800, 800, 330},      // straight up: no sideways speed at all
      {90, 0, 100, 8, 0, 0, 800, 800, 330},       // slow: starts in its own cell
      {90, 0, 1000, 80, 0, 0, 850, 800, 280},     // fast along +X: 50 ahead, 40 lower
      {45, 0, 500, 28, -28, 0, 850, 750, 280},    // both axes fast
      {200, 30, 625, -15, 41, 25, 750, 850, 280}, // rounding each product on its own
      {0, 45, 1000, 0, -57, 57, 800, 750, 280},   // no offset on the axis without speed
      {270, 0, 250, -20, 0, 0, 750, 800, 280},
      {360, 0, 125, 0, -10, 0, 800, 750, 280},    // 360 aims like 0
  };
  flat(3);
  place(1, 10, 10);
  PLAYER[1].SEL = 4;
  PLAYER[1].OPTSEL = SHIELD_OPT;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "turn " << c.turn << " lift " << c.lift
                                    << " power " << c.power);
    aim(1, c.turn, c.lift, c.power);
    SHOTREC s{};
    s.HIT = 9;
    s.DIS = 9;
    SETUP_SHOT(1, s);
    EXPECT_EQ(s.DX, c.dx);
    EXPECT_EQ(s.DY, c.dy);
    EXPECT_EQ(s.DZ, c.dz);
    EXPECT_EQ(s.X, c.x);
    EXPECT_EQ(s.Y, c.y);
    EXPECT_EQ(s.Z, c.z);
    EXPECT_EQ(s._X, c.x);
    EXPECT_EQ(s._Y, c.y);
    EXPECT_EQ(s._Z, c.z);
    EXPECT_EQ(s.WHAT, 4);
    EXPECT_EQ(s.HOW, SHIELD_OPT);
    EXPECT_EQ(s.SHOOTER, 1);
    EXPECT_EQ(s.HIT, 0);
    EXPECT_EQ(s.DIS, 0);
  }
}

TEST_F(Shot, StraightUpComesBackOnTheShooter) {
  flat(3);
  place(1, 10, 10);
  SELFDESTRUCT = false;
  for (int16_t power : {200, 500}) {
    SCOPED_TRACE(power);
    aim(1, 0, 90, power);
    SHOTREC s{};
    SETUP_SHOT(1, s);
    const int steps = fly(s);
    // Below 30 units a step it is still at the tank's level after its first move.
    if (power == 200) { EXPECT_EQ(steps, 1); }
    if (power == 500) { EXPECT_GT(steps, 70); }
    EXPECT_EQ(s.HIT, 1);
    EXPECT_EQ(s.X, 800);
    EXPECT_EQ(s.Y, 800);
    EXPECT_EQ(PLAYER[1].MEN, 100);
  }
}

TEST_F(Shot, SlowShotStrikesItsShooterOnTheFirstMove) {
  flat(3);
  place(1, 10, 10);
  aim(1, 90, 0, 100);
  SHOTREC s{};
  SETUP_SHOT(1, s);
  EXPECT_EQ(MOVESHOT(s.X, s.Y, s.Z, s.DX, s.DY, s.DZ), 1);
}

struct WallCase {
  uint8_t walls;
  int16_t x, dx, x_after, dx_after;
};

TEST_F(Shot, WallRules) {
  const WallCase cases[] = {
      {1, 9, -10, -1, -10},      // no walls: the shot leaves
      {1, 1590, 10, 1600, 10},
      {3, 9, -10, 1520, -10},    // wraps to the centre of the last cell
      {3, 10, -10, 0, -10},      // but not from 0 itself
      {3, 1590, 10, 0, 10},      // and from beyond it to cell 0, outside the field
      {3, 1589, 10, 1599, 10},
      {3, 1510, 10, 1520, 10},
      {2, 5, -10, -5, 10},       // bounce: reversed, left where it is
      {2, 10, -10, 0, 10},
      {2, 11, -10, 1, -10},
      {2, 1510, 10, 1520, -10},
      {2, 1509, 10, 1519, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "walls " << int(c.walls) << " x " << c.x << " dx " << c.dx);
    WALLS = c.walls;
    // The same rule on each axis.
    for (bool along_x : {true, false}) {
      int16_t x = along_x ? c.x : 800, y = along_x ? 800 : c.x, z = 4000;
      int16_t dx = along_x ? c.dx : 0, dy = along_x ? 0 : c.dx, dz = 0;
      EXPECT_EQ(MOVESHOT(x, y, z, dx, dy, dz), 0);
      EXPECT_EQ(along_x ? x : y, c.x_after);
      EXPECT_EQ(along_x ? dx : dy, c.dx_after);
      EXPECT_EQ(along_x ? y : x, 800);
    }
  }
}

TEST_F(Shot, BounceReversesOnEveryMoveThatEndsOutside) {
  WALLS = 2;
  int16_t x = -15, y = 800, z = 4000, dx = -10, dy = 0, dz = 0;
  const int16_t expect[][2] = {{-25, 10}, {-15, -10}, {-25, 10}};
  for (const auto& e : expect) {
    MOVESHOT(x, y, z, dx, dy, dz);
    EXPECT_EQ(x, e[0]);
    EXPECT_EQ(dx, e[1]);
  }
}

struct HitCase {
  int16_t x, y, z;
  uint8_t hit;
};

TEST_F(Shot, TankAndGroundTests) {
  flat(3);
  NUMPLAYERS = 3;
  place(1, 10, 10);
  place(2, 2, 2);
  place(3, 18, 18);
  const HitCase cases[] = {
      {800, 800, 400, 0},   // one level above the tank: passes over
      {800, 800, 360, 0},
      {800, 800, 359, 1},   // the tank's own level
      {800, 800, 320, 1},
      {800, 800, 279, 4},   // the column itself: ground, although a tank stands there
      {800, 800, 0, 4},
      {759, 800, 320, 0},   // the neighbouring cell at the same level: nothing there
      {760, 800, 320, 1},
      {839, 839, 320, 1},
      {840, 800, 320, 0},
      {759, 800, 279, 4},
      {-500, 800, 39, 4},   // outside the field the ground is at height 0
      {-500, 800, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
    int16_t x = c.x, y = c.y, z = c.z, dx = 0, dy = 0, dz = 0;
    EXPECT_EQ(MOVESHOT(x, y, z, dx, dy, dz), c.hit);
  }
}

TEST_F(Shot, SharedCellReportsTheHigherNumberAndIgnoresTheDestroyed) {
  NUMPLAYERS = 3;
  place(1, 10, 10);
  place(3, 10, 10);
  int16_t x = 800, y = 800, z = 80, d = 0;
  EXPECT_EQ(MOVESHOT(x, y, z, d, d, d), 3);
  PLAYER[3].ACTIVE = false;
  EXPECT_EQ(MOVESHOT(x, y, z, d, d, d), 1);
  PLAYER[1].ACTIVE = false;
  EXPECT_EQ(MOVESHOT(x, y, z, d, d, d), 0);
}

TEST_F(Shot, SingleBouncerTurnsUpOnceThenExplodes) {
  flat(3);
  SHOTREC s = shell(6, 800, 800, 300, 0, 0, -20);
  EXPECT_FALSE(FIRING_STEP(s, false));  // still above the ground
  EXPECT_EQ(s.DIS, 0);
  EXPECT_FALSE(FIRING_STEP(s, false));  // lands, and bounces
  EXPECT_EQ(s.HIT, 0);
  EXPECT_EQ(s.DIS, 1);
  EXPECT_EQ(s.DZ, 22);
  EXPECT_EQ(WORLD[10][10], 3);
  const int more = fly(s);
  EXPECT_GT(more, 30);
  EXPECT_EQ(s.HIT, 3);
  EXPECT_EQ(WORLD[10][10], 2);
}

TEST_F(Shot, BuriedBouncerSpendsABounceOnEveryStep) {
  for (uint8_t w = 6; w <= 9; ++w) {
    SCOPED_TRACE(int(w));
    flat(3);
    SHOTREC s = shell(w, 800, 800, 100, 0, 0, -1);
    EXPECT_EQ(fly(s), w - 5 + 1);
    EXPECT_EQ(s.DIS, w - 5);
  }
}

TEST_F(Shot, BurstingWeaponsFiredLevelBurstOnTheirFirstStep) {
  SELFDESTRUCT = false;
  place(1, 10, 10);
  aim(1, 90, 0, 400);
  for (uint8_t w : {10, 11, 12, 20, 23, 1}) {
    SCOPED_TRACE(int(w));
    PLAYER[1].SEL = w;
    PLAYER[1].OWNS[w] = 1;  // a tank fires only what it holds
    SHOTREC s{};
    SETUP_SHOT(1, s);
    const bool done = FIRING_STEP(s, false);
    EXPECT_EQ(done, w != 1);
    if (done) { EXPECT_EQ(s.HIT, 3); }
  }
}

TEST_F(Shot, StraightWeaponsEndOnTheir51stStepWhateverTheWind) {
  WIND = 2;
  WINDDX = 2;
  WINDDY = -1;
  place(1, 2, 10);
  aim(1, 90, 0, 125);
  for (uint8_t w : {19, 21}) {
    SCOPED_TRACE(int(w));
    PLAYER[1].SEL = w;
    PLAYER[1].OWNS[w] = 1;  // a tank fires only what it holds
    SHOTREC s{};
    SETUP_SHOT(1, s);
    EXPECT_EQ(fly(s), 51);
    EXPECT_EQ(s.X, 210 + 51 * 10);
    EXPECT_EQ(s.Y, 800);
    EXPECT_EQ(s.Z, 40);
    EXPECT_EQ(s.HIT, 3);
  }
  // An ordinary shell drifts with the wind and falls.
  PLAYER[1].SEL = 1;
  SHOTREC s{};
  SETUP_SHOT(1, s);
  EXPECT_EQ(fly(s), 2);
  EXPECT_EQ(s.X, 210 + 10 + 12);
}

TEST_F(Shot, PiercingWeaponStrikesEveryTankItPassesAndFliesOn) {
  E_TANKS = false;
  E_GROUND = false;
  place(1, 2, 10);
  place(2, 6, 10);
  aim(1, 90, 0, 125);
  PLAYER[1].SEL = 21;
  PLAYER[1].OWNS[21] = 1;
  SHOTREC s{};
  SETUP_SHOT(1, s);
  // It is in the other tank's cell from step 23 to step 30.
  for (int n = 1; n <= 22; ++n) ASSERT_FALSE(FIRING_STEP(s, false));
  EXPECT_EQ(PLAYER[2].MEN, 100);
  for (int n = 1; n <= 4; ++n) {
    ASSERT_FALSE(FIRING_STEP(s, false));
    EXPECT_EQ(PLAYER[2].MEN, 100 - 20 * n);
  }
  EXPECT_FALSE(FIRING_STEP(s, false));
  EXPECT_FALSE(PLAYER[2].ACTIVE);
  EXPECT_EQ(fly(s), 51 - 27);
  EXPECT_EQ(PLAYER[1].SCORE, 5 * 200 + 5000);

  // The plain straight weapon stops at the first tank.
  place(2, 6, 10);
  PLAYER[1].SEL = 19;
  PLAYER[1].OWNS[19] = 1;
  SETUP_SHOT(1, s);
  EXPECT_EQ(fly(s), 23);
  EXPECT_EQ(s.HIT, 2);
}

TEST_F(Shot, ExpiresAfter500StepsWithoutAHit) {
  SHOTREC s = shell(1, 800, 800, 3000, 0, 0, 20);
  s.DIS = 498;
  EXPECT_FALSE(FIRING_STEP(s, false));
  EXPECT_TRUE(FIRING_STEP(s, false));
  EXPECT_EQ(s.DIS, 500);
  EXPECT_EQ(s.HIT, 3);
  EXPECT_EQ(s.Z, 3000 + 20 + 19);
}

TEST_F(Shot, InertRecordNeverMoves) {
  SHOTREC s = shell(0, 800, 800, 100, 10, 10, -30);
  const auto before = screen();
  for (int n = 0; n < 10; ++n) EXPECT_FALSE(FIRING_STEP(s, true));
  EXPECT_EQ(s.X, 800);
  EXPECT_EQ(s.Z, 100);
  EXPECT_EQ(s.DZ, -30);
  EXPECT_EQ(s.DIS, 0);
  EXPECT_EQ(screen(), before);
}

struct WallFlight {
  uint8_t what;
  int16_t z, dz;
  uint8_t walls;
  int steps;
  int16_t x_end;
};

// Row 10 of flat ground of height 0, fired from x = 1400 towards the right-hand wall at 20
// units a step: a straight shot, a bursting shell and a bouncer against each wall rule, and a
// shell dropped from high up.
TEST_F(Shot, EachKindOfFlightAgainstEachWall) {
  const WallFlight cases[] = {
      {19, 400, 0, 1, 51, 2420}, {19, 400, 0, 2, 51, 620}, {19, 400, 0, 3, 51, 820},
      {10, 400, 10, 1, 11, 1620}, {10, 400, 10, 2, 11, 1420}, {10, 400, 10, 3, 11, 20},
      {6, 100, 0, 1, 37, 2140}, {6, 100, 0, 2, 37, 900}, {6, 100, 0, 3, 37, 540},
      {1, 32000, -79, 3, 400, 1400},  // from high up: the fall speeds up to 80 a step, no further
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << int(c.what) << " walls " << int(c.walls));
    WALLS = c.walls;
    SHOTREC s = shell(c.what, 1400, 800, c.z, 20, 0, c.dz);
    EXPECT_EQ(fly(s), c.steps);
    EXPECT_EQ(s.X, c.x_end);
    EXPECT_EQ(s.Y, 800);
    EXPECT_EQ(s.HIT, 3);
  }
}

struct ImpactCase {
  uint8_t what;
  uint64_t ms;      // animation, the wait before a redraw, a destroyed tank's explosion
  int damage;       // to the tank on the neighbouring cell
  uint8_t centre;   // height of the impact cell afterwards
};

// A shell of each weapon meeting flat ground of height 3 on cell (10, 10), with a tank on
// (11, 10), the ground rule off and the tank rule on, in the single-tank sequence.
TEST_F(Shot, ImpactByWeapon) {
  const ImpactCase cases[] = {
      {1, 100 + 500, 20, 3},         {2, 200 + 500, 40, 3},  {3, 300 + 500, 60, 3},
      {4, 330 + 500, 80, 3},         {5, 410 + 500 + 170, 100, 3},
      {10, 100, 20, 3},              {11, 100, 20, 3},       {12, 100, 20, 3},
      {23, 100, 20, 3},              {20, 410 + 170, 100, 3},
      {13, 400 + 500, 40, 1},        {14, 600 + 500, 60, 1}, {15, 800 + 500, 80, 1},
      {16, 500, 0, 5},               {17, 500, 0, 6},        {18, 500, 0, 6},
      {19, 100 + 500, 20, 3},        {21, 100 + 500, 20, 3},
      {22, 0, 0, 1},                 {24, 0, 0, 3},
  };
  E_GROUND = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.what));
    flat(3);
    place(2, 11, 10);
    SHOTREC s = shell(c.what, 800, 800, 250, 0, 0, 0);
    const uint64_t t0 = hb.now();
    EXPECT_TRUE(FIRING_STEP(s, true));
    EXPECT_EQ(hb.now() - t0, c.ms);
    EXPECT_EQ(100 - PLAYER[2].MEN, std::min(100, c.damage));
    EXPECT_EQ(WORLD[10][10], c.centre);
  }
}

}  // namespace
}  // namespace rf
