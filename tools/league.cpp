// league.cpp -- matches of computer players driven through the game's own start-up, games
// loop and turn loop, with a backend that notes the tanks' state between service calls.
#include "league.h"

#include <array>
#include "crt.h"
#include "draw.h"
#include "dos.h"
#include "globals.h"
#include "graph.h"
#include "images.h"
#include "init.h"
#include "input.h"
#include "match.h"
#include "match_end.h"
#include "menus.h"
#include "reset.h"
#include "terrain.h"
#include "windows.h"

namespace rf {
namespace {

// The tanks as the watcher last saw them.
struct Seen {
  std::array<uint8_t, 11> men{};
  std::array<bool, 11> active{};
  std::array<int32_t, 11> weapons{};  // pieces of every weapon in stock
  std::array<int32_t, 11> options{};
};

Seen look() {
  Seen s;
  const uint8_t W = W_LAST();
  for (int i = 1; i <= NUMPLAYERS; ++i) {
    const PLAYERREC& p = PLAYER[i];
    s.men[i] = p.MEN;
    s.active[i] = p.ACTIVE;
    for (int w = 1; w <= W; ++w) s.weapons[i] += p.OWNS[w];
    for (int w = W + 1; w <= NUMWEAPONS; ++w) s.options[i] += p.OWNS[w];
  }
  return s;
}

// Every turn of the turn loop ends in a poll for Escape, and nothing changes the tanks
// between that poll and the next player's first service call: so the state seen at the
// last call before WHO changes is the end of one turn and the start of the next.
class Watcher final : public RelayBackend {
public:
  Watcher(HeadlessBackend& hb, MatchRecord& rec) : RelayBackend(hb), hb_(hb), rec_(rec) {}

  void start_game() {
    seen_ = look();
    who_ = 0;
    in_game_ = true;
    escaped_ = false;
    idle_turns_ = 0;
    answers_.clear();
  }
  void end_game() {
    observe();
    close_turn();
    in_game_ = false;
    answers_.clear();
  }

  void poll() override {
    observe();
    answer();
    hb_.poll();
  }
  void wait_input() override { observe(); hb_.wait_input(); }
  void delay(uint32_t ms) override { observe(); hb_.delay(ms); }
  void retrace() override { observe(); hb_.retrace(); }
  uint64_t ticks_ms() override { observe(); return hb_.ticks_ms(); }
  void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) override {
    observe();
    hb_.time_of_day(h, m, s, hs);
  }
  bool has_mouse() override { return hb_.has_mouse(); }

private:
  void observe() {
    if (!in_game_) return;
    if (WHO != who_) {
      close_turn();
      who_ = WHO;
      start_ = seen_;
    }
    seen_ = look();
  }

  void close_turn() {
    if (who_ == 0 || !start_.active[who_]) return;
    TankRecord& t = rec_.tanks[who_ - 1];
    ++t.turns;
    ++rec_.turns;
    const bool fired = seen_.weapons[who_] < start_.weapons[who_];
    if (fired) count_shot(t);
    end_if_stuck(fired);
  }

  void count_shot(TankRecord& t) {
    ++t.shots;
    bool hit = false;
    for (int i = 1; i <= NUMPLAYERS; ++i) {
      if (i == who_) continue;
      if (seen_.men[i] < start_.men[i] || (start_.active[i] && !seen_.active[i])) hit = true;
      if (start_.active[i] && !seen_.active[i]) ++t.kills;
    }
    if (hit) ++t.hits;
    if (!seen_.active[who_]) ++t.self_kills;
  }

  // Tanks that cannot or will not fire (nothing left in stock, or an Ace keeping its
  // straight shots for a victim no lower than itself) would take turns for ever; after ten
  // rounds without a shot the players end such a game the way the game offers: Escape, yes
  // to "Are you sure?", no to "End game?".
  void end_if_stuck(bool fired) {
    idle_turns_ = fired ? 0 : idle_turns_ + 1;
    if (escaped_) return;
    int active = 0;
    for (int i = 1; i <= NUMPLAYERS; ++i)
      if (seen_.active[i]) ++active;
    if (active < 2 || idle_turns_ < 10 * active) return;
    escaped_ = true;
    ++rec_.stalemates;
    answers_ = "\x1byn";
  }

