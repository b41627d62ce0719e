// computer_test.cpp -- the computer players' victim, weapon, shield and aim, the bearings,
// and the auto-pilot, with and without its victim menu.
#include <map>
#include <set>
#include "computer.h"
#include "shot.h"
#include "turn_fixture.h"

namespace {

class Computer : public TurnFixture {
protected:
  void SetUp() override {
    TurnFixture::SetUp();
    WHO = 1;
  }
  static void fresh_aim(int i = 1) {
    PLAYER[i].DIR[1] = 0;
    PLAYER[i].DIR[2] = 0;
    PLAYER[i].POWER = 200;
  }
};

struct Range {
  int sx, sy, vx, vy;  // shooter and victim cells
  int rise;            // victim's ground above the shooter's, in levels
  int power;           // at 45 degrees, no error
};
// DX is the rounded distance in world units, DY 8 per level.
const Range WORKED[] = {
    {5, 5, 15, 5, 0, 351},   // DX 80
    {5, 5, 15, 5, 1, 370},   // DX 80, DY 8
    {5, 5, 15, 5, -1, 334},  // DX 80, DY -8
    {1, 1, 13, 17, 0, 496},  // DX 160
    {5, 5, 6, 5, 0, 111},    // DX 8
    {5, 5, 10, 5, 2, 320},   // DX 40, DY 16
};

void set_range(const Range& r) {
  WORLD[r.sx][r.sy] = 2;
  WORLD[r.vx][r.vy] = static_cast<uint8_t>(2 + r.rise);
  PLAYER[1].X = static_cast<uint8_t>(r.sx);
  PLAYER[1].Y = static_cast<uint8_t>(r.sy);
  PLAYER[2].X = static_cast<uint8_t>(r.vx);
  PLAYER[2].Y = static_cast<uint8_t>(r.vy);
}

}  // namespace

TEST_F(Computer, BearingsRunClockwiseFromDecreasingY) {
  struct Case { int x, y, tx, ty, bearing; };
  const Case cases[] = {
      {5, 5, 6, 4, 47},   {5, 5, 6, 6, 133},  {5, 5, 4, 6, 227},   {5, 5, 4, 4, 313},
      {1, 1, 18, 18, 135}, {10, 10, 11, 18, 173}, {5, 5, 5, 4, 360}, {5, 5, 5, 6, 180},
      {5, 5, 6, 5, 90},   {5, 5, 4, 5, 270},
  };
  for (const Case& c : cases) {
    place(1, c.x, c.y);
    place(2, c.tx, c.ty);
    EXPECT_EQ(GET_ANGLE_TO(2), c.bearing) << c.x << "," << c.y << " -> " << c.tx << "," << c.ty;
  }
}

// An Ace has no elevation step and no power error: its aim is the formula's own value, and
// the auto-pilot, which always aims exactly at 45 degrees, agrees with it.
TEST_F(Computer, WorkedPowersAtFortyFiveDegrees) {
  for (const Range& r : WORKED) {
    flat(1);
    set_range(r);
    PLAYER[1].NATURE = 5;
    fresh_aim();
    COMPUTER();
    EXPECT_EQ(PLAYER[1].POWER, r.power) << "DX to " << r.vx << "," << r.vy << " rise " << r.rise;
    EXPECT_EQ(PLAYER[1].DIR[2], 45);
    EXPECT_EQ(PLAYER[1].DIR[1], GET_ANGLE_TO(2));

    PLAYER[1].NATURE = 0;
    fresh_aim();
    SET_AUTO_PILOT();
    EXPECT_EQ(PLAYER[1].POWER, r.power) << "auto-pilot to " << r.vx << "," << r.vy;
    EXPECT_EQ(PLAYER[1].DIR[2], 45);
    EXPECT_EQ(PLAYER[1].DIR[1], GET_ANGLE_TO(2));
  }
}

