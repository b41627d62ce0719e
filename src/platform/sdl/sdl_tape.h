// sdl_tape.h -- the window's tapes: every match recorded to the state folder and kept there by
// date once it ends; --replay, --resume and --record on the command line.
#pragma once
#include <optional>
#include <string>
#include "tape_seek.h"

namespace rf {

struct WindowTapes {
  enum How { new_match, replay, resume } how = new_match;
  std::string tape;    // of --replay or --resume; empty: the newest finished tape, current.rftape
  std::string also;    // --record TAPE: the tape written there as well
  std::optional<tape::Turn> at;  // --replay's --at G.T: watched from there
};

// Reads the tape options of the window's command line (after check_command_line); false after
// a refusal on stderr with the usage.
bool window_tape_options(int argc, const char* const* argv, const char* usage, WindowTapes& out);

// The game in its window with the tapes asked for; the exit code (4: a tape that cannot be
// played or parts from the game). reset puts the program back at its start when a watched
// tape jumps back.
int run_window(int (*program)(), void (*reset)(), const WindowTapes& tapes);

// The tape a window that joined another's match keeps: joined.rftape in the state folder (the
// temporary folder when there is none), to resume alone.
std::string joined_tape();

}  // namespace rf
