// move.h -- a tank walking up to five cells, planned on the movement pad.
#pragma once
#include <cstdint>

// The current player's walk: plan on the pad, rise, five steps, sink; spends the turn's shot.
void MOVE();
// One step of the raised tank to a neighbouring cell (or its own), eight frames a cell; the
// body must stand 16 pixels up with SITTINGON saved at its top-left corner, as MOVE's rise
// or the previous step leaves it.
void MOVETANKTO(uint8_t TOX, uint8_t TOY);
