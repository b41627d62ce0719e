// tape_seek.cpp -- the turns of a tape as seek points: reading "G.T", listing the marks a
// tape holds, and the turn a watcher's key jumps to.
#include "tape_seek.h"
#include <charconv>

namespace rf::tape {
namespace {

// The whole of s must be the number: "3x" stops before the end and is refused, as are "" and "-1".
// Reading into an unsigned lets 65536 arrive intact and fail the range check instead of wrapping
// to 0. out is written only on success.
bool count(std::string_view s, uint16_t& out) {
  unsigned v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < 1 || v > UINT16_MAX) return false;
  out = static_cast<uint16_t>(v);
  return true;
}

// The last mark's game serves as the count, which holds while games are numbered from 1 and the
// marks come in order.
uint16_t games(const std::vector<Turn>& turns) { return turns.empty() ? 0 : turns.back().game; }

// The place of the first turn of game g or of a later one; nothing when there is none.
std::optional<long> first_of(const std::vector<Turn>& turns, uint16_t g) {
  for (size_t i = 0; i < turns.size(); ++i)
    if (turns[i].game >= g) return static_cast<long>(i);
  return std::nullopt;
}

}  // namespace

bool parse_turn(std::string_view s, Turn& out) {
  const size_t dot = s.find('.');
  Turn t;
  // Without a dot, find gives npos and substr takes the whole text, so "3" leaves t.turn at 0.
  // "3." fails, since an empty turn is no number.
  if (!count(s.substr(0, dot), t.game)) return false;
  if (dot != std::string_view::npos && !count(s.substr(dot + 1), t.turn)) return false;
  out = t;
  return true;
}

std::string turn_text(const Turn& t) {
  return std::to_string(t.game) + (t.turn ? "." + std::to_string(t.turn) : "");
}

// The reader is a copy, so walking it to the end leaves the caller's cursor where it was.
std::vector<Turn> turns_of(Reader reader) {
  std::vector<Turn> out;
  for (const Unit* u; (u = reader.peek()); reader.take())
    if (u->kind == Unit::mark && !u->is_end()) out.push_back({u->game, u->turn});
  return out;
}

std::optional<size_t> find_turn(const std::vector<Turn>& turns, Turn at, std::string& why) {
  // Stays 0 when no mark of the game is found, which picks the message below. With 1.1, 1.2 and
  // 2.1 held, 1.5 reports turns 1 to 2, and 3.1 reports games 1 to 2.
  uint16_t last = 0;  // of the game's turns
  for (size_t i = 0; i < turns.size(); ++i) {
    if (turns[i].game != at.game) continue;
    if (!at.turn || turns[i].turn == at.turn) return i;
    last = turns[i].turn;
  }
  if (turns.empty())
    why = "it holds no turn to watch from";
  else if (!last)
    why = "it has no game " + std::to_string(at.game) + " (it holds games 1 to " +
          std::to_string(games(turns)) + ")";
  else
    why = "its game " + std::to_string(at.game) + " has no turn " + std::to_string(at.turn) +
          " (it holds turns 1 to " + std::to_string(last) + ")";
  return std::nullopt;
}

std::optional<long> watch_target(const std::vector<Turn>& turns, long shown, WatchKey key) {
  const long n = static_cast<long>(turns.size());
  // Before the first mark the game counts as 0, so next_game looks for game 1. A shown of 0 or
  // more must be a valid index into turns.
  const uint16_t game = shown >= 0 ? turns[shown].game : 0;
  switch (key) {
    case WatchKey::pause: return std::nullopt;
    case WatchKey::next_turn:
      if (shown + 1 < n) return shown + 1;
      return std::nullopt;
    case WatchKey::previous_turn: return shown > 0 ? shown - 1 : -1;
    case WatchKey::next_game: return first_of(turns, static_cast<uint16_t>(game + 1));
    case WatchKey::previous_game:
      // From any turn of game 1 this goes back to that game's first turn; from before the first
      // mark it stays at the start.
      if (game <= 1) return shown >= 0 ? first_of(turns, 1) : std::optional<long>(-1);
      // Leads to the earlier game's first turn, not the current one's: from 3.4 to 2.1.
      return first_of(turns, static_cast<uint16_t>(game - 1));
    case WatchKey::start: return -1;
  }
  return std::nullopt;
}

std::string watch_line(const std::vector<Turn>& turns, long shown, bool paused) {
  std::string where = shown < 0 ? "before the first turn" :
                      "game " + std::to_string(turns[shown].game) + " of " + std::to_string(games(turns)) +
                      ", turn " + std::to_string(turns[shown].turn);
  return where + (paused ? " (paused)" : "") +
         " \u00b7 Space: pause \u00b7 Left, Right: turn \u00b7 Up, Down: game \u00b7 Home: start \u00b7 F12: fast-forward";
}

}  // namespace rf::tape
