// sdl_tape.cpp -- the window's tapes: $XDG_STATE_HOME/ridgefire (or ~/.local/state/ridgefire)
// holds current.rftape, the match being played, and the last finished ones by their dates.
#include "sdl_tape.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>
#include "sdl_backend.h"
#include "session.h"
#include "tape.h"

namespace fs = std::filesystem;

namespace rf {
namespace {

constexpr size_t KEEP_FINISHED = 20, KEEP_UNFINISHED = 5;
const char* const CURRENT = "current.rftape";
// An unfinished match put aside for a new one, or the match of a second window: named for the
// moment it began, unfinished-YYYY-MM-DD-HHMMSS.rftape.
const std::string UNFINISHED = "unfinished-";

// $XDG_STATE_HOME/ridgefire, else ~/.local/state/ridgefire; empty when neither is set.
fs::path state_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_STATE_HOME is passed over in favour of HOME, so the folder never depends on the
  // working directory through it.
  if (state && state[0] == '/') return fs::path(state) / "ridgefire";
  if (home && *home) return fs::path(home) / ".local" / "state" / "ridgefire";
  return {};
}

// The folder of the tapes, made if need be; empty (after one warning) when there is none.
fs::path tape_folder() {
  fs::path dir = state_path();
  std::error_code ec;
  // The comma drops create_directories' own result, which is false for a folder that already
  // exists; ec alone tells a failure.
  if (dir.empty() || (fs::create_directories(dir, ec), ec)) {
    std::fprintf(stderr, "TAPE: no folder for the tapes (%s); the game goes on without them\n",
                 dir.empty() ? "neither XDG_STATE_HOME nor HOME is set" : (dir.string() + ": " + ec.message()).c_str());
    return {};
  }
  return dir;
}

// A finished tape is named for the moment its match began: YYYY-MM-DD-HHMMSS.rftape.
bool finished_name(const std::string& name) {
  static const std::string_view form = "dddd-dd-dd-dddddd";
  // The shortest name that passes has 17 + 7 = 24 characters. What stands between the date and the
  // extension is not checked, so the "-2" that finish() may add passes too, while current.rftape
  // is too short and can't be pruned or replayed as a finished tape.
  if (name.size() < form.size() + 7 || name.substr(name.size() - 7) != ".rftape") return false;
  for (size_t i = 0; i < form.size(); ++i)
    if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != '-') return false;
  return true;
}

std::vector<fs::path> finished_tapes(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  // A folder that cannot be opened gives the end iterator and so an empty list.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && finished_name(e.path().filename().string())) out.push_back(e.path());
  // With the year first and fixed widths, name order follows the written date: play() takes the
  // newest from the back, finish() prunes from the front.
  std::sort(out.begin(), out.end());
  return out;
}

// A name in dir for a tape of the match begun at started that no file has yet:
// PREFIX YYYY-MM-DD-HHMMSS.rftape, or with -2, -3, ...
fs::path dated(const fs::path& dir, const std::string& prefix, int64_t started) {
  const std::time_t t = static_cast<std::time_t>(started);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stem[32];
  std::strftime(stem, sizeof stem, "%Y-%m-%d-%H%M%S", &tm);
  fs::path to = dir / (prefix + stem + ".rftape");
  for (int n = 2; fs::exists(to); ++n) to = dir / (prefix + stem + "-" + std::to_string(n) + ".rftape");
  return to;
}

// The window's own tape becomes a finished tape; the oldest beyond the last 20 go.
void finish(const fs::path& dir, const fs::path& tape, int64_t started) {
  const fs::path to = dated(dir, "", started);
  std::error_code ec;
  fs::rename(tape, to, ec);
  if (ec) {
    std::fprintf(stderr, "TAPE: cannot keep %s as %s: %s\n", tape.c_str(), to.c_str(), ec.message().c_str());
    return;
  }
  std::vector<fs::path> kept = finished_tapes(dir);
  for (size_t i = 0; i + KEEP_FINISHED < kept.size(); ++i) fs::remove(kept[i], ec);
}

bool unfinished_name(const fs::path& p) {
  const std::string name = p.filename().string();
  return name.rfind(UNFINISHED, 0) == 0 && finished_name(name.substr(UNFINISHED.size()));
}

