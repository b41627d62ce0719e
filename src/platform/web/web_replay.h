// web_replay.h -- a tape watched on the page: its turns and where it is, told to the page as it
// plays, the timeline's jumps taken in, and the tape that the page's links carry.
#pragma once
#include <string>

namespace rf {

// A tape begins to play on the page (watched: its turns on the timeline; else none), and
// the tape at path is the one the links carry (empty: none).
void replay_shown(bool watched, const std::string& path);
// The tape's line changed (the turn shown, paused or not).
void replay_line(const std::string& line);
// A click or tap on the timeline, if one came: the watched tape jumps there.
void take_replay_jump();

}  // namespace rf
