// wind.h -- a new random wind: for the whole game, before every turn, or after a visit to the
// rules menu's wind entry, as the wind rule asks.
#pragma once

void DO_WIND();
