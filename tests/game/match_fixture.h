// match_fixture.h -- the fixture of the game layer's suites: the whole program, match flow
// included, back at its start before and after every test.
#pragma once
#include "game_fixture.h"
#include "reset.h"

namespace rf {
class MatchFixture : public GameFixture {
protected:
  void reset_layers() override { reset_all(); }
};
}  // namespace rf
