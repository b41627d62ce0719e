// invariants_test.cpp -- the checker of the match state's rules: every rule it knows is
// caught by name, the states the game's own rules allow pass, and a broken rule stops a
// checked build.
#include <functional>

#include "arena.h"
#include "explode.h"
#include "invariants.h"
#include "windows.h"

namespace {

class Invariants : public rf::Arena {};

TEST_F(Invariants, AFreshBattlefieldKeepsEveryRule) {
  EXPECT_EQ(rf::broken_invariant(), std::nullopt);
}

TEST_F(Invariants, EachBrokenRuleIsNamed) {
  struct Case {
    const char* says;
    std::function<void()> breaks;
  } cases[] = {
      {"height 7 at 19, 1", [] { WORLD[19][1] = 7; }},
      {"tank 2 MEN 101", [] { PLAYER[2].MEN = 101; }},
      {"tank 1 is active with MEN 0", [] { PLAYER[1].MEN = 0, PLAYER[1].POWER = 0; }},
      {"tank 2 is out of the game with MEN 40", [] { PLAYER[2].ACTIVE = false, PLAYER[2].MEN = 40; }},
      {"tank 1 POWER 1001 outside 0..1000", [] { PLAYER[1].POWER = 1001; }},
      {"tank 1 POWER 301 outside 0..300", [] { PLAYER[1].MEN = 30, PLAYER[1].POWER = 301; }},
      {"tank 1 POWER -1", [] { PLAYER[1].POWER = -1; }},
      {"tank 1 DIR[1] 361", [] { PLAYER[1].DIR[1] = 361; }},
      {"tank 1 DIR[1] -1", [] { PLAYER[1].DIR[1] = -1; }},
      {"tank 2 DIR[2] 91", [] { PLAYER[2].DIR[2] = 91; }},
      {"tank 1 SEL 24 is no weapon (1..23)", [] { PLAYER[1].SEL = 24, PLAYER[1].OWNS[24] = 1; }},
      {"tank 1 SEL 5 is not held", [] { PLAYER[1].SEL = 5; }},
      {"tank 1 OPTSEL 3 is no option (24..26)", [] { PLAYER[1].OPTSEL = 3, PLAYER[1].OWNS[3] = 1; }},
      {"tank 1 OPTSEL 27 is no option", [] { PLAYER[1].OPTSEL = 27; }},
      {"tank 2 OPTSEL 24 is not held", [] { PLAYER[2].OPTSEL = rf::MOVE_OPT; }},
      {"tank 1 OWNS[4] is negative", [] { PLAYER[1].OWNS[4] = -1; }},
      {"tank 2 stands off the grid at 20, 5", [] { PLAYER[2].X = 20, PLAYER[2].Y = 5; }},
      {"window stack at depth 1", [] { WINOP(100, 100, 200, 150); }},
      {"NUMPLAYERS 11", [] { NUMPLAYERS = 11; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    SetUp();
    c.breaks();
    const auto b = rf::broken_invariant();
    ASSERT_TRUE(b.has_value());
    EXPECT_NE(b->find(c.says), std::string::npos) << *b;
    while (WHICHWIN > 0) WINCL();
    TearDown();
  }
}

// States that look wrong but that the game's own rules produce.
TEST_F(Invariants, StatesTheGameProducesPass) {
  struct Case {
    const char* what;
    std::function<void()> sets;
  } cases[] = {
      {"a destroyed tank", [] { PLAYER[2].ACTIVE = false, PLAYER[2].MEN = 0, PLAYER[2].POWER = 0; }},
      {"a game ended by hand: every tank out, crews alive",
       [] { PLAYER[1].ACTIVE = PLAYER[2].ACTIVE = false; }},
      {"the first weapon selected with its stock spent", [] { PLAYER[1].OWNS[1] = 0; }},
      {"the last shield taken by a hit while selected", [] { PLAYER[1].OPTSEL = rf::SHIELD_OPT; }},
      {"no weapon and no option", [] { PLAYER[1].SEL = 0, PLAYER[1].OPTSEL = 0; }},
      {"turn 360 and lift 90 at full power",
       [] { PLAYER[1].DIR[1] = 360, PLAYER[1].DIR[2] = 90, PLAYER[1].POWER = 1000; }},
      {"a mountain of 6 everywhere", [] { flat(6); }},
      {"tanks beyond NUMPLAYERS are not looked at", [] { PLAYER[5].MEN = 200, PLAYER[5].SEL = 99; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.sets();
    EXPECT_EQ(rf::broken_invariant(), std::nullopt);
    TearDown();
  }
}

#ifdef RF_CHECKED
TEST_F(Invariants, ABrokenRuleStopsACheckedBuildWithItsName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PLAYER[2].DIR[2] = 95;
  EXPECT_DEATH(rf::check_invariants("after a turn"),
               "ridgefire: invariant broken after a turn: tank 2 DIR\\[2\\] 95 outside 0..90");
  PLAYER[2].DIR[2] = 45;
  rf::check_invariants("after a turn");  // all rules kept: nothing happens
}

// The explosion checks what it leaves: a blast that breaks a rule is caught at once.
TEST_F(Invariants, AnExplosionChecksTheStateItLeaves) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPLODEAT(80, 80, 8, 1, 3, 2, true, true, false);  // a fair blast leaves every rule kept
  PLAYER[2].MEN = 0;  // a crew lost outside the damage rules: still active
  EXPECT_DEATH(EXPLODEAT(80, 80, 8, 1, 3, 2, true, true, false),
               "after an explosion: tank 2 is active with MEN 0");
}
#endif

}  // namespace
