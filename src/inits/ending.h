// ending.h -- the question that ends a game.
#pragma once

bool ENDING_GAME();
