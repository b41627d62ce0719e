// league_test.cpp -- the tournament's matches: watching a match leaves it as the game plays
// it alone, and what the watcher counts adds up.
#include <string>
#include <vector>
#include "globals.h"
#include "headless_fixture.h"
#include "league.h"
#include "match.h"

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

class League : public HeadlessFixture {
protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    league_start(hb, RF_BINARY_DIR);
  }
  void TearDown() override {
    reset_globals();
    HeadlessFixture::TearDown();
  }
};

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
