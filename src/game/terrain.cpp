// terrain.cpp -- the start of every game: the shop, a new landscape of random peaks smoothed
// twice, the tanks on distinct cells with fresh aim and health, the wind and the first screen.
#include "terrain.h"
#include "dos.h"
#include "field.h"
#include "graph.h"
#include "panels.h"
#include "shop.h"
#include "wind.h"

void AVER(GLOBE& WHAT) {
  // Every cell is smoothed from the heights before the pass, so the result does not depend
  // on the order in which cells are visited.
  GLOBE T;
  for (int16_t i = 1; i <= FIELDX; ++i)
    for (int16_t j = 1; j <= FIELDY; ++j) {
      int32_t S = 0;
      for (int16_t di = -1; di <= 1; ++di)
        for (int16_t dj = -1; dj <= 1; ++dj) S += REF(static_cast<int16_t>(i + di), static_cast<int16_t>(j + dj));
      // Centre 36, each neighbour 8: the weights add up to 100. The outside counts as 0,
      // which pulls the borders down.
      const int32_t N = 8 * S + 28 * REF(i, j);
      int32_t t = (N + 50) / 100;
      if (t > MAXHEIGHT) t = MAXHEIGHT;
      T[i][j] = static_cast<uint8_t>(t);
    }
  WHAT = T;
}

void INIT_GAME() {
  BUY();

  for (int16_t x = 1; x <= FIELDX; ++x)
    for (int16_t y = 1; y <= FIELDY; ++y) WORLD[x][y] = 1;

  // Peaks avoid the last column and row; the draws come value, row, column, in that order.
  const int peaks = (TERRAIN - 1) * 20;
  for (int k = 0; k < peaks; ++k) {
    const uint8_t v = static_cast<uint8_t>(RANDOM(20) + 2 * TERRAIN);
    const int16_t y = static_cast<int16_t>(RANDOM(18) + 1);
    const int16_t x = static_cast<int16_t>(RANDOM(18) + 1);
    WORLD[x][y] = v;
  }
  AVER(WORLD);
  AVER(WORLD);

  SETCOLOR(15);
  SETTEXTSTYLE(0, 0, 2);
  WHO = 1;
  WINDDX = 0;
  WINDDY = 0;

  for (int i = 1; i <= NUMPLAYERS; ++i) {
    PLAYERREC& p = PLAYER[i];
    bool taken;
    do {
      p.X = static_cast<uint8_t>(RANDOM(18) + 1);
      p.Y = static_cast<uint8_t>(RANDOM(18) + 1);
      taken = false;
      for (int j = 1; j < i; ++j)
        if (PLAYER[j].X == p.X && PLAYER[j].Y == p.Y) taken = true;
    } while (taken);
    p.DIR[1] = 0;
    p.DIR[2] = 0;
    p.POWER = 200;
    p.SEL = 1;
    p.OPTSEL = 0;
    p.ACTIVE = true;
    p.MEN = 100;
  }

  if (WIND == 2) DO_WIND();

  CLEARDEVICE();
  SHOW_MODE();
  INIT_PLAYER();
  SHOW_FIELD();
}
