// script_tape.h -- the script runner's tapes and closing files: --record, --replay, --resume,
// --final-state and --final-screenshot, and what each does to a run.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "headless.h"
#include "script.h"

namespace rf {

struct RunFiles {
  std::string record, replay, resume;        // tapes
  std::string final_state, final_screenshot;  // written when the run ends, however it ends
  std::string out;  // where the script's screenshots and states of relative names go
  std::string at;   // --at G.T: the replay ends at the start of that turn
  std::string gif, turns, scale;  // --gif OUT.gif of --turns K turns from there, --scale S
  bool tape_played() const { return !replay.empty() || !resume.empty(); }
};

// Takes argv[i] and its value when it is one of the options above (i moves past them).
bool take_run_option(int argc, const char* const* argv, int& i, RunFiles& files);
// Whether the options go together (a script, when one is needed; no seed with a tape that
// holds its own; a replayed script of waits, screenshots and states only; a turn to seek
// written G.T, and a GIF's numbers, with --replay); false after a message on stderr.
bool run_options_agree(const RunFiles& files, bool seeded, const char* script,
                       const std::vector<ScriptCommand>& commands);
// Starts the tapes and queues the script (a resumed tape's once it has been played); the
// exit code when a tape cannot be played, else -1.
int start_run(const RunFiles& files, HeadlessBackend& hb, const std::vector<ScriptCommand>& commands,
              const std::function<bool(const std::string&)>& write_state);
// The run has ended: the closing files are written (once) and the tape closed.
void end_run(const RunFiles& files, const std::function<bool(const std::string&)>& write_state);

}  // namespace rf
