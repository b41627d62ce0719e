// human_test.cpp -- a human turn driven by queued keys and clicks: aim, limits, selection
// cycles, the mode panel, Escape, the hidden sequence, the quarter turn and the mouse regions.
#include <string>
#include <vector>
#include "human.h"
#include "mouse.h"
#include "settings.h"
#include "turn_fixture.h"

namespace {

class Human : public TurnFixture {
protected:
  void SetUp() override {
    TurnFixture::SetUp();
    WHO = 1;
    draw_game();
  }

  // One turn: the keys (names or characters, one each), then Space if the turn still runs.
  void turn(const std::vector<std::string>& keys, bool fire = true) {
    for (const auto& k : keys) hb.key(k);
    if (fire) hb.key("Space");
    SHOW_PLAYER();
    USER();
  }

  // One turn in which after every key the value read by `probe` is recorded.
  std::vector<int> trace(const std::vector<std::string>& keys, std::function<int()> probe) {
    std::vector<int> seen;
    for (const auto& k : keys) {
      hb.key(k);
      when_waiting([&seen, probe] { seen.push_back(probe()); });
    }
    hb.key("Space");
    SHOW_PLAYER();
    USER();
    return seen;
  }
};

int turn_of_1() { return PLAYER[1].DIR[1]; }

}  // namespace

// A press acts once at once; held on, the action repeats on every pass once the button has
// been down a quarter of a second. The value each button changes is sampled every 5 ms, more
// often than a pass comes round, so every action shows as a change of it.
TEST_F(Human, AClickActsOnceAndAHoldRepeatsAfterAQuarterSecond) {
  struct Case {
    const char* what;
    int col, row;
    int16_t lift;  // room for the lift to move the way its button goes
    std::function<int()> value;
  };
  const Case cases[] = {
      {"next weapon", 17, 38, 45, [] { return int(PLAYER[1].SEL); }},
      {"previous weapon", 17, 43, 45, [] { return int(PLAYER[1].SEL); }},
      {"previous option", 17, 52, 45, [] { return int(PLAYER[1].OPTSEL); }},
      {"next option", 17, 57, 45, [] { return int(PLAYER[1].OPTSEL); }},
      {"map minus", 5, 15, 45, turn_of_1},
      {"map plus", 15, 15, 45, turn_of_1},
      {"turn -1", 14, 18, 45, turn_of_1},
      {"lift +1", 18, 18, 0, [] { return int(PLAYER[1].DIR[2]); }},
      {"turn +1", 14, 24, 45, turn_of_1},
      {"lift -1", 18, 24, 90, [] { return int(PLAYER[1].DIR[2]); }},
      {"power -10", 14, 29, 45, [] { return int(PLAYER[1].POWER); }},
      {"power +10", 18, 29, 45, [] { return int(PLAYER[1].POWER); }},
      {"mode panel", 3, 5, 45, [] { return int(MODE); }},
  };
  for (const Case& c : cases)
    for (const uint32_t held : {100u, 1500u}) {
      SCOPED_TRACE(std::string(c.what) + ", held " + std::to_string(held) + " ms");
      PLAYERREC& p = PLAYER[1];
      p.MEN = 100;
      p.DIR[1] = 180;
      p.DIR[2] = c.lift;
      p.POWER = 500;
      for (int i = 0; i <= NUMWEAPONS; ++i) p.OWNS[i] = 1;
      MODE = 1;
      draw_game();

      uint64_t pressed = 0;
      int last = 0;
      std::vector<uint64_t> acted;  // ms after the press
      hb.move(cell_x(c.col), cell_y(c.row));
      hb.down(1);
      hb.call([&] { pressed = hb.now(); last = c.value(); }, false, 0);
      for (uint32_t t = 5; t <= held + 100; t += 5) {
        hb.call([&] {
          if (c.value() == last) return;
          last = c.value();
          acted.push_back(hb.now() - pressed);
        }, false, 5);
        if (t == held) hb.up(1, 0);
      }
      turn({});

      ASSERT_FALSE(acted.empty());
      EXPECT_LE(acted[0], 10u) << "the press acts at once";
      if (held == 100) {
        EXPECT_EQ(acted.size(), 1u);
        continue;
      }
      ASSERT_GE(acted.size(), 2u);
      EXPECT_GE(acted[1], 250u) << "no repeat within a quarter second";
      EXPECT_LE(acted[1], 250u + 40) << "the first pass after it repeats";
      for (size_t i = 2; i < acted.size(); ++i)
        EXPECT_LE(acted[i] - acted[i - 1], 40u) << "a repeat on every pass";
      EXPECT_GE(acted.size(), 30u);
      EXPECT_LE(acted.back(), held + 10) << "nothing after the release";
    }
}

