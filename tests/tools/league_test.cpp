// league_test.cpp -- the tournament's matches: watching a match leaves it as the game plays
// it alone, drawing nothing plays it the same, and what the watcher counts adds up.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "globals.h"
#include "league_fixture.h"
#include "match.h"
#include "tape.h"

namespace rf {
namespace {

// What a finished match leaves: the ground of its last game and every tank's record.
std::string outcome() {
  std::string s;
  for (int x = 1; x <= FIELDX; ++x)
    for (int y = 1; y <= FIELDY; ++y) s += static_cast<char>('0' + WORLD[x][y]);
  for (int i = 1; i <= NUMPLAYERS; ++i) {
    const PLAYERREC& p = PLAYER[i];
    s += " " + std::to_string(p.WINS) + "/" + std::to_string(p.SCORE) + "/" +
         std::to_string(p.CASH) + "/" + std::to_string(p.X) + "," + std::to_string(p.Y) + ":";
    for (int w = 0; w <= NUMWEAPONS; ++w) s += std::to_string(p.OWNS[w]) + ".";
  }
  return s;
}

class League : public LeagueFixture {};

TEST_F(League, WatchingAMatchChangesNothingInIt) {
  const std::vector<uint8_t> tanks = {2, 5, 3};
  for (uint8_t walls = 1; walls <= 3; ++walls) {
    SCOPED_TRACE(walls);
    LeagueRules rules;
    rules.terrain = 3;
    rules.walls = walls;
    rules.games = 3;
    const uint32_t seed = 10 + walls;
    hb.reset();
    hb.set_time_limit(TIME_LIMIT_MS);
    const MatchRecord m = play_match(hb, tanks, rules, seed);
    ASSERT_EQ(m.stalemates, 0u) << "a game was ended by Escape: pick another seed";
    ASSERT_EQ(m.games, 3u);
    const std::string watched = outcome();

    hb.reset();
    hb.set_time_limit(TIME_LIMIT_MS);
    ASSERT_TRUE(set_up_match(tanks, rules, seed));
    MAIN();  // the game's own games loop, nobody watching
    EXPECT_EQ(outcome(), watched);
  }
}

// The tournament's own fixtures: every ordered pair of levels on every terrain under every
// wall rule, the seeds counting on from 1. Each match is recorded with drawing on and with
// drawing off: the tapes (every turn's mark of the field, the tanks and the random source,
// and every clock read and delivery between) and the records must be the same.
TEST_F(League, EveryMatchPlaysTheSameWithDrawingOff) {
  const std::filesystem::path tape =
      std::filesystem::temp_directory_path() / ("rf_league_" + std::to_string(::getpid()) + ".rftape");
  auto play = [&](uint8_t a, uint8_t b, const LeagueRules& rules, uint32_t seed, bool draw,
                  std::string& bytes) {
    hb.reset();
    hb.set_time_limit(TIME_LIMIT_MS);
    hb.set_seed(seed);
    set_drawing(draw);
    EXPECT_TRUE(tape::record(tape.string()));
    const MatchRecord m = play_match(hb, {a, b}, rules, seed);
    tape::stop();
    set_drawing(true);
    std::ifstream in(tape, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
    std::string sum = std::to_string(m.games) + " " + std::to_string(m.turns) + " " +
                      std::to_string(m.stalemates) + " " + std::to_string(m.play_ms) + " " +
                      std::to_string(m.table_ms);
    for (const TankRecord& t : m.tanks)
      sum += " " + std::to_string(t.turns) + "/" + std::to_string(t.shots) + "/" +
             std::to_string(t.hits) + "/" + std::to_string(t.kills) + "/" +
             std::to_string(t.self_kills) + "/" + std::to_string(t.wins);
    return sum + " " + outcome();
  };
  uint32_t seed = 1;
  for (uint8_t a = 1; a <= 5; ++a)
    for (uint8_t b = 1; b <= 5; ++b) {
      if (a == b) continue;
      for (uint8_t terrain = 1; terrain <= 4; ++terrain)
        for (uint8_t walls = 1; walls <= 3; ++walls, ++seed) {
          SCOPED_TRACE("seed " + std::to_string(seed));
          LeagueRules rules;
          rules.terrain = terrain;
          rules.walls = walls;
          std::string drawn, blind;
          const std::string on = play(a, b, rules, seed, true, drawn);
          const std::string off = play(a, b, rules, seed, false, blind);
          ASSERT_FALSE(drawn.empty());
          ASSERT_EQ(off, on);
          ASSERT_TRUE(blind == drawn) << "the tapes part";
        }
    }
  std::filesystem::remove(tape);
}

TEST_F(League, TheRecordsAddUp) {
  LeagueRules rules;
  rules.terrain = 4;
  rules.walls = 2;
  rules.games = 4;
  const MatchRecord m = play_match(hb, {1, 3, 5, 4}, rules, 7);
  ASSERT_EQ(m.tanks.size(), 4u);
  uint32_t turns = 0, wins = 0;
  for (size_t i = 0; i < m.tanks.size(); ++i) {
    const TankRecord& t = m.tanks[i];
    SCOPED_TRACE(i + 1);
    EXPECT_LE(t.hits, t.shots);
    EXPECT_LE(t.shots, t.turns);
    EXPECT_LE(t.self_kills, t.shots);
    EXPECT_EQ(t.wins, PLAYER[static_cast<long>(i) + 1].WINS);
    turns += t.turns;
    wins += t.wins;
  }
  EXPECT_EQ(turns, m.turns);
  EXPECT_LE(wins + m.stalemates, m.games);
  EXPECT_GT(m.play_ms, 0u);
  // every score table stood its 50 seconds: nobody pressed a key
  EXPECT_GE(m.table_ms, m.games * 50000ull);
}

TEST_F(League, ATankCountOutsideTheGamesRangeIsRefused) {
  for (const std::vector<uint8_t>& tanks : {std::vector<uint8_t>{3}, std::vector<uint8_t>(11, 3)}) {
    SCOPED_TRACE(tanks.size());
    EXPECT_FALSE(set_up_match(tanks, {}, 1));
    EXPECT_TRUE(play_match(hb, tanks, {}, 1).tanks.empty());
  }
}

}  // namespace
}  // namespace rf
