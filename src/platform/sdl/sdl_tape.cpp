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

constexpr size_t KEEP_FINISHED = 20;
const char* const CURRENT = "current.rftape";

// $XDG_STATE_HOME/ridgefire, else ~/.local/state/ridgefire; empty when neither is set.
fs::path state_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  if (state && state[0] == '/') return fs::path(state) / "ridgefire";
  if (home && *home) return fs::path(home) / ".local" / "state" / "ridgefire";
  return {};
}

// The folder of the tapes, made if need be; empty (after one warning) when there is none.
fs::path tape_folder() {
  fs::path dir = state_path();
  std::error_code ec;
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
  if (name.size() < form.size() + 7 || name.substr(name.size() - 7) != ".rftape") return false;
  for (size_t i = 0; i < form.size(); ++i)
    if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != '-') return false;
  return true;
}

std::vector<fs::path> finished_tapes(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && finished_name(e.path().filename().string())) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// current.rftape becomes a finished tape; the oldest beyond the last 20 go.
void finish(const fs::path& dir, int64_t started) {
  const std::time_t t = static_cast<std::time_t>(started);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stem[32];
  std::strftime(stem, sizeof stem, "%Y-%m-%d-%H%M%S", &tm);
  fs::path to = dir / (std::string(stem) + ".rftape");
  for (int n = 2; fs::exists(to); ++n) to = dir / (std::string(stem) + "-" + std::to_string(n) + ".rftape");
  std::error_code ec;
  fs::rename(dir / CURRENT, to, ec);
  if (ec) {
    std::fprintf(stderr, "TAPE: cannot keep %s as %s: %s\n", (dir / CURRENT).c_str(), to.c_str(),
                 ec.message().c_str());
    return;
  }
  std::vector<fs::path> kept = finished_tapes(dir);
  for (size_t i = 0; i + KEEP_FINISHED < kept.size(); ++i) fs::remove(kept[i], ec);
}

WindowTapes asked;
int (*game)() = nullptr;
void (*reset_game)() = nullptr;

int bad_tape(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return tape::EXIT_BAD_TAPE;
}

// Which tape the window plays, found and read before any window or sound is opened, so a
// tape that cannot be played costs one line and nothing else: -1 to go on, else the exit code.
int choose_tape(WindowTapes& t, const fs::path& dir, const fs::path& current) {
  if (t.how == WindowTapes::resume && t.tape.empty()) {
    if (!current.empty() && fs::exists(current)) {
      t.tape = current.string();
    } else {
      std::fprintf(stderr, "TAPE: there is no match to resume%s; a new one begins\n",
                   current.empty() ? "" : (" in " + dir.string()).c_str());
      t.how = WindowTapes::new_match;
    }
  }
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

fs::path folder;  // the folder of the tapes; empty without one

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
    } else if (current.empty() || !tape::record(current.string(), std::time(nullptr))) {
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
  const bool current_tape = !current.empty() && tape::path() == current.string() &&
                            tape::mode() == tape::Mode::record;
  const bool by_itself = !tape::quit_recorded() && code == 0;
  const int64_t started = tape::header().started;
  tape::stop();
  if (resumed_to_the_end)
    std::fprintf(stderr, "TAPE: %s: its match had ended; ridgefire --replay shows it\n", t.tape.c_str());
  else if (current_tape && by_itself)
    finish(dir, started);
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
  fs::path dir = state_path();
  std::error_code ec;
  if (dir.empty() || (fs::create_directories(dir, ec), ec)) dir = fs::temp_directory_path(ec);
  return (dir / "joined.rftape").string();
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
