// script_tape.cpp -- tapes on the script runner: a scripted run recorded, a tape checked by
// playing it back headless, a tape resumed with a script's input from its end on, and the
// state and screen written whichever way the run ends.
#include "script_tape.h"
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include "gif.h"
#include "graph.h"
#include "tape.h"

namespace rf {
namespace {
bool ended = false;  // the closing files are written

GifFile gif;  // --gif's file, open while the replay is filmed

bool count(const std::string& s, long lo, long hi, long& out) {
  long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The GIF's first frame is the turn's start; its last, the start of the turn K turns on (or
// the screen where the tape ends).
bool film(HeadlessBackend& hb, const RunFiles& files) {
  long turns = 1, scale = 1;
  count(files.turns, 1, 1000, turns);
  count(files.scale, 1, 4, scale);
  if (!gif.open(files.gif, static_cast<int>(scale))) return false;
  film_replay(hb, static_cast<int>(turns), static_cast<int>(scale), [](const GifFrame& f) { return gif.put(f); });
  return true;
}
}  // namespace

bool take_run_option(int argc, const char* const* argv, int& i, RunFiles& files) {
  const std::string_view a = argv[i];
  std::string* to = a == "--record"             ? &files.record
                    : a == "--replay"           ? &files.replay
                    : a == "--resume"           ? &files.resume
                    : a == "--final-state"      ? &files.final_state
                    : a == "--final-screenshot" ? &files.final_screenshot
                    : a == "--at"               ? &files.at
                    : a == "--gif"              ? &files.gif
                    : a == "--turns"            ? &files.turns
                    : a == "--scale"            ? &files.scale
                                                : nullptr;
  if (!to || i + 1 >= argc) return false;
  *to = argv[++i];
  return true;
}

bool run_options_agree(const RunFiles& files, bool seeded, const char* script,
                       const std::vector<ScriptCommand>& commands) {
  auto no = [](const char* why) {
    std::fprintf(stderr, "ridgefire-script: %s\n", why);
    return false;
  };
  if (!files.replay.empty() && !files.resume.empty()) return no("--replay and --resume play one tape or the other");
  if (!files.replay.empty() && !files.record.empty()) return no("--replay plays a tape; it records none");
  if (files.tape_played() && seeded) return no("a tape holds its own seed; --seed goes with a script alone");
  if (!script && files.replay.empty()) return no("--resume needs a script for the run after the tape");
  tape::Turn at;
  if (!files.at.empty() && files.replay.empty()) return no("--at goes with --replay");
  if (!files.at.empty() && !tape::parse_turn(files.at, at))
    return no("--at needs a turn: G.T (game G, turn T) or G, from 1");
  long n;
  if (!files.gif.empty() && files.replay.empty()) return no("--gif goes with --replay");
  if ((!files.turns.empty() || !files.scale.empty()) && files.gif.empty()) return no("--turns and --scale go with --gif");
  if (!files.turns.empty() && !count(files.turns, 1, 1000, n)) return no("--turns needs a number of turns, 1 to 1000");
  if (!files.scale.empty() && !count(files.scale, 1, 4, n)) return no("--scale needs a number 1 to 4");
  if (files.replay.empty()) return true;
  for (const ScriptCommand& c : commands)
    if (c.kind != ScriptCommand::wait && c.kind != ScriptCommand::screenshot && c.kind != ScriptCommand::state) {
      std::fprintf(stderr, "%s:%d: a script played with --replay holds only wait, screenshot and state\n",
                   script, c.line);
      return false;
    }
  return true;
}

int start_run(const RunFiles& files, HeadlessBackend& hb, const std::vector<ScriptCommand>& commands,
              const std::function<bool(const std::string&)>& write_state) {
  ended = false;
  try {
    if (!files.replay.empty()) {
      // The tape's end ends the run, however long the tape waits.
      hb.set_idle_end(0);
      tape::replay(files.replay, tape::Mode::check);
      // Every delivery takes a millisecond of the virtual clock at least: a tape that asks
      // for more than the time limit holds is not a run the game made within it.
      if (hb.time_limit() && tape::deliveries() > hb.time_limit())
        throw tape::TapeError("TAPE: " + files.replay + ": it asks for " + std::to_string(tape::deliveries()) +
                              " deliveries, more than the time limit of " +
                              std::to_string(hb.time_limit() / 1000) + " s can play");
      // A replay that takes no picture draws none: the turns' marks check it plays the same.
      set_drawing(!files.final_screenshot.empty() || !files.gif.empty() ||
                  std::any_of(commands.begin(), commands.end(), [](const ScriptCommand& c) {
                    return c.kind == ScriptCommand::screenshot;
                  }));
      tape::Turn at{1, 0};
      if (!files.at.empty() || !files.gif.empty()) {
        tape::parse_turn(files.at, at);
        tape::seek(at);
        // The run ends where the turn starts: its state and picture are the closing files.
        tape::on_reached([] { throw RunAborted{}; });
      }
      if (!files.gif.empty() && !film(hb, files)) return 1;
    } else if (!files.resume.empty()) {
      tape::replay(files.resume, tape::Mode::resume);
      // The script's times count from where the tape's run was when it ended.
      tape::on_live([&hb, commands, write_state, out = files.out](uint64_t stamp) {
        hb.set_clock(stamp);
        queue_script(hb, commands, write_state, out);
      });
      if (!files.record.empty()) tape::record_also(files.record);
      return -1;
    } else if (!files.record.empty()) {
      tape::record(files.record);
    }
  } catch (const tape::TapeError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return tape::EXIT_BAD_TAPE;
  }
  queue_script(hb, commands, write_state, files.out);
  return -1;
}

void end_run(const RunFiles& files, const std::function<bool(const std::string&)>& write_state) {
  if (ended) return;
  ended = true;
  if (!files.final_state.empty() && !(write_state && write_state(files.final_state)))
    std::fprintf(stderr, "ridgefire-script: could not write %s\n", files.final_state.c_str());
  if (!files.final_screenshot.empty()) save_png(files.final_screenshot);
  if (!files.gif.empty()) {
    end_film();
    gif.close();
  }
  if (tape::mode() == tape::Mode::resume)
    std::fprintf(stderr, "ridgefire-script: the match on %s ended with the tape; the script was not played\n",
                 files.resume.c_str());
  tape::stop();
}

}  // namespace rf