// The unfinished tapes beyond the last five go, but for those a window is playing.
void prune_unfinished(const fs::path& dir) {
  std::vector<fs::path> kept;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && unfinished_name(e.path())) kept.push_back(e.path());
  std::sort(kept.begin(), kept.end());
  for (size_t i = 0; i + KEEP_UNFINISHED < kept.size(); ++i)
    if (tape::claim(kept[i].string(), false) == tape::Claim::ours) {
      fs::remove(kept[i], ec);
      tape::release(kept[i].string());
    }
}

// The tape a new match is recorded to, held by this window: current.rftape, its unfinished
// match put aside first; or, while another window records there, a tape of its own.
fs::path own_tape(const fs::path& dir, const fs::path& current) {
  const int64_t now = std::time(nullptr);
  switch (tape::claim(current.string())) {
    case tape::Claim::failed: return current;  // recording says why it cannot
    case tape::Claim::ours: {
      int64_t started = 0;
      if (!tape::holds_match(current.string(), started)) return current;
      const fs::path aside = dated(dir, UNFINISHED, started ? started : now);
      std::error_code ec;
      fs::rename(current, aside, ec);
      tape::release(current.string());
      if (ec) {
        std::fprintf(stderr, "TAPE: cannot keep the unfinished match of %s as %s: %s\n", current.c_str(),
                     aside.c_str(), ec.message().c_str());
        return aside;  // this match on a tape of its own, the unfinished one left as it is
      }
      std::fprintf(stderr, "TAPE: the unfinished match is kept as %s; ridgefire --resume %s goes on with it\n",
                   aside.c_str(), aside.c_str());
      prune_unfinished(dir);
      if (tape::claim(current.string()) != tape::Claim::theirs) return current;
      break;
    }
    case tape::Claim::theirs: break;
  }
  const fs::path own = dated(dir, UNFINISHED, now);
  tape::claim(own.string());
  std::fprintf(stderr, "TAPE: another window is recording %s; this match is recorded to %s\n", current.c_str(),
               own.c_str());
  return own;
}

WindowTapes asked;
int (*game)() = nullptr;
void (*reset_game)() = nullptr;

int bad_tape(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return tape::EXIT_BAD_TAPE;
}

fs::path folder;  // the folder of the tapes; empty without one

// Which tape the window plays, found and read before any window or sound is opened, so a
// tape that cannot be played costs one line and nothing else: -1 to go on, else the exit code.
int choose_tape(WindowTapes& t, const fs::path& dir, const fs::path& current) {
  if (t.how == WindowTapes::resume && t.tape.empty()) {
    int64_t started = 0;
    const tape::Claim h = current.empty() ? tape::Claim::failed : tape::claim(current.string(), false);
    if (h == tape::Claim::ours && tape::holds_match(current.string(), started)) {
      t.tape = current.string();
    } else {
      if (h == tape::Claim::theirs)
        std::fprintf(stderr, "TAPE: another window is playing the match of %s; a new one begins\n", current.c_str());
      else
        std::fprintf(stderr, "TAPE: there is no match to resume%s; a new one begins\n",
                     current.empty() ? "" : (" in " + dir.string()).c_str());
      t.how = WindowTapes::new_match;
    }
  }
  if (t.how == WindowTapes::resume && tape::claim(t.tape, false) == tape::Claim::theirs)
    return bad_tape("TAPE: " + t.tape + ": another program is recording it");
  if (t.how == WindowTapes::replay && t.tape.empty()) {
    const std::vector<fs::path> kept = dir.empty() ? std::vector<fs::path>() : finished_tapes(dir);
    if (kept.empty())
      return bad_tape("TAPE: there is no finished tape to replay" +
                      (dir.empty() ? std::string() : " in " + dir.string()));
    t.tape = kept.back().string();
  }
  try {
    if (t.how != WindowTapes::new_match) tape::check_playable(t.tape, t.at);
  } catch (const tape::TapeError& e) {
    return bad_tape(e.what());
  }
  return -1;
}