// Each press starts its own count: presses in quick succession act once each, and a button
// released before the quarter second has not begun to repeat. A button already down when the
// turn begins was pressed for something else: it only counts as held from then on.
TEST_F(Human, EveryPressCountsItsHoldAfresh) {
  PLAYER[1].DIR[1] = 0;
  hb.move(cell_x(14), cell_y(24));  // turn +1
  for (int i = 0; i < 3; ++i) {
    hb.down(1);
    hb.up(1, 200);
    hb.wait(30);
  }
  turn({});
  EXPECT_EQ(PLAYER[1].DIR[1], 3);

  for (const uint32_t held : {200u, 600u}) {
    PLAYER[1].DIR[1] = 0;
    hb.down(1);
    while (!MOUSEPRESSED()) {
    }
    hb.up(1, static_cast<int>(held));
    turn({});  // its start discards the press
    if (held == 200)
      EXPECT_EQ(PLAYER[1].DIR[1], 0);
    else
      EXPECT_GT(PLAYER[1].DIR[1], 5);
  }
}

TEST_F(Human, TurnWrapsBothWays) {
  PLAYER[1].DIR[1] = 359;
  EXPECT_EQ(trace({"Right", "Right", "Left", "Left", "Left"}, turn_of_1),
            (std::vector<int>{360, 1, 0, 359, 358}));
}

TEST_F(Human, LiftAndPowerStopAtTheirLimits) {
  PLAYERREC& p = PLAYER[1];
  p.MEN = 37;
  p.DIR[2] = 89;
  p.POWER = 355;
  turn({"Up", "Up", ">", ">", ">"});
  EXPECT_EQ(p.DIR[2], 90);
  EXPECT_EQ(p.POWER, 370);
  p.DIR[2] = 1;
  p.POWER = 5;
  turn({"Down", "Down", "<"});
  EXPECT_EQ(p.DIR[2], 0);
  EXPECT_EQ(p.POWER, 0);
}

TEST_F(Human, WeaponAndOptionCycles) {
  struct Case {
    std::vector<int> held;  // entries held besides 0
    bool option;
    int start;
    std::vector<std::string> keys;
    std::vector<int> seen;
  };
  const Case cases[] = {
      {{}, false, 0, {"8", "2", "2"}, {0, 0, 0}},
      {{3, 7}, false, 3, {"8", "8", "8", "2", "2"}, {7, 0, 3, 0, 7}},
      {{}, true, 0, {"6", "4"}, {0, 0}},
      {{SHIELD}, true, 0, {"6", "6", "4", "4"}, {SHIELD, 0, SHIELD, 0}},
      {{MOVEMENT, AUTOPILOT}, true, 0, {"6", "6", "6", "4", "4"},
       {MOVEMENT, AUTOPILOT, 0, AUTOPILOT, MOVEMENT}},
  };
  for (const Case& c : cases) {
    PLAYERREC& p = PLAYER[1];
    p.OWNS = {};
    p.OWNS[0] = 1;
    for (int i : c.held) p.OWNS[i] = 2;
    (c.option ? p.OPTSEL : p.SEL) = static_cast<uint8_t>(c.start);
    const auto seen = trace(c.keys, [&c] { return c.option ? PLAYER[1].OPTSEL : PLAYER[1].SEL; });
    EXPECT_EQ(seen, c.seen) << (c.option ? "option" : "weapon") << " from " << c.start;
  }
}

