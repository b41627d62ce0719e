// reset.cpp -- the platform's services back at their start-up state, for a new match in the
// same process and for the tests.
#include "crt.h"
#include "dos.h"
#include "graph.h"
#include "input.h"
#include "mouse.h"
#include "session.h"
#include "tape.h"

namespace rf {
void reset_platform() {
  reset_raster();
  set_drawing(true);
  reset_keyboard();
  reset_mouse();
  reset_random();
  tape::stop();
  input::reset();
  CHECKBREAK = true;
}
}  // namespace rf
