// match_test.cpp -- the turn loop (who starts, who is skipped, who wins), the score table and
// its wait, the exit text, the speaker switch and the random wind.
#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include "computer.h"
#include "noise.h"
#include "turn_fixture.h"
#include "wind.h"
#include "windows.h"

namespace {

class Match : public TurnFixture {
protected:
  void SetUp() override {
    TurnFixture::SetUp();
    for (int i = 1; i <= 10; ++i) PLAYER[i].SEL = 0;  // turns fire nothing
    draw_game();
  }

  std::vector<int> turns;

  // The next n human turns: each records whose turn it is and fires; `after` runs in the
  // k-th turn (counted from 0) before the shot.
  void human_turns(int n, std::map<int, std::function<void()>> after = {}) {
    for (int k = 0; k < n; ++k) {
      when_waiting([this, k, after] {
        turns.push_back(WHO);
        if (auto it = after.find(k); it != after.end()) it->second();
      });
      hb.key("Space");
    }
  }

  // What destruction leaves of a tank: out of the game, no crew, no power.
  static void destroy(int i) {
    PLAYER[i].ACTIVE = false;
    PLAYER[i].MEN = 0;
    PLAYER[i].POWER = 0;
  }

  static void everyone_out() {
    for (int i = 1; i <= NUMPLAYERS; ++i) PLAYER[i].ACTIVE = false;
  }

  // Seeds the random source so that a game fired one at a time starts with player 1.
  static void player_one_starts() {
    for (uint32_t seed = 1;; ++seed) {
      rf::seed_random(seed);
      if (RANDOM(static_cast<uint16_t>(NUMPLAYERS + 1)) <= 1) {
        rf::seed_random(seed);
        return;
      }
    }
  }

  static void reset_tanks() {
    for (int i = 1; i <= NUMPLAYERS; ++i) ready(i);
  }
};

// The line of player i on the score table is in this colour.
const uint16_t SCORE_COLOUR[11] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 14};

}  // namespace

// Player 1 also takes the draw of 0: with two tanks it starts two games in three. When
// player 2 starts, the first round is its turn alone and player 1 comes next.
TEST_F(Match, OneAtATimeTheStartingPlayerIsDrawnWithPlayerOneTwice) {
  int first_one = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    reset_tanks();
    turns.clear();
    rf::seed_random(seed);
    human_turns(3, {{2, everyone_out}});
    MAIN_GAME();
    ASSERT_EQ(turns.size(), 3u);
    if (turns[0] == 1) {
      ++first_one;
      EXPECT_EQ(turns, (std::vector<int>{1, 2, 1}));
    } else {
      EXPECT_EQ(turns, (std::vector<int>{2, 1, 2}));
    }
  }
  EXPECT_NEAR(first_one, 200, 30);
}

TEST_F(Match, AllAtOnceEveryGameStartsWithPlayerOne) {
  ALL_FIRE_AT_ONCE = true;
  players(4);
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    reset_tanks();
    turns.clear();
    rf::seed_random(seed);
    human_turns(5, {{4, everyone_out}});
    MAIN_GAME();
    EXPECT_EQ(turns, (std::vector<int>{1, 2, 3, 4, 1}));
  }
}

TEST_F(Match, ATankDestroyedDuringARoundHasNoFurtherTurn) {
  ALL_FIRE_AT_ONCE = true;  // player 1 starts
  players(3);
  human_turns(4, {{0, [] { destroy(2); }}, {3, everyone_out}});
  MAIN_GAME();
  EXPECT_EQ(turns, (std::vector<int>{1, 3, 1, 3}));
}

// The last tank standing gets one win, 5000 points and 5000 dollars, and the game ends in
// the round that left it alone: nobody has another turn.
TEST_F(Match, TheSurvivorIsCreditedOnce) {
  ALL_FIRE_AT_ONCE = true;
  players(3);
  PLAYER[1].WINS = 7;
  PLAYER[1].CASH = 100;
  PLAYER[1].SCORE = -50;
  PLAYER[2].WINS = 2;
  PLAYER[2].CASH = 40;
  human_turns(1, {{0, [] { destroy(2); destroy(3); }}});
  MAIN_GAME();
  EXPECT_EQ(turns, (std::vector<int>{1}));
  EXPECT_EQ(PLAYER[1].WINS, 8);
  EXPECT_EQ(PLAYER[1].CASH, 5100);
  EXPECT_EQ(PLAYER[1].SCORE, 4950);
  EXPECT_EQ(PLAYER[2].WINS, 2);
  EXPECT_EQ(PLAYER[2].CASH, 40);
  EXPECT_EQ(PLAYER[3].SCORE, 0);

  // Near the top of the 32-bit range the bonus stops at the largest amount.
  reset_tanks();
  PLAYER[1].CASH = INT32_MAX - 10;
  human_turns(1, {{0, [] { destroy(2); destroy(3); }}});
  MAIN_GAME();
  EXPECT_EQ(PLAYER[1].CASH, INT32_MAX);
}