TEST_F(Human, OnlyLowerCaseMCyclesTheModePanel) {
  EXPECT_EQ(trace({"M", "m", "m", "m", "M"}, [] { return int(MODE); }),
            (std::vector<int>{1, 2, 3, 1, 1}));
}

TEST_F(Human, EscapeAnsweredNoGoesOnWithEverythingAsItWas) {
  PLAYER[1].SEL = 1;
  turn({"Esc", "n", "Right"});
  EXPECT_TRUE(PLAYER[1].ACTIVE);
  EXPECT_TRUE(PLAYER[2].ACTIVE);
  EXPECT_EQ(PLAYER[1].SEL, 1);
  EXPECT_EQ(PLAYER[1].DIR[1], 1);  // the turn went on after the question
}

TEST_F(Human, EscapeAnsweredYesEndsTheGameWithoutAShot) {
  struct Case { const char* end_game; uint8_t numgames; bool match_ends; uint8_t game_after; };
  const Case cases[] = {{"n", 5, false, 3}, {"y", 5, true, 6}, {"y", 255, true, 3}};
  for (const Case& c : cases) {
    players(3);
    NUMGAMES = c.numgames;
    GAME = 3;
    MATCH_ENDED = false;
    PLAYER[1].SEL = 1;
    PLAYER[1].OPTSEL = SHIELD;
    turn({"Esc", "y", c.end_game}, false);  // no Space: the answer itself ends the turn
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(PLAYER[i].ACTIVE);
    EXPECT_EQ(PLAYER[1].SEL, 0);
    EXPECT_EQ(PLAYER[1].OPTSEL, 0);
    EXPECT_EQ(MATCH_ENDED, c.match_ends);
    EXPECT_EQ(GAME, c.game_after) << "GAME never wraps past 255";
  }
}

// The hidden command: a plain of height 5 with a 3 x 3 pit of height 0 round every other
// active tank (cut off at the edges).
TEST_F(Human, HiddenSequenceLevelsTheField) {
  struct Case { std::vector<std::string> keys; bool levels; };
  const Case cases[] = {
      {{"p", "l", "a", "i", "n"}, true},
      {{"p", "l", "m", "a", "i", "n"}, false},
      {{"p", "p", "l", "a", "i", "n"}, false},
      {{"p", "l", "a", "i", "x", "n"}, false},
      {{"P", "L", "A", "I", "N"}, false},
  };
  for (const Case& c : cases) {
    players(4);
    flat(2);
    WORLD[7][7] = 4;
    place(1, 10, 10);
    place(2, 12, 10);  // next but one: its pit reaches the shooter's neighbour
    place(3, 19, 19);  // corner
    place(4, 3, 3);
    PLAYER[4].ACTIVE = false;
    CHEATING = 0;
    turn(c.keys);
    MODE = 1;
    const std::string what = c.keys[2] + c.keys[3];
    if (!c.levels) {
      EXPECT_EQ(WORLD[7][7], 4) << what;
      EXPECT_EQ(WORLD[10][10], 2) << what;
      continue;
    }
    for (int x = 1; x <= 19; ++x)
      for (int y = 1; y <= 19; ++y) {
        const bool pit2 = std::abs(x - 12) <= 1 && std::abs(y - 10) <= 1;
        const bool pit3 = x >= 18 && y >= 18;
        EXPECT_EQ(WORLD[x][y], pit2 || pit3 ? 0 : 5) << x << "," << y;
      }
    EXPECT_EQ(CHEATING, 0);
  }
}

TEST_F(Human, HiddenSequenceProgressIsLostOnAnyOtherKeyOrClick) {
  EXPECT_EQ(trace({"p", "l", "a", "i", "Right", "p", "l"}, [] { return int(CHEATING); }),
            (std::vector<int>{1, 2, 3, 4, 0, 1, 2}));
  // Space ended that turn and reset it too; a click outside every button does the same.
  CHEATING = 3;
  hb.click(400, 300);
  when_waiting([] { EXPECT_EQ(CHEATING, 0); });
  turn({});
}

