// reset.h -- the whole program back at its start-up state: a new match in the same process,
// a resumed tape, and every test begin from here.
#pragma once

namespace rf {
// Every layer's state: the match flow's, the globals and pictures, the toolkit's windows, the
// platform's screen, keys, mouse and random source.
void reset_all();
}  // namespace rf
