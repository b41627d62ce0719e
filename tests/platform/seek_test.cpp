// seek_test.cpp -- a tape's turns as places: "G.T" read strictly, a missing game or turn named,
// and where each of the watcher's keys leads from the turns of a small match.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tape_seek.h"

namespace rf::tape {
namespace {

TEST(TapeTurns, ATurnIsReadAsGDotTOrGAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    Turn want;
  } cases[] = {
      {"3.14", true, {3, 14}}, {"2", true, {2, 0}}, {"65535.65535", true, {65535, 65535}},
      {"0", false, {}},        {"1.0", false, {}},  {"65536", false, {}}, {"1.", false, {}},
      {".3", false, {}},       {"", false, {}},     {"1.2.3", false, {}}, {"-1", false, {}},
      {"+1", false, {}},       {"1 ", false, {}},   {"x", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Turn t{9, 9};
    EXPECT_EQ(parse_turn(c.text, t), c.ok);
    if (c.ok) {
      EXPECT_EQ(t, c.want);
      EXPECT_EQ(turn_text(t), c.text);
    }
  }
}

// Two games of three and two turns, and a third of one.
const std::vector<Turn> MATCH = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {3, 1}};

TEST(TapeTurns, ATurnTheTapeDoesNotHoldIsNamed) {
  struct Case {
    Turn at;
    long place;  // -1: missing
    const char* why;
  } cases[] = {
      {{1, 0}, 0, ""},
      {{2, 0}, 3, ""},
      {{2, 2}, 4, ""},
      {{3, 1}, 5, ""},
      {{4, 0}, -1, "it has no game 4 (it holds games 1 to 3)"},
      {{4, 1}, -1, "it has no game 4 (it holds games 1 to 3)"},
      {{2, 3}, -1, "its game 2 has no turn 3 (it holds turns 1 to 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(turn_text(c.at));
    std::string why;
    const auto at = find_turn(MATCH, c.at, why);
    EXPECT_EQ(at ? static_cast<long>(*at) : -1, c.place);
    EXPECT_EQ(why, c.why);
  }
  std::string why;
  EXPECT_FALSE(find_turn({}, {1, 1}, why));
  EXPECT_EQ(why, "it holds no turn to watch from");
}

TEST(TapeTurns, EachKeyLeadsToATurnOrTheStart) {
  constexpr long NOWHERE = -2, START = -1;
  struct Case {
    long shown;
    WatchKey key;
    long want;
  } cases[] = {
      {START, WatchKey::next_turn, 0},
      {2, WatchKey::next_turn, 3},           // on into the next game
      {5, WatchKey::next_turn, NOWHERE},     // the last turn
      {3, WatchKey::previous_turn, 2},       // back into the game before
      {0, WatchKey::previous_turn, START},
      {START, WatchKey::previous_turn, START},
      {START, WatchKey::next_game, 0},
      {1, WatchKey::next_game, 3},
      {5, WatchKey::next_game, NOWHERE},
      {4, WatchKey::previous_game, 0},       // from the middle of game 2 to game 1's start
      {5, WatchKey::previous_game, 3},
      {1, WatchKey::previous_game, 0},       // game 1 has none before: its own start
      {START, WatchKey::previous_game, START},
      {4, WatchKey::start, START},
      {4, WatchKey::pause, NOWHERE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shown) + " key " + std::to_string(static_cast<int>(c.key)));
    const auto to = watch_target(MATCH, c.shown, c.key);
    EXPECT_EQ(to ? *to : NOWHERE, c.want);
  }
  EXPECT_EQ(watch_target({}, START, WatchKey::next_turn), std::nullopt);
  EXPECT_EQ(watch_line(MATCH, 4, true).substr(0, 31), "game 2 of 3, turn 2 (paused) \u00b7");
  EXPECT_EQ(watch_line(MATCH, START, false).substr(0, 21), "before the first turn");
}

}  // namespace
}  // namespace rf::tape
