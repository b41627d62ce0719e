// init.h -- start-up: graphics, pictures, the catalogue from data.dat, the starting values,
// and the settings screens until the players confirm.
#pragma once

void INIT();
void INIT_WEAPONS();
void INIT_PLAYERS();
void INIT_SETTINGS();
