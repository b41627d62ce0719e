// terrain.h -- a new landscape, tank placement and wind at the start of every game.
#pragma once
#include "globals.h"

void INIT_GAME();
void AVER(GLOBE& WHAT);