// Inside the window: the tapes start once its backend is there.
int play() {
  const fs::path& dir = folder;
  const fs::path current = dir.empty() ? fs::path() : dir / CURRENT;
  WindowTapes t = asked;
  try {
    if (t.how == WindowTapes::replay) {
      tape::replay(t.tape, tape::Mode::watch);
      if (t.at) tape::seek(*t.at);
    } else if (t.how == WindowTapes::resume) {
      tape::replay(t.tape, tape::Mode::resume);
    } else if (current.empty() || !tape::record(own_tape(dir, current).string(), std::time(nullptr))) {
      if (!t.also.empty()) tape::record(t.also, std::time(nullptr));
      t.also.clear();
    }
    if (!t.also.empty()) tape::record_also(t.also);
  } catch (const tape::TapeError& e) {
    return bad_tape(e.what());
  }

  int code = 0;
  for (bool again = true; again;) {
    again = false;
    try {
      code = game();
    } catch (const tape::Rewind& r) {
      // The watcher asked for a turn behind the one shown: the tape plays again from its start.
      reset_game();
      try {
        tape::replay_from(r);
        again = true;
      } catch (const tape::TapeError& e) {
        code = bad_tape(e.what());
      }
    } catch (const tape::TapeError& e) {
      code = bad_tape(e.what());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ridgefire: the program failed: %s\n", e.what());
      tape_crash_note();
      code = 1;
    }
  }
  const bool resumed_to_the_end = tape::mode() == tape::Mode::resume && code == 0;
  // The window's own tapes are kept by their dates once their match is over.
  const fs::path own = tape::path();
  const bool current_tape = !dir.empty() && own.parent_path() == dir && (own == current || unfinished_name(own)) &&
                            tape::mode() == tape::Mode::record;
  const bool by_itself = !tape::quit_recorded() && code == 0;
  const int64_t started = tape::header().started;
  tape::stop();
  if (resumed_to_the_end)
    std::fprintf(stderr, "TAPE: %s: its match had ended; ridgefire --replay shows it\n", t.tape.c_str());
  else if (current_tape && by_itself)
    finish(dir, own, started);
  return code;
}

}  // namespace

bool window_tape_options(int argc, const char* const* argv, const char* usage, WindowTapes& out) {
  auto refuse = [&](const std::string& why) {
    std::fprintf(stderr, "ridgefire: %s\n%s", why.c_str(), usage);
    return false;
  };
  bool chosen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--record") {
      out.also = argv[++i];
    } else if (a == "--replay" || a == "--resume") {
      if (chosen) return refuse("--replay and --resume each play one tape: give one of them");
      chosen = true;
      out.how = a == "--replay" ? WindowTapes::replay : WindowTapes::resume;
      if (i + 1 < argc && argv[i + 1][0] != '-') out.tape = argv[++i];
    } else if (a == "--at") {
      tape::Turn at;
      if (!tape::parse_turn(argv[++i], at)) return refuse("--at needs a turn: G.T (game G, turn T) or G, from 1");
      out.at = at;
    } else {
      return refuse("unexpected argument " + std::string(a));
    }
  }
  if (out.how == WindowTapes::replay && !out.also.empty())
    return refuse("--replay shows a tape; it records none");
  if (out.at && out.how != WindowTapes::replay) return refuse("--at goes with --replay");
  return true;
}

std::string joined_tape() {
  static std::string chosen;  // held from the first call on
  if (!chosen.empty()) return chosen;
  fs::path dir = state_path();
  std::error_code ec;
  if (dir.empty() || (fs::create_directories(dir, ec), ec)) dir = fs::temp_directory_path(ec);
  // Each joiner on the machine has a tape of its own.
  chosen = (dir / "joined.rftape").string();
  for (int n = 2; n < 100 && tape::claim(chosen) == tape::Claim::theirs; ++n)
    chosen = (dir / ("joined-" + std::to_string(n) + ".rftape")).string();
  return chosen;
}

int run_window(int (*program)(), void (*reset)(), const WindowTapes& tapes) {
  asked = tapes;
  game = program;
  reset_game = reset;
  folder = tape_folder();
  const fs::path current = folder.empty() ? fs::path() : folder / CURRENT;
  if (const int code = choose_tape(asked, folder, current); code >= 0) return code;
  return run_with_sdl(play);
}

}  // namespace rf