TEST_F(Match, AGameGivenUpCreditsNobody) {
  players(3);
  PLAYER[1].SEL = 1;
  hb.key("Esc");
  hb.key("y");
  hb.key("n");
  MAIN_GAME();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FALSE(PLAYER[i].ACTIVE);
    EXPECT_EQ(PLAYER[i].WINS, 0);
    EXPECT_EQ(PLAYER[i].CASH, 0);
    EXPECT_EQ(PLAYER[i].SCORE, 0);
  }
  EXPECT_FALSE(MATCH_ENDED);
}

// With no human left, Escape typed during a shot stops the game after that turn; yes to the
// second question ends the match too. Keys for the questions arrive while they wait.
TEST_F(Match, EscapeStopsAGameOfComputers) {
  for (const char* end_match : {"n", "y"}) {
    reset_tanks();
    MATCH_ENDED = false;
    GAME = 1;
    for (int i = 1; i <= 2; ++i) {
      PLAYER[i].NATURE = 3;
      PLAYER[i].OWNS[1] = 100;
      PLAYER[i].WINS = 0;
    }
    place(1, 3, 3);
    place(2, 17, 17);
    hb.call([] { rf::input::key({27, 1}); }, false, 300);  // in the middle of the first shot
    hb.key("y");
    hb.key(end_match);
    MAIN_GAME();
    EXPECT_EQ(hb.pending(), 0u);
    EXPECT_FALSE(PLAYER[1].ACTIVE);
    EXPECT_FALSE(PLAYER[2].ACTIVE);
    EXPECT_EQ(PLAYER[1].WINS + PLAYER[2].WINS, 0);
    EXPECT_EQ(MATCH_ENDED, end_match[0] == 'y');
    draw_game();
  }
}

TEST_F(Match, ScoreTableWaitsFiftySecondsForComputersUnlessAKeyOrButton) {
  PLAYER[1].NATURE = 2;
  PLAYER[2].NATURE = 5;
  // The wait is timed by the time of day, also when it passes midnight.
  constexpr uint32_t DAY = 24 * 60 * 60 * 100;
  for (uint32_t start : {DAY / 2, DAY - 20 * 100}) {  // noon, and 20 s before midnight
    SCOPED_TRACE(start);
    hb.set_day_origin(static_cast<uint32_t>((start + DAY - hb.now() / 10 % DAY) % DAY));
    hb.set_time_limit(hb.now() + 120000);  // a wait that does not end stops here
    const uint64_t t0 = hb.now();
    EXPECT_NO_THROW(END_GAME());
    EXPECT_NEAR(static_cast<double>(hb.now() - t0), 50000, 30);
    EXPECT_FALSE(KEYPRESSED());
    hb.set_time_limit(0);
  }

  hb.wait(10000);
  hb.key("x");
  uint64_t t0 = hb.now();
  END_GAME();
  EXPECT_NEAR(static_cast<double>(hb.now() - t0), 10020, 40);
  ASSERT_TRUE(KEYPRESSED());  // the key stays for whoever reads next
  EXPECT_EQ(READKEY(), 'x');

  hb.wait(5000);
  hb.down(1);
  hb.up(1, 100);
  t0 = hb.now();
  END_GAME();
  EXPECT_NEAR(static_cast<double>(hb.now() - t0), 5020, 40);
}

TEST_F(Match, ScoreTableWaitsForAKeyWithAnyHuman) {
  PLAYER[1].NATURE = 3;
  PLAYER[2].NATURE = 0;
  PLAYER[2].ACTIVE = false;  // a human destroyed in the game still counts
  hb.wait(80000);
  hb.key("x");
  const uint64_t t0 = hb.now();
  END_GAME();
  EXPECT_GT(hb.now() - t0, 80000u);
  EXPECT_FALSE(KEYPRESSED());  // the key was the answer
}

