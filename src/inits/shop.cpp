// shop.cpp -- the shop between games.
#include "shop.h"
#include "graph.h"

void BUY() { CLEARDEVICE(); }  // stand-in until the real one lands
