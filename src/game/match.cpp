// match.cpp -- the games loop (being written).
#include "match.h"
#include "dos.h"
#include "globals.h"

// stand-in until the real one lands
void DO_WIND() {
  WINDDX = static_cast<int16_t>(2 - RANDOM(4));
  WINDDY = static_cast<int16_t>(2 - RANDOM(4));
}