TEST_F(Human, QuarterTurnMovesFieldTanksAimAndWind) {
  players(3);
  for (int x = 1; x <= 19; ++x)
    for (int y = 1; y <= 19; ++y) WORLD[x][y] = static_cast<uint8_t>((x * 7 + y * 3) % 7);
  place(1, 11, 10);
  place(2, 2, 17);
  place(3, 19, 1);
  PLAYER[1].DIR[1] = 0;
  PLAYER[2].DIR[1] = 45;
  PLAYER[3].DIR[1] = 360;
  WIND = 2;
  WINDDX = 2;
  WINDDY = -1;
  const GLOBE before = WORLD;

  turn({"+"});  // anticlockwise: the cell east of the centre comes to the north
  for (int i = 1; i <= 19; ++i)
    for (int j = 1; j <= 19; ++j) ASSERT_EQ(WORLD[i][j], before[20 - j][i]);
  EXPECT_EQ(PLAYER[1].X, 10);
  EXPECT_EQ(PLAYER[1].Y, 9);
  EXPECT_EQ(PLAYER[2].X, 17);
  EXPECT_EQ(PLAYER[2].Y, 18);
  EXPECT_EQ(PLAYER[1].DIR[1], 270);
  EXPECT_EQ(PLAYER[2].DIR[1], 315);
  EXPECT_EQ(PLAYER[3].DIR[1], 270);
  EXPECT_EQ(WINDDX, -1);
  EXPECT_EQ(WINDDY, -2);

  turn({"-"});
  EXPECT_EQ(WORLD, before);
  EXPECT_EQ(PLAYER[1].DIR[1], 360);  // 270 + 90: the same way as 0
  EXPECT_EQ(PLAYER[2].DIR[1], 45);
  EXPECT_EQ(WINDDX, 2);
  EXPECT_EQ(WINDDY, -1);

  for (const char* way : {"+", "-"}) {
    turn({way, way, way, way});
    EXPECT_EQ(WORLD, before) << way;
    EXPECT_EQ(PLAYER[1].X, 11);
    EXPECT_EQ(PLAYER[1].Y, 10);
    EXPECT_EQ(PLAYER[3].X, 19);
    EXPECT_EQ(PLAYER[3].Y, 1);
    EXPECT_EQ(PLAYER[1].DIR[1] % 360, 0) << way;
    EXPECT_EQ(PLAYER[2].DIR[1], 45) << way;
    EXPECT_EQ(PLAYER[3].DIR[1] % 360, 0) << way;
    EXPECT_EQ(WINDDX, 2);
    EXPECT_EQ(WINDDY, -1);
  }
}

// A click on each button does what its key does; on a row two regions share, the character
// action wins over the arrow.
TEST_F(Human, EveryButtonRegionDoesItsAction) {
  struct Case {
    const char* what;
    int col, row;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"next weapon", 17, 38, [] { return PLAYER[1].SEL == 2; }},
      {"previous weapon", 17, 43, [] { return PLAYER[1].SEL == 0; }},
      {"previous option", 17, 52, [] { return PLAYER[1].OPTSEL == AUTOPILOT; }},
      {"next option", 17, 57, [] { return PLAYER[1].OPTSEL == SHIELD; }},
      {"map minus", 5, 15, [] { return PLAYER[1].DIR[1] == 90; }},
      {"map plus", 15, 15, [] { return PLAYER[1].DIR[1] == 270; }},
      {"turn -1", 14, 18, [] { return PLAYER[1].DIR[1] == 359; }},
      {"lift +1", 18, 18, [] { return PLAYER[1].DIR[2] == 11; }},
      {"turn +1", 14, 24, [] { return PLAYER[1].DIR[1] == 1; }},
      {"lift -1", 18, 24, [] { return PLAYER[1].DIR[2] == 9; }},
      {"power -10", 14, 29, [] { return PLAYER[1].POWER == 190; }},
      {"power +10", 18, 29, [] { return PLAYER[1].POWER == 210; }},
      {"mode panel", 3, 5, [] { return MODE == 2; }},
      {"plus over turn -1", 14, 16, [] { return PLAYER[1].DIR[1] == 270; }},
      {"plus over lift +1", 18, 16, [] { return PLAYER[1].DIR[1] == 270; }},
      {"mode over plus", 15, 13, [] { return MODE == 2 && PLAYER[1].DIR[1] == 0; }},
      {"mode over minus", 5, 13, [] { return MODE == 2 && PLAYER[1].DIR[1] == 0; }},
      {"nothing", 40, 30, [] {
         return PLAYER[1].DIR[1] == 0 && PLAYER[1].DIR[2] == 10 && PLAYER[1].POWER == 200 &&
                PLAYER[1].SEL == 1 && PLAYER[1].OPTSEL == 0 && MODE == 1;
       }},
  };
  for (const Case& c : cases) {
    PLAYERREC& p = PLAYER[1];
    p.DIR[1] = 0;
    p.DIR[2] = 10;
    p.POWER = 200;
    p.SEL = 1;
    p.OPTSEL = 0;
    p.OWNS[2] = 1;
    p.OWNS[SHIELD] = 1;
    p.OWNS[AUTOPILOT] = 1;
    MODE = 1;
    draw_game();
    hb.click(cell_x(c.col), cell_y(c.row));
    turn({});
    EXPECT_TRUE(c.done()) << c.what;
  }
}