// Names at column 0, wins at column 11 and score at column 14 of the panel's text, one line
// for each player under the heading, in the player's colour.
TEST_F(Match, ScoreTableColumnsAndColours) {
  for (uint8_t n : {3, 10}) {
    players(n);
    for (int i = 1; i <= n; ++i) {
      PLAYER[i].NATURE = 1;
      PLAYER[i].WINS = static_cast<uint8_t>(i % 10);
      PLAYER[i].SCORE = 1000 * i;
    }
    PLAYER[2].NAME = "Ace 2";
    hb.key("x", 10);
    END_GAME();
    if (n == 3) {
      ASSERT_TRUE(shot("score_table"));
    }

    const int left = 128 + 7, top = 240 - 8 * n + 7;  // the panel's text area
    auto colours_in = [](int x1, int x2, int y1, int y2) {
      std::set<int> c;
      for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) c.insert(pixel(x, y));
      return c;
    };
    // Heading: "Wins" from column 10, "Score" from column 15, white; nothing before.
    EXPECT_EQ(colours_in(left, left + 10 * 16 - 1, top, top + 15), (std::set<int>{0}));
    EXPECT_TRUE(colours_in(left + 160, left + 14 * 16 - 1, top, top + 15).count(15));
    EXPECT_TRUE(colours_in(left + 15 * 16, left + 20 * 16 - 1, top, top + 15).count(15));
    for (int i = 1; i <= n; ++i) {
      const int y1 = top + 16 * i, y2 = y1 + 15;
      const std::set<int> ink = {0, SCORE_COLOUR[i]};
      const int name_end = left + 16 * static_cast<int>(PLAYER[i].NAME.size());
      EXPECT_EQ(colours_in(left, name_end - 1, y1, y2), ink) << "name of " << i;
      EXPECT_EQ(colours_in(name_end, left + 11 * 16 - 1, y1, y2), (std::set<int>{0})) << i;
      EXPECT_EQ(colours_in(left + 11 * 16, left + 12 * 16 - 1, y1, y2), ink) << "wins of " << i;
      EXPECT_EQ(colours_in(left + 12 * 16, left + 14 * 16 - 1, y1, y2), (std::set<int>{0})) << i;
      const int digits = static_cast<int>(std::to_string(PLAYER[i].SCORE).size());
      EXPECT_EQ(colours_in(left + 14 * 16, left + (14 + digits) * 16 - 1, y1, y2), ink)
          << "score of " << i;
    }
    // Under the table's panel the whole screen is light grey diagonal lines on black.
    EXPECT_EQ(colours_in(0, 120, 0, 479), (std::set<int>{0, 7}));
    EXPECT_EQ(colours_in(520, 639, 0, 479), (std::set<int>{0, 7}));
    // One pixel of line in every eight of a row, one column further along on the next row.
    std::set<int> at;
    for (int y = 0; y < 8; ++y) {
      int count = 0;
      for (int x = 0; x < 8; ++x)
        if (pixel(x, y) == 7) {
          ++count;
          at.insert(x);
        }
      EXPECT_EQ(count, 1) << "row " << y;
    }
    EXPECT_EQ(at.size(), 8u);
  }
}

TEST_F(Match, DoneLeavesGraphicsAndPrintsTheTitleLine) {
  rf::set_numlock(true);
  WEAPON[3].ICON = GET_IMAGE(0, 0, 7, 7);
  ERASER = GET_IMAGE(0, 0, 144, 16);
  testing::internal::CaptureStdout();
  DONE();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.substr(0, out.find('\n')), "RIDGEFIRE ver. 1.3");
  EXPECT_GT(std::count(out.begin(), out.end(), '\n'), 1);
  EXPECT_FALSE(rf::numlock());
  EXPECT_EQ(WEAPON[3].ICON, nullptr);
  EXPECT_EQ(ERASER, nullptr);
  INIT_MENUS();  // for the fixture's own clean-up
}

TEST_F(Match, NoiseIsSilentWithSoundOff) {
  SOUND(440);
  hb.clear_speaker_log();
  SOUND_ON = false;
  NOISE(0);
  NOISE(880);
  EXPECT_TRUE(hb.speaker_log().empty());
  EXPECT_EQ(hb.tone(), 440);

  SOUND_ON = true;
  NOISE(500);
  EXPECT_EQ(hb.tone(), 500);
  NOISE(-3);
  EXPECT_EQ(hb.tone(), 0);
  ASSERT_EQ(hb.speaker_log().size(), 2u);
}

TEST_F(Match, WindComponentsAreEachMinusOneToTwo) {
  std::map<int, int> dx, dy;
  for (int k = 0; k < 4000; ++k) {
    DO_WIND();
    ++dx[WINDDX];
    ++dy[WINDDY];
  }
  for (auto* m : {&dx, &dy}) {
    ASSERT_EQ(m->size(), 4u);
    for (int v = -1; v <= 2; ++v) EXPECT_NEAR((*m)[v], 1000, 120) << v;
  }
}

