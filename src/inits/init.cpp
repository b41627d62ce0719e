// init.cpp -- start-up (stand-in).
#include "init.h"
#include "crt.h"
#include "dos.h"
#include "draw.h"
#include "globals.h"
#include "graph.h"
#include "menus.h"

// stand-in until the real one lands: graphics, the shared pictures and the menus only
void INIT() {
  RANDOMIZE();
  CHECKBREAK = false;
  INIT_GRAPH();
  ERASER = GET_IMAGE(0, 0, 144, 16);
  SQUARE(0, 0, 15, 15);
  BOITE = GET_IMAGE(0, 0, 15, 15);
  PUT_IMAGE(0, 0, BOITE, 1);
  INIT_MENUS();
  SETTEXTSTYLE(0, 0, 2);
  SETCOLOR(15);
  NAMESTRING = "RIDGEFIRE";
  for (int i = 1; i <= 10; ++i) {
    PLAYER[i].OWNS[0] = 1;
    PLAYER[i].OWNS[1] = 100;
    PLAYER[i].NAME = "Tank " + std::to_string(i);
    PLAYER[i].NATURE = 3;
  }
  SETNUMLOCK(true);
}
