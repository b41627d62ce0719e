// bench_setup.h -- the scene the benchmarks of drawing and ballistics work on: the game's
// own catalogue and pictures, a hellish landscape from the game's generator, ten tanks.
#pragma once
#include <string>
#include "dos.h"
#include "globals.h"
#include "headless.h"
#include "init.h"
#include "league.h"
#include "terrain.h"

namespace rf {

// Starts a game of ten computers on hellish terrain on hb, as the games loop would.
inline void hellish_scene(HeadlessBackend& hb) {
  league_start(hb, RF_BINARY_DIR);
  hb.reset();
  seed_random(3);
  INIT_PLAYERS();
  NUMPLAYERS = 10;
  for (int i = 1; i <= 10; ++i) PLAYER[i].NATURE = static_cast<uint8_t>((i - 1) % 5 + 1);
  TERRAIN = 4;
  WALLS = 1;
  WIND = 1;
  MODE = 1;
  E_GROUND = E_TANKS = true;
  SELFDESTRUCT = true;
  GAME = 1;
  NUMGAMES = 5;
  INIT_GAME();
}

inline void end_scene() {
  reset_globals();
  set_backend(nullptr);
}

}  // namespace rf
