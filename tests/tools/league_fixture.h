// league_fixture.h -- the fixture of the suites that play the league's matches: the game's
// catalogue and pictures loaded as the tournament loads them, everything freed after.
#pragma once
#include "globals.h"
#include "headless_fixture.h"
#include "league.h"

namespace rf {
class LeagueFixture : public HeadlessFixture {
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
}  // namespace rf