// A match is NUMGAMES games (at least one); ending it early stops it after the current game,
// also with 255 games, where GAME cannot hold NUMGAMES + 1.
TEST_F(Match, TheMatchPlaysItsGamesOrEndsEarly) {
  struct Case { uint8_t numgames; bool give_up; uint8_t games_played; };
  const Case cases[] = {{0, false, 1}, {2, false, 2}, {255, true, 1}};
  for (const Case& c : cases) {
    NUMGAMES = c.numgames;
    GAME = 0;
    for (int i = 1; i <= 2; ++i) {
      PLAYER[i].NATURE = 5;
      PLAYER[i].WINS = 0;
      PLAYER[i].OWNS[1] = 100;
    }
    if (c.give_up) {
      hb.call([] { rf::input::key({27, 1}); }, false, 300);  // during the first shot
      hb.key("y");
      hb.key("y");
    }
    for (int g = 0; g < c.games_played; ++g) hb.key("x", 0);  // each score table, at once
    MAIN();
    EXPECT_EQ(GAME, c.games_played) << int(c.numgames);
    EXPECT_EQ(MATCH_ENDED, c.give_up);
    EXPECT_EQ(hb.pending(), 0u);
    if (!c.give_up) {
      EXPECT_LE(PLAYER[1].WINS + PLAYER[2].WINS, c.games_played);
    }
    while (KEYPRESSED()) READKEY();
  }
}

// While a human is still in the game the turn loop leaves typed keys alone: Escape typed
// during a computer's shot asks nothing, and the human's turn comes as usual.
TEST_F(Match, KeysDuringAComputerTurnAreNotReadWhileAHumanPlays) {
  player_one_starts();
  E_TANKS = false;  // the human survives the shot
  PLAYER[1].NATURE = 4;
  PLAYER[1].OWNS[1] = 100;
  place(1, 3, 3);
  place(2, 17, 17);
  hb.call([] { rf::input::key({27, 1}); }, false, 300);  // during player 1's shot
  human_turns(1, {{0, everyone_out}});
  MAIN_GAME();
  EXPECT_EQ(turns, (std::vector<int>{2}));
  EXPECT_EQ(hb.pending(), 0u);
}

// One at a time, every tank fires at the end of its own turn; all at once, nothing flies
// until every tank has aimed, and then every tank's shot flies.
TEST_F(Match, ShotsFlyAfterEachTurnOrAfterTheRound) {
  for (bool all_at_once : {false, true}) {
    ALL_FIRE_AT_ONCE = all_at_once;
    players(3);
    reset_tanks();
    E_TANKS = false;
    flat(1);
    for (int i = 1; i <= 3; ++i) {
      PLAYER[i].SEL = 1;
      PLAYER[i].OWNS[1] = 50;
      PLAYER[i].DIR[2] = 60;
      PLAYER[i].POWER = 150;
    }
    place(1, 3, 3);
    place(2, 10, 10);
    place(3, 16, 16);
    player_one_starts();
    std::vector<int> used;  // shells used so far, at the start of every turn
    auto count = [&used] { used.push_back(150 - PLAYER[1].OWNS[1] - PLAYER[2].OWNS[1] - PLAYER[3].OWNS[1]); };
    human_turns(4, {{0, count}, {1, count}, {2, count}, {3, [&] { count(); everyone_out(); }}});
    turns.clear();
    MAIN_GAME();
    ASSERT_EQ(turns, (std::vector<int>{1, 2, 3, 1}));
    if (all_at_once) {
      EXPECT_EQ(used, (std::vector<int>{0, 0, 0, 3}));
    } else {
      EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3}));
    }
  }
}

// Closing the window during a turn, or while its question is open, ends the program the way
// the last game does: text mode, the title line, exit code 0, no window left behind.
void quit_in_the_first_turn(rf::HeadlessBackend& hb, bool in_question) {
  for (const char* k : {"Down", "Down", "Down", "Down", "Enter", "y"}) hb.key(k);  // BEGIN
  if (in_question) hb.key("Esc");  // " Are you sure?" waits
  rf::set_data_dir(RF_BINARY_DIR);
  NAMESTRING.clear();
  DISPOSEIMAGE(BOITE);  // start-up makes its own
  BOITE = nullptr;
  hb.set_idle_end(2000);
  testing::internal::CaptureStdout();
  const int code = rf::game_main();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(hb.run_end(), rf::RunEnd::idle);
  EXPECT_EQ(out.substr(0, out.find('\n')), "RIDGEFIRE ver. 1.3");
  EXPECT_FALSE(rf::numlock());
  EXPECT_EQ(GAME, 1) << "the quit came in the first game";
  EXPECT_EQ(WHICHWIN, 0) << "no window is left open";
}

TEST_F(Match, AQuitRequestInATurnEndsThroughTheExitSequence) { quit_in_the_first_turn(hb, false); }
TEST_F(Match, AQuitRequestInAQuestionEndsThroughTheExitSequence) { quit_in_the_first_turn(hb, true); }
