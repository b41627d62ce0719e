// web_tape.h -- the page's tapes: the match kept in the browser's storage and resumed when the
// page is loaded again, a finished match's tape offered for download, a dropped tape watched.
#pragma once
#include <string>

namespace rf {

// The game on the page, run after run: the kept match resumed (or a new one begun), then
// every tape file dropped on the page played through unseen and, when it plays to its end,
// watched at its pace; one that parts from the game gives the page back to the kept match.
// A page asked for a bad seed begins nothing. reset puts the program back at its start
// between runs. It returns only when the page goes away.
int run_web_game(int (*program)(), void (*reset)());

// A tape file was dropped or chosen: its file checked, then played through once the run
// ends, which it asks for; a tape that cannot be played says why on the page's line and the
// run goes on.
void take_dropped_tape();

// Host a match was pressed: the run ends as a closed window's would (its match kept), and
// the next one hosts a network match through the page's lobby.
void take_host_request();

// The game stopped with its own message (a data file missing or damaged): the page says it,
// with what to do, and goes no further.
[[noreturn]] void stop_on_page(const std::string& message);

}  // namespace rf