// Each skill's elevations and power errors, over many turns at DX 80 on flat ground: the
// lift is one of the listed ones, every one of them turns up, and the power at 45 degrees
// (351) and at the Moron's steepest, 61.875 degrees (385), is off by one of the listed
// errors, every one of them seen.
TEST_F(Computer, EachSkillHasItsElevationsAndPowerErrors) {
  struct Skill { uint8_t nature; std::set<int> lifts; std::set<int> errors; };
  const Skill skills[] = {
      {1, {45, 50, 56, 61}, {-69, -46, -23, 0, 23, 46, 69, 92}},
      {2, {45, 50, 56}, {-46, -23, 0, 23, 46, 69}},
      {3, {45, 50}, {-23, 0, 23, 46}},
      {4, {45}, {0, 23}},
      {5, {45}, {0}},
  };
  set_range(WORKED[0]);
  for (const Skill& s : skills) {
    PLAYER[1].NATURE = s.nature;
    std::set<int> lifts, errors45, errors61;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
      rf::seed_random(seed);
      fresh_aim();
      COMPUTER();
      const int lift = PLAYER[1].DIR[2];
      lifts.insert(lift);
      if (lift == 45) errors45.insert(PLAYER[1].POWER - 351);
      if (lift == 61) errors61.insert(PLAYER[1].POWER - 385);
    }
    EXPECT_EQ(lifts, s.lifts) << "nature " << int(s.nature);
    EXPECT_EQ(errors45, s.errors) << "nature " << int(s.nature);
    if (s.nature == 1) {
      EXPECT_EQ(errors61, s.errors);
    }
  }
}

// An Ace's shell from (10, 10) on flat ground of height 1, followed from the aim to its end.
// Straight lines and true diagonals are hit. Off those lines the aim misses, and the same
// aim next turn misses the same way: the rounded distance can put the bearing degrees off
// (to (18, 11): 64.5 rounds to 64, the sine is -1, the bearing 91 where 97 is true); each
// velocity component is rounded to a whole number (to (18, 11) the sideways speed is 0);
// the launch point is set 50 units ahead on each axis that moves, so the shell starts up to
// 50 units beside the line to the victim. Beside the line by more than half a cell, it drops
// into the next cell while still above the victim's level and hits the ground there.
TEST_F(Computer, AcesShellHitsOnLinesAndDiagonalsAndMissesBesideThem) {
  struct Case {
    int vx, vy;          // the victim's cell
    int turn, power;     // the aim
    int dx, dy, dz;      // the launch velocity
    int hit, step;       // how and on which step the shell ends: 1 shooter, 2 victim, 3 ground
    int cx, cy;          // the cell it ends in
  };
  const Case cases[] = {
      {18, 10, 90, 314, 18, 0, 18, 2, 33, 18, 10},   // straight along X
      {13, 13, 135, 228, 9, 9, 13, 2, 19, 13, 13},   // a true diagonal
      {14, 12, 117, 235, 12, 6, 13, 2, 20, 14, 12},  // two across, one down
      {11, 11, 133, 130, 5, 5, 7, 1, 1, 10, 10},     // too slow to leave its own tank
      {18, 14, 117, 333, 17, 9, 19, 3, 40, 19, 15},  // 42 units beside the line: one row on
      {18, 11, 91, 314, 18, 0, 18, 3, 38, 19, 10},   // bearing 91: it never leaves row 10
      {16, 11, 102, 274, 15, 3, 15, 3, 32, 17, 12},  // started 50 units down: a row too far
      {12, 17, 164, 298, 5, 16, 17, 3, 36, 13, 18},  // started 50 units right: a column too far
  };
  for (const Case& c : cases) {
    flat(1);
    players(2);
    place(1, 10, 10);
    place(2, c.vx, c.vy);
    for (int i = 1; i <= 2; ++i) PLAYER[i].MEN = 100;
    PLAYER[1].NATURE = 5;
    PLAYER[1].SEL = 1;
    fresh_aim();
    COMPUTER();
    const std::string where = "victim at " + std::to_string(c.vx) + "," + std::to_string(c.vy);
    EXPECT_EQ(PLAYER[1].DIR[1], c.turn) << where;
    EXPECT_EQ(PLAYER[1].DIR[2], 45) << where;
    EXPECT_EQ(PLAYER[1].POWER, c.power) << where;
    SHOTREC shot{};
    SETUP_SHOT(1, shot);
    EXPECT_EQ(shot.DX, c.dx) << where;
    EXPECT_EQ(shot.DY, c.dy) << where;
    EXPECT_EQ(shot.DZ, c.dz) << where;
    int step = 1;
    while (!FIRING_STEP(shot, false) && step < 500) ++step;
    EXPECT_EQ(shot.HIT, c.hit) << where;
    EXPECT_EQ(step, c.step) << where;
    EXPECT_EQ((shot.X + 40) / 80, c.cx) << where;
    EXPECT_EQ((shot.Y + 40) / 80, c.cy) << where;
  }
}