TEST_F(Human, RightButtonFiresAnywhereAndEnterFiresToo) {
  hb.click(cell_x(14), cell_y(24), 2);  // on turn +1, but the right button only fires
  SHOW_PLAYER();
  USER();
  EXPECT_EQ(PLAYER[1].DIR[1], 0);
  turn({"Right", "Enter"}, false);
  EXPECT_EQ(PLAYER[1].DIR[1], 1);
}

TEST_F(Human, TheTurnOnScreen) {
  PLAYER[1].DIR[1] = 135;
  PLAYER[1].DIR[2] = 50;
  PLAYER[1].POWER = 420;
  SHOW_PLAYER();
  ASSERT_TRUE(shot("human_turn"));
  // The turn marker is drawn over the tank, the panels are framed where the layout says.
  EXPECT_NE(pixel(0, 128), 0);
  EXPECT_NE(pixel(159, 479), 0);
}

// F1 opens the rules menu again after every choice until it is left; a visit to the wind
// entry, even one left with Escape, brings a new wind.
TEST_F(Human, F1RulesMenuUntilLeftWithANewWindAfterTheWindEntry) {
  INIT_MENU_DATA();
  if (MENU[4]->MENOP[1] == EMPTY_ENTRY) GTEST_SKIP() << "the rules menu is not built yet";
  MENU[4]->MENOP[8] = "DONE";
  for (int i = 1; i <= 9; ++i) MENU[i]->TITLEY = 0;
  WIND = 1;
  WINDDX = WINDDY = 7;  // no drawn wind is 7
  MODE = 2;
  SHOW_MODE();
  auto drawn = [] { return WINDDX >= -1 && WINDDX <= 2 && WINDDY >= -1 && WINDDY <= 2; };

  // Options, Wind..., ON; then the options menu comes back and Escape leaves it.
  for (const char* k : {"F1", "Down", "Down", "Enter", "Down", "Enter"}) hb.key(k);
  when_waiting([&] { EXPECT_TRUE(drawn()); EXPECT_EQ(WIND, 2); WINDDX = WINDDY = 7; });
  hb.key("Esc");
  when_waiting([&] { EXPECT_EQ(WINDDX, 7) << "leaving the menu draws no wind"; });
  // Again: Wind..., left with Escape, then DONE.
  for (const char* k : {"F1", "Enter", "Esc"}) hb.key(k);
  when_waiting([&] { EXPECT_TRUE(drawn()); });
  for (const char* k : {"Down", "Down", "Down", "Down", "Down", "Enter"}) hb.key(k);
  turn({"Right"});
  EXPECT_EQ(WIND, 2);
  EXPECT_EQ(PLAYER[1].DIR[1], 1) << "the turn went on after the menu";
}
