// script.h -- the script runner's machinery: a script of input commands parsed into a list,
// queued on the headless backend, and a whole program run under it to its end.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "headless.h"

namespace rf {

struct ScriptCommand {
  enum Kind { key, type, move, down, up, click, wait, screenshot, state } kind = key;
  int line = 0;       // in the script, from 1
  std::string text;   // key: the character or key name; type: the text; the file name
  int x = 0, y = 0;   // move, click
  int button = 1;     // down, up, click: 1 left, 2 right
  uint32_t ms = 0;    // wait
  friend bool operator==(const ScriptCommand&, const ScriptCommand&) = default;
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  int error_line = 0;  // 0: the whole script parsed
  std::string error;   // what is wrong with that line
  bool ok() const { return error_line == 0; }
};

// Reads a script: one command a line, blank lines and comments ('#' first on a line or
// after a blank; type and key # take their text literally) ignored. Stops at the first
// line it cannot parse.
ScriptParse parse_script(std::string_view text);

// Queues the commands on the backend; screenshot and state take effect through the hooks,
// their relative file names taken inside out_dir when one is given.
void queue_script(HeadlessBackend& hb, const std::vector<ScriptCommand>& commands,
                  const std::function<bool(const std::string&)>& write_state,
                  const std::string& out_dir = "");

struct RunFiles;

// Network play: the seat options as given (--host, --join, --code, --tank, --wait-for) go to a
// seat opened before the tapes start (it may name them: a joiner resumes the tape so far),
// started once they have, and closed with the run's exit code. open and start give an exit
// code, or -1 to go on.
struct ScriptSeat {
  std::function<int(const std::vector<std::string>& options, RunFiles& files)> open;
  std::function<int()> start;
  std::function<void(int code)> close;
};

struct ScriptProgram {
  std::function<int()> main;                               // the program, start to exit
  std::function<bool(const std::string&)> write_state;     // the state command's JSON
  ScriptSeat seat = {};                                    // unset: no network play
};

// The whole runner: ridgefire-script [--seed N] [--dir DATADIR] [--out DIR] [--max-time S]
// [tapes] SCRIPT (script_tape.h). Returns the exit code: the program's own, 0 after the idle
// end, 2 for bad arguments or a script line it cannot parse (before the program starts), 3 at
// the time limit, 4 for a tape that cannot be played or parts from the game, or the seat's
// own.
int run_script(int argc, const char* const* argv, const ScriptProgram& program);

}  // namespace rf