TEST_F(Computer, VictimIsEveryOtherActiveTankAlike) {
  players(3);
  WHO = 2;
  place(2, 10, 10);
  place(1, 10, 5);   // due north: 360
  place(3, 10, 15);  // due south: 180
  PLAYER[2].NATURE = 3;
  std::map<int, int> bearings;
  for (uint32_t seed = 1; seed <= 600; ++seed) {
    rf::seed_random(seed);
    fresh_aim(2);
    COMPUTER();
    ++bearings[PLAYER[2].DIR[1]];
  }
  ASSERT_EQ(bearings.size(), 2u);
  EXPECT_NEAR(bearings[360], 300, 45);
  EXPECT_NEAR(bearings[180], 300, 45);

  PLAYER[3].ACTIVE = false;  // a destroyed tank is never aimed at
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    rf::seed_random(seed);
    fresh_aim(2);
    COMPUTER();
    EXPECT_EQ(PLAYER[2].DIR[1], 360);
  }
}

// The straight shot goes to an Ace on ground no lower than its victim's, at full power
// (500, or ten per man) and pointed at it, but never twice running.
TEST_F(Computer, AceAlternatesTheStraightShot) {
  place(1, 5, 5, 1);
  place(2, 10, 5, 3);  // DX 40, DY 16: 21.8 degrees
  PLAYERREC& p = PLAYER[1];
  p.NATURE = 5;
  p.OWNS[1] = 0;
  p.OWNS[5] = 3;
  p.OWNS[19] = 2;
  p.OWNS[21] = 4;
  const int sel[] = {19, 5, 19, 5};
  for (int turn = 0; turn < 4; ++turn) {
    fresh_aim();
    COMPUTER();
    EXPECT_EQ(p.SEL, sel[turn]) << "turn " << turn;
    EXPECT_EQ(p.DIR[2], sel[turn] == 19 ? 21 : 45);
    if (sel[turn] == 19) {
      EXPECT_EQ(p.POWER, 500);
    }
  }
  p.SEL = 5;
  p.MEN = 30;
  fresh_aim();
  COMPUTER();
  EXPECT_EQ(p.SEL, 19);
  EXPECT_EQ(p.POWER, 300);

  p.SEL = 5;
  WORLD[10][5] = 0;  // the victim below: a shell instead
  COMPUTER();
  EXPECT_EQ(p.SEL, 5);
}

TEST_F(Computer, NobodyElseTakesTheStraightShotsAndTheShieldIsAlwaysTaken) {
  place(1, 5, 5, 1);
  place(2, 10, 5, 3);
  PLAYERREC& p = PLAYER[1];
  for (uint8_t nature = 1; nature <= 5; ++nature) {
    p.NATURE = nature;
    p.OWNS = {};
    p.OWNS[0] = 1;
    p.OWNS[3] = 1;
    p.OWNS[19] = nature == 5 ? 0 : 1;
    p.OWNS[21] = 1;
    p.OWNS[22] = 0;
    p.OPTSEL = MOVEMENT;
    COMPUTER();
    EXPECT_EQ(p.SEL, 3) << "nature " << int(nature);
    EXPECT_EQ(p.OPTSEL, MOVEMENT) << "no shield held: the option stays";

    p.OWNS[3] = 0;
    p.OWNS[19] = 1;
    p.SEL = 19;  // an Ace that just fired it does not fire it again
    p.OWNS[SHIELD] = 1;
    COMPUTER();
    EXPECT_EQ(p.SEL, 0) << "nature " << int(nature);
    EXPECT_EQ(p.OPTSEL, SHIELD);
  }
}

TEST_F(Computer, PowerStaysWithinTheCrew) {
  place(1, 1, 1, 0);
  place(2, 19, 19, 0);
  PLAYER[1].NATURE = 1;
  PLAYER[1].MEN = 20;
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    rf::seed_random(seed);
    fresh_aim();
    COMPUTER();
    EXPECT_LE(PLAYER[1].POWER, 200);
    EXPECT_GE(PLAYER[1].POWER, 0);
  }
}

// A victim above the line of the gun cannot be reached at that elevation; the tank fires
// with everything it has instead of computing a power from an imaginary root.
TEST_F(Computer, VictimTooHighGetsFullPower) {
  place(1, 5, 5, 0);
  place(2, 6, 5, 6);  // DX 8, DY 48
  PLAYER[1].NATURE = 4;
  fresh_aim();
  COMPUTER();
  EXPECT_EQ(PLAYER[1].POWER, 1000);
  PLAYER[1].MEN = 42;
  fresh_aim();
  SET_AUTO_PILOT();
  EXPECT_EQ(PLAYER[1].POWER, 420);
  EXPECT_EQ(PLAYER[1].DIR[2], 45);

  // Exactly on the line of 45 degrees (DX 8, DY 8) the computer's near-zero rule gives the
  // plain range; the auto-pilot, which only catches an exact zero, finds no real power.
  WORLD[6][5] = 1;
  PLAYER[1].MEN = 100;
  fresh_aim();
  COMPUTER();
  EXPECT_EQ(PLAYER[1].POWER, 314);
  fresh_aim();
  SET_AUTO_PILOT();
  EXPECT_GE(PLAYER[1].POWER, 314);
  EXPECT_LE(PLAYER[1].POWER, 1000);
}

