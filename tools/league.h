// league.h -- matches of computer players on the headless backend, played by the game's own
// procedures and watched from the backend: who fired, who was hit, who blew himself up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "headless.h"

namespace rf {

// The rules of a computer match; the rest stays as start-up sets it.
struct LeagueRules {
  uint8_t terrain = 1;  // 1 Flat .. 4 Hellish
  uint8_t walls = 1;    // 1 none, 2 bounce, 3 wrap
  uint8_t wind = 1;     // 1 off, 2 on, 3 random every turn
  uint8_t games = 5;
  bool ground = true, tanks = true, canmove = true, selfdestruct = true;
};

// What one tank did over a match.
struct TankRecord {
  uint32_t turns = 0;       // turns it took
  uint32_t shots = 0;       // turns in which it fired a weapon
  uint32_t hits = 0;        // shots that cost another tank men
  uint32_t kills = 0;       // other tanks its shots destroyed
  uint32_t self_kills = 0;  // turns in which its own shot destroyed it
  uint32_t wins = 0;        // games it survived to win
};

struct MatchRecord {
  std::vector<TankRecord> tanks;  // [0] is tank 1
  uint32_t games = 0;
  uint32_t turns = 0;          // all tanks' turns over all games
  uint32_t stalemates = 0;     // games ended with Escape after ten rounds without a shot
  uint64_t play_ms = 0;        // virtual time of the games themselves
  uint64_t table_ms = 0;       // virtual time the score tables stood
};

// Loads the catalogue and pictures from dir once, the way start-up does, without the
// settings screen (the league sets players and rules itself).
void league_start(HeadlessBackend& hb, const std::string& dir);

// A whole match: tank i is a computer of skill natures[i - 1] (1 Moron .. 5 Ace); one seed
// gives one match. The watcher installs itself on hb for the match.
MatchRecord play_match(HeadlessBackend& hb, const std::vector<uint8_t>& natures,
                       const LeagueRules& rules, uint32_t seed);

}  // namespace rf
