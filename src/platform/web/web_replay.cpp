// web_replay.cpp -- a tape watched on the page: the timeline gets its turns when it begins and
// the place shown at every turn, and a click on it jumps there as the watcher's keys do.
#include "web_replay.h"
#include <vector>
#include "tape.h"
#include "web_replay_page.h"

namespace rf {

void replay_shown(bool watched, const std::string& path) {
  std::vector<uint16_t> pairs;
  if (watched)
    for (const tape::Turn& t : tape::turns()) pairs.insert(pairs.end(), {t.game, t.turn});
  rf_web_replay_turns(pairs.data(), static_cast<int>(pairs.size() / 2));
  rf_web_replay_tape(path.c_str());
}

void replay_line(const std::string& line) { rf_web_replay_at(static_cast<int>(tape::shown()), line.c_str()); }

void take_replay_jump() {
  const int at = rf_web_replay_jump();
  const std::vector<tape::Turn>& turns = tape::turns();
  if (at >= 0 && static_cast<size_t>(at) < turns.size()) tape::jump_to(turns[static_cast<size_t>(at)]);
}

}  // namespace rf