TEST_F(Computer, GunTurnsClockwiseOnly) {
  place(1, 10, 19);
  struct Case { int from; int tx, ty; int to; };
  // 5 degrees lies just past north, so from 10 the gun goes round through 360 and 1; due
  // north is 360, never 0.
  const Case cases[] = {{10, 11, 8, 5}, {10, 10, 1, 360}, {0, 10, 1, 360}, {360, 11, 19, 90}};
  for (const Case& c : cases) {
    place(2, c.tx, c.ty);
    ASSERT_EQ(GET_ANGLE_TO(2), c.to);
    PLAYER[1].NATURE = 5;
    PLAYER[1].DIR[1] = static_cast<int16_t>(c.from);
    COMPUTER();
    EXPECT_EQ(PLAYER[1].DIR[1], c.to);
  }
}

TEST_F(Computer, AutoPilotWithTwoTanksLeftAsksNothing) {
  players(6);
  for (int i : {2, 3, 5, 6}) PLAYER[i].ACTIVE = false;
  place(1, 5, 5, 2);
  place(4, 15, 5, 2);
  fresh_aim();
  const uint64_t before = hb.now();
  SET_AUTO_PILOT();  // no input is queued: a menu would wait until the time limit
  EXPECT_LT(hb.now() - before, 1000u);
  EXPECT_EQ(PLAYER[1].DIR[1], 90);
  EXPECT_EQ(PLAYER[1].DIR[2], 45);
  EXPECT_EQ(PLAYER[1].POWER, 351);
}

TEST_F(Computer, AutoPilotMenuListsTheOtherActiveTanks) {
  players(4);
  PLAYER[3].ACTIVE = false;
  place(1, 10, 10, 1);
  place(2, 10, 5, 1);   // 360
  place(4, 10, 15, 1);  // 180
  fresh_aim();
  hb.key("Down");
  hb.key("Enter");
  SET_AUTO_PILOT();
  const MENUREC& m = *MENU[11];
  EXPECT_EQ(m.TITLE, "Select victim:");
  EXPECT_EQ(m.TITLEX, 160);
  EXPECT_EQ(m.TITLEY, 0);
  EXPECT_EQ(m.MENUCHARSIZE, 2);
  EXPECT_EQ(m.MENOP[1], "2 : Tank 2");
  EXPECT_EQ(m.MENOP[2], "4 : Tank 4");
  EXPECT_EQ(m.MENOP[3], EMPTY_ENTRY);
  EXPECT_EQ(PLAYER[1].DIR[1], 180);  // the second entry, player 4
  EXPECT_EQ(PLAYER[1].DIR[2], 45);

  // The highlight starts on the first entry every time; Escape leaves the aim alone.
  PLAYER[1].DIR[1] = 33;
  PLAYER[1].DIR[2] = 12;
  PLAYER[1].POWER = 77;
  hb.key("Esc");
  SET_AUTO_PILOT();
  EXPECT_EQ(MENU[11]->LASTWHERE, 1);
  EXPECT_EQ(PLAYER[1].DIR[1], 33);
  EXPECT_EQ(PLAYER[1].DIR[2], 12);
  EXPECT_EQ(PLAYER[1].POWER, 77);
  hb.key("Enter");
  SET_AUTO_PILOT();
  EXPECT_EQ(PLAYER[1].DIR[1], 360);
}

// The straight shots point at a victim above, lie flat for one below, and fly at full power
// up to 500.
TEST_F(Computer, AutoPilotAimsTheStraightShotsAlong) {
  place(1, 5, 5, 1);
  place(2, 10, 5, 3);  // 21.8 degrees: rounded to 22
  for (uint8_t sel : {19, 21}) {
    PLAYER[1].SEL = sel;
    PLAYER[1].MEN = 100;
    fresh_aim();
    SET_AUTO_PILOT();
    EXPECT_EQ(PLAYER[1].DIR[2], 22);
    EXPECT_EQ(PLAYER[1].POWER, 500);
    PLAYER[1].MEN = 35;
    SET_AUTO_PILOT();
    EXPECT_EQ(PLAYER[1].POWER, 350);
  }
  WORLD[10][5] = 0;
  PLAYER[1].DIR[2] = 30;
  SET_AUTO_PILOT();
  EXPECT_EQ(PLAYER[1].DIR[2], 0);
}
