// fire_test.cpp -- the firing sequences: what is used up, the warheads and their list, the
// order in which projectiles fly together, the redraws and the firing sound.
#include <gtest/gtest.h>

#include "arena.h"
#include "field.h"
#include "fire.h"

namespace rf {
namespace {

class Fire : public Arena {
protected:
  void SetUp() override {
    Arena::SetUp();
    SOUND_ON = true;
    SELFDESTRUCT = false;
    WHO = 1;
    flat(3);
    place(1, 10, 10);
    aim(1, 0, 0, 200);  // a short shot towards the back: lands on its second step
  }

  // The longest stretch without any change of the speaker: only the 500 ms wait of an
  // explosion that redraws the field is that long.
  uint64_t longest_silence() const {
    uint64_t longest = 0;
    const auto& log = hb.speaker_log();
    for (size_t i = 1; i < log.size(); ++i)
      longest = std::max(longest, log[i].t_ms - log[i - 1].t_ms);
    if (!log.empty()) longest = std::max(longest, hb.now() - log.back().t_ms);
    return longest;
  }

  // True when the screen holds a fresh field drawing: redrawing it changes nothing.
  static bool field_is_fresh() {
    const auto before = screen();
    SHOW_FIELD();
    return screen() == before;
  }
};

struct StockCase {
  const char* what;
  uint8_t sel, optsel;
  int16_t weapons, options;  // held before
  bool fires;
  int16_t weapons_after, options_after;
  uint8_t sel_after, optsel_after;
};

TEST_F(Fire, StockUsedUpByOneShot) {
  const StockCase cases[] = {
      {"no weapon, movement", 0, MOVE_OPT, 0, 1, false, 0, 0, 0, 0},
      {"no weapon, shield", 0, SHIELD_OPT, 0, 2, false, 0, 1, 0, SHIELD_OPT},
      {"movement instead of the shot", 1, MOVE_OPT, 5, 2, false, 5, 1, 1, MOVE_OPT},
      {"shield", 1, SHIELD_OPT, 5, 2, true, 4, 1, 1, SHIELD_OPT},
      {"auto-pilot", 1, AUTOPILOT_OPT, 5, 2, true, 4, 2, 1, AUTOPILOT_OPT},
      {"last of each", 1, SHIELD_OPT, 1, 1, true, 0, 0, 0, 0},
      {"no option", 1, 0, 3, 0, true, 2, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hb.clear_speaker_log();
    PLAYERREC& P = PLAYER[1];
    P.SEL = c.sel;
    P.OPTSEL = c.optsel;
    P.OWNS[1] = c.weapons;
    if (c.optsel) P.OWNS[c.optsel] = c.options;
    const auto before = screen();
    const uint64_t t0 = hb.now();
    FIRE();
    EXPECT_EQ(hb.now() > t0, c.fires);
    if (!c.fires) { EXPECT_EQ(screen(), before); }  // not even a redraw
    EXPECT_EQ(P.OWNS[1], c.weapons_after);
    if (c.optsel) { EXPECT_EQ(P.OWNS[c.optsel], c.options_after); }
    EXPECT_EQ(P.SEL, c.sel_after);
    EXPECT_EQ(P.OPTSEL, c.optsel_after);
    EXPECT_EQ(P.OWNS[0], 1);
    flat(3);
    place(1, 10, 10);
  }
}

TEST_F(Fire, OptionWithoutEffectStillSpendsTheWeapon) {
  NUMWEAPONS = 27;
  NUMOPTIONS = 4;
  PLAYER[1].OPTSEL = 27;
  PLAYER[1].OWNS[27] = 1;
  FIRE();
  EXPECT_EQ(PLAYER[1].OWNS[1], 99);
  EXPECT_EQ(PLAYER[1].OWNS[27], 1);
}

TEST_F(Fire, EachStepSoundsTwoTones) {
  aim(1, 0, 45, 500);  // climbs 28 units a step from 280
  FIRE();
  const auto& log = hb.speaker_log();
  ASSERT_GE(log.size(), 6u);
  const std::vector<Tone> first(log.begin(), log.begin() + 6);
  EXPECT_EQ(first,
            (std::vector<Tone>{{0, 110}, {20, 256}, {40, 0}, {40, 110}, {60, 261}, {80, 0}}));
  // One explosion that redraws the field after its wait.
  EXPECT_GE(longest_silence(), 500u);
  EXPECT_TRUE(field_is_fresh());
}

TEST_F(Fire, SplittingShellRedrawsOnceAfterItsLastWarhead) {
  place(1, 4, 10);
  aim(1, 90, 60, 300);
  PLAYER[1].SEL = 12;
  PLAYER[1].OWNS[12] = 1;
  FIRE();
  EXPECT_LT(longest_silence(), 500u);  // no explosion waited to redraw
  // The warheads' steps: 110 Hz before and 200 Hz after each.
  const auto t = tones();
  EXPECT_GE(std::count(t.begin(), t.end(), 200), 8 * 20);
  EXPECT_TRUE(field_is_fresh());
  int lowered = 0;
  for (int x = 1; x <= 19; ++x)
    for (int y = 1; y <= 19; ++y) lowered += WORLD[x][y] < 3;
  EXPECT_GE(lowered, 8);  // the warheads' craters
  EXPECT_EQ(PLAYER[1].SEL, 0);
}

TEST_F(Fire, WarheadRing) {
  SHOTLISTARR list{};
  list[1] = shell(12, 800, 800, 600, 3, -2, 5);
  list[1].SHOOTER = 4;
  list[2] = shell(11, 400, 400, 600, 0, 0, 5);
  uint8_t count = 2;
  SETUP_MIRV(1, list, count);
  ASSERT_EQ(count, 10);
  // Eight warheads, 45 degrees apart, the last one along +X, all on the parent's speed.
  const int16_t dx[] = {10, 3, -4, -7, -4, 3, 10, 13};
  const int16_t dy[] = {5, 8, 5, -2, -9, -12, -9, -2};
  for (int j = 0; j < 8; ++j) {
    const SHOTREC& e = list[3 + j];
    SCOPED_TRACE(j + 1);
    EXPECT_EQ(e.DX, dx[j]);
    EXPECT_EQ(e.DY, dy[j]);
    EXPECT_EQ(e.DZ, 0);
    EXPECT_EQ(e.X, 800);
    EXPECT_EQ(e._Z, 600);
    EXPECT_EQ(e.WHAT, 2);
    EXPECT_EQ(e.SHOOTER, 4);
    EXPECT_EQ(e.HOW, 0);
  }
  SETUP_MIRV(2, list, count);
  EXPECT_EQ(count, 15);
  EXPECT_EQ(list[15].DX, 10);
  list[1].WHAT = 20;
  SETUP_MIRV(1, list, count);
  EXPECT_EQ(list[16].WHAT, 5);
  list[1].WHAT = 23;
  SETUP_MIRV(1, list, count);
  EXPECT_EQ(list[24].WHAT, 6);
  list[1].WHAT = 10;
  SETUP_MIRV(1, list, count);
  EXPECT_EQ(count, 31 + 3);
}

TEST_F(Fire, WarheadsBeyondTheListAreDropped) {
  SHOTLISTARR list{};
  list[1] = shell(12, 800, 800, 600, 0, 0, 5);
  uint8_t count = 75;
  SETUP_MIRV(1, list, count);
  EXPECT_EQ(count, 80);
  EXPECT_EQ(list[80].WHAT, 2);
  SETUP_MIRV(1, list, count);
  EXPECT_EQ(count, 80);
}

TEST_F(Fire, AllAtOnceStepsTheShotsInPlayerOrder) {
  // Three straight shots reach tank 4 on the same step; the first in the list destroys it.
  flat(0);
  E_TANKS = false;
  NUMPLAYERS = 4;
  place(1, 10, 6);
  place(2, 15, 10);
  place(3, 6, 10);
  place(4, 10, 10);
  PLAYER[4].MEN = 10;
  PLAYER[4].SEL = 0;
  aim(1, 180, 0, 125);
  aim(2, 270, 0, 175);
  aim(3, 90, 0, 125);
  for (uint8_t i = 1; i <= 3; ++i) PLAYER[i].SEL = 19, PLAYER[i].OWNS[19] = 2;
  FIRE_ALL();
  // A pass: 110 Hz before and 220 Hz after each step; silence and 20 ms at its end.
  const auto t = tones();
  ASSERT_GE(t.size(), 11u);
  EXPECT_EQ(std::vector<uint16_t>(t.begin(), t.begin() + 11),
            (std::vector<uint16_t>{110, 220, 0, 110, 220, 0, 110, 0, 220, 0, 110}));
  EXPECT_EQ(hb.speaker_log()[7].t_ms, 0u);
  EXPECT_EQ(hb.speaker_log()[8].t_ms, 20u);
  EXPECT_FALSE(PLAYER[4].ACTIVE);
  EXPECT_EQ(PLAYER[1].SCORE, 200 + 5000);
  // The later shells fly on through the wreck; one of them reaches tank 3 further on.
  EXPECT_EQ(PLAYER[2].SCORE, 200);
  EXPECT_EQ(PLAYER[3].SCORE, 0);
  EXPECT_EQ(PLAYER[3].MEN, 80);
  for (uint8_t i = 1; i <= 3; ++i) EXPECT_EQ(PLAYER[i].OWNS[19], 1);
  EXPECT_EQ(PLAYER[4].OWNS[1], 100);
  EXPECT_LT(longest_silence(), 500u);  // no explosion redraws on its own
  EXPECT_TRUE(field_is_fresh());
}

TEST_F(Fire, AllAtOnceAMoverFiresAndKeepsItsWeapon) {
  PLAYER[1].OPTSEL = MOVE_OPT;
  PLAYER[1].OWNS[MOVE_OPT] = 1;
  PLAYER[1].SEL = 22;
  PLAYER[1].OWNS[22] = 1;
  PLAYER[2].SEL = 0;
  FIRE_ALL();
  EXPECT_EQ(WORLD[5][17], 1);  // the leveller went off
  EXPECT_EQ(PLAYER[1].OWNS[22], 1);
  EXPECT_EQ(PLAYER[1].SEL, 22);
  EXPECT_EQ(PLAYER[1].OWNS[MOVE_OPT], 0);
  EXPECT_EQ(PLAYER[1].OPTSEL, 0);
}

TEST_F(Fire, AllAtOnceWithNobodyArmed) {
  PLAYER[1].SEL = 0;
  PLAYER[1].OPTSEL = SHIELD_OPT;
  PLAYER[1].OWNS[SHIELD_OPT] = 1;
  PLAYER[2].SEL = 0;
  PLAYER[2].OPTSEL = MOVE_OPT;
  PLAYER[2].OWNS[MOVE_OPT] = 1;
  PLAYER[3].SEL = 1;  // armed, but not in this game
  const auto before = screen();
  FIRE_ALL();
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(hb.now(), 0u);
  EXPECT_EQ(PLAYER[1].OWNS[SHIELD_OPT], 1);
  EXPECT_EQ(PLAYER[2].OWNS[MOVE_OPT], 1);
  EXPECT_EQ(PLAYER[3].OWNS[1], 100);
}

TEST_F(Fire, AllAtOnceADestroyedTanksShotFliesOnAndIsCredited) {
  flat(0);
  NUMPLAYERS = 3;
  place(1, 2, 10);
  place(2, 2, 12);
  place(3, 6, 10);
  PLAYER[3].SEL = 0;
  aim(1, 90, 0, 125);  // at tank 3, 23 steps away
  aim(2, 0, 0, 125);   // at tank 1, 8 steps away
  PLAYER[1].SEL = PLAYER[2].SEL = 19;
  PLAYER[1].OWNS[19] = PLAYER[2].OWNS[19] = 1;
  FIRE_ALL();
  EXPECT_FALSE(PLAYER[1].ACTIVE);
  EXPECT_FALSE(PLAYER[3].ACTIVE);
  EXPECT_EQ(PLAYER[1].SCORE, 400 + 2000 + 5000);
  EXPECT_EQ(PLAYER[2].SCORE, 400 + 2000 + 5000);
}

TEST_F(Fire, AllAtOnceNeverWritesPastTheList) {
  // Ten splitting shells fired level burst in the first pass, before any warhead lands: the
  // tenth finds room for seven of its eight warheads.
  flat(0);
  NUMPLAYERS = 10;
  SELFDESTRUCT = false;
  E_TANKS = false;
  const uint8_t cells[10][2] = {{2, 2}, {8, 2}, {14, 2}, {2, 8}, {8, 8},
                                {14, 8}, {2, 14}, {8, 14}, {14, 14}, {18, 19}};
  for (uint8_t i = 1; i <= 10; ++i) {
    place(i, cells[i - 1][0], cells[i - 1][1]);
    aim(i, 90, 0, 400);
    PLAYER[i].SEL = 12;
    PLAYER[i].OWNS[12] = 3;
  }
  SOUND_ON = false;
  FIRE_ALL();
  for (uint8_t i = 1; i <= 10; ++i) {
    EXPECT_TRUE(PLAYER[i].ACTIVE);
    EXPECT_EQ(PLAYER[i].OWNS[12], 2);
  }
  // Ten bursts of 100 ms, 79 warhead explosions of 200 ms, two passes of 20 ms.
  EXPECT_EQ(hb.now(), 10u * 100 + 79u * 200 + 2u * 20);
}

}  // namespace
}  // namespace rf
