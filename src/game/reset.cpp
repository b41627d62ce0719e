// reset.cpp -- the whole program back at its start-up state, layer by layer from the top.
#include "reset.h"
#include "globals.h"
#include "match_end.h"
#include "menus.h"
#include "session.h"

namespace rf {
void reset_all() {
  MATCH_ENDED = false;
  reset_globals();
  reset_toolkit();
  reset_platform();
}
}  // namespace rf
