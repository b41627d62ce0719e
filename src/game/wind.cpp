// wind.cpp -- a new random wind: each component one of -1, 0, 1, 2, so it never blows harder
// than 1 towards decreasing X or Y.
#include "wind.h"

#include "dos.h"
#include "globals.h"

void DO_WIND() {
  WINDDX = static_cast<int16_t>(2 - RANDOM(4));
  WINDDY = static_cast<int16_t>(2 - RANDOM(4));
}