  // Escape is held until "Are you sure?" opens: every turn begins by flushing a key left
  // from the last, and only the turn loop's own look at the keyboard after a turn reads it.
  // Each question flushes the keys typed ahead when it opens, so its answer is given once
  // its window has been polled a few times, the next one after that window has closed.
  void answer() {
    if (answers_.empty()) return;
    if (answers_[0] == 27) {
      input::clear_keys();
      if (WHICHWIN == 0) {
        input::key({27, 0});
        return;
      }
      answers_.erase(0, 1);
      window_polls_ = 0;
    }
    if (WHICHWIN == 0) {
      window_polls_ = 0;
      return;
    }
    if (++window_polls_ == 5) {
      input::key({static_cast<uint8_t>(answers_[0]), 0});
      answers_.erase(0, 1);
    }
  }

  HeadlessBackend& hb_;
  MatchRecord& rec_;
  bool in_game_ = false;
  bool escaped_ = false;
  int idle_turns_ = 0;  // turns in a row without a shot
  std::string answers_;
  int window_polls_ = 0;
  uint8_t who_ = 0;
  Seen start_, seen_;
};

}  // namespace

void league_start(HeadlessBackend& hb, const std::string& dir) {
  set_backend(&hb);
  set_data_dir(dir);
  reset_all();
  INIT_GRAPH();
  ERASER = GET_IMAGE(0, 0, 144, 16);
  SQUARE(0, 0, 15, 15);
  BOITE = GET_IMAGE(0, 0, 15, 15);
  PUT_IMAGE(0, 0, BOITE, XORPUT);
  INIT_MENUS();
  INIT_WEAPONS();
  SETTEXTSTYLE(0, 0, 2);
  SETCOLOR(15);
}

bool set_up_match(const std::vector<uint8_t>& natures, const LeagueRules& rules, uint32_t seed) {
  if (natures.size() < 2 || natures.size() > 10) return false;  // the game has 2..10 tanks
  seed_random(seed);
  INIT_PLAYERS();
  NUMPLAYERS = static_cast<uint8_t>(natures.size());
  for (size_t i = 0; i < natures.size(); ++i) PLAYER[static_cast<long>(i) + 1].NATURE = natures[i];
  NUMGAMES = rules.games;
  TERRAIN = rules.terrain;
  WALLS = rules.walls;
  WIND = rules.wind;
  E_GROUND = rules.ground;
  E_TANKS = rules.tanks;
  CANMOVE = rules.canmove;
  SELFDESTRUCT = rules.selfdestruct;
  SOUND_ON = false;
  ALL_FIRE_AT_ONCE = false;
  MODE = 1;
  COMPASS_INITED = false;
  CHEATING = 0;
  GAME = 0;
  MATCH_ENDED = false;
  return true;
}

MatchRecord play_match(HeadlessBackend& hb, const std::vector<uint8_t>& natures,
                       const LeagueRules& rules, uint32_t seed) {
  MatchRecord rec;
  if (!set_up_match(natures, rules, seed)) return rec;
  rec.tanks.resize(natures.size());
  Watcher watch(hb, rec);
  set_backend(&watch);

  // The games loop of the match, with the watcher told where each game's turns begin.
  const uint64_t t0 = hb.now();
  do {
    GAME = static_cast<uint8_t>(GAME + 1);
    INIT_GAME();
    watch.start_game();
    MAIN_GAME();
    watch.end_game();
    ++rec.games;
    const uint64_t t = hb.now();
    // The score table is no tank's turn: the watcher would only pass its calls on.
    set_backend(&hb);
    END_GAME();
    set_backend(&watch);
    rec.table_ms += hb.now() - t;
  } while (!MATCH_ENDED && GAME < NUMGAMES);
  rec.play_ms = hb.now() - t0 - rec.table_ms;
  for (int i = 1; i <= NUMPLAYERS; ++i) rec.tanks[i - 1].wins = PLAYER[i].WINS;

  set_backend(&hb);
  return rec;
}

}  // namespace rf
