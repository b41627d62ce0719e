// human.h -- a human player's turn by keyboard and mouse, and the quarter turn of the field.
#pragma once

void USER();
void ROTATE(bool DIR);
