// tape_seek.h -- a tape's turns as places to watch from: "G.T" read and written, the marks a
// tape holds, where a watcher's key leads among them and the line that says where it is.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "tape_format.h"

namespace rf::tape {

// Turn T of game G, both counted from 1; a turn of 0 stands for the game's first.
struct Turn {
  uint16_t game = 0, turn = 0;
  friend bool operator==(const Turn&, const Turn&) = default;
};

// "G.T" or "G"; false for anything else (numbers from 1, at most 65535).
bool parse_turn(std::string_view s, Turn& out);
std::string turn_text(const Turn& t);

// The turns whose marks the tape holds, in the order they come.
std::vector<Turn> turns_of(Reader reader);
// The place of turn `at` among them; nothing, with why ("it has no game 7 ..."), when the
// tape does not hold it.
std::optional<size_t> find_turn(const std::vector<Turn>& turns, Turn at, std::string& why);

// What a watcher may ask for besides fast-forward.
enum class WatchKey { pause, next_turn, previous_turn, next_game, previous_game, start };
// Where a key leads from the turn shown (the place of its mark, -1 before the first): the
// place of a turn, or -1 for the tape's start; nothing when it leads nowhere (the last turn's
// next, or pause).
std::optional<long> watch_target(const std::vector<Turn>& turns, long shown, WatchKey key);

// "game G of N, turn T" and the keys, for the window's title and the page's line.
std::string watch_line(const std::vector<Turn>& turns, long shown, bool paused);

}  // namespace rf::tape
