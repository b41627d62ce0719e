// battle_test.cpp -- whole games of computer players with the real catalogue: every shot
// flies, strikes and pays, one tank at a time and all tanks at once, until one is left.
#include <gtest/gtest.h>

#include "arena.h"
#include "init.h"
#include "match.h"
#include "terrain.h"

namespace rf {
namespace {

struct BattleCase {
  bool all_at_once;
  uint8_t walls, wind;
  uint32_t seed;
};

class Battle : public Arena, public testing::WithParamInterface<BattleCase> {};

TEST_P(Battle, ComputersPlayAGameToItsEnd) {
  const BattleCase c = GetParam();
  set_data_dir(RF_BINARY_DIR);
  INIT_WEAPONS();
  seed_random(c.seed);
  NUMPLAYERS = 4;
  ALL_FIRE_AT_ONCE = c.all_at_once;
  WALLS = c.walls;
  WIND = c.wind;
  TERRAIN = 2;
  for (uint8_t i = 1; i <= NUMPLAYERS; ++i) {
    PLAYER[i].NATURE = static_cast<uint8_t>(2 + i % 4);
    // A little of every weapon, so the computers reach for all of them.
    for (uint8_t w = 2; w <= W_LAST(); ++w) PLAYER[i].OWNS[w] = 1;
    PLAYER[i].OWNS[SHIELD_OPT] = 1;
  }
  GAME = 1;
  INIT_GAME();
  const uint64_t start = hb.now();
  MAIN_GAME();
  RecordProperty("virtual_ms", std::to_string(hb.now() - start));

  int left = 0, used = 0;
  int32_t earned = 0;
  for (uint8_t i = 1; i <= NUMPLAYERS; ++i) {
    const PLAYERREC& p = PLAYER[i];
    left += p.ACTIVE;
    earned += p.SCORE;
    for (uint8_t w = 2; w <= W_LAST(); ++w) used += p.OWNS[w] == 0;
  }
  EXPECT_LE(left, 1);
  EXPECT_GT(earned, 0);
  EXPECT_GT(used, 0);  // weapons other than the first were fired
  for (const auto& column : WORLD)
    for (uint8_t h : column) EXPECT_LE(h, MAXHEIGHT);
  EXPECT_TRUE(shot(std::string("battle_") + (c.all_at_once ? "all" : "one") + "_" +
                   std::to_string(c.seed)));
}

INSTANTIATE_TEST_SUITE_P(Games, Battle,
                         testing::Values(BattleCase{false, 1, 1, 7}, BattleCase{false, 2, 3, 8},
                                         BattleCase{false, 3, 2, 9}, BattleCase{true, 1, 1, 7},
                                         BattleCase{true, 2, 3, 8}, BattleCase{true, 3, 2, 9}));

}  // namespace
}  // namespace rf
