// damage.cpp -- men lost to a hit: the shield that absorbs it, the power that the crew left
// can deliver, the attacker's earnings, and a tank's destruction.
#include "damage.h"

#include <string>

#include "crt.h"
#include "draw.h"
#include "explode.h"
#include "field.h"
#include "globals.h"
#include "graph.h"
#include "images.h"
#include "noise.h"

namespace {
// The shield flickers the tank through other tanks' pictures while it takes the hit.
void shield_flash(const PLAYERREC& V) {
  // The flash belongs in the field, also when a self-hit of the same blast has just left
  // the whole screen selected.
  SETVIEWPORT(168, 8, 632, 472, true);
  const int16_t px = FX(V.X, V.Y);
  const int16_t py = FY(V.Y, REF(V.X, V.Y));
  for (int16_t b = 1; b <= 15; ++b) {
    NOISE(static_cast<int16_t>(6 * b));
    PUT_IMAGE(static_cast<int16_t>(px - 9), static_cast<int16_t>(py - 17), TANKBLANK, ANDPUT);
    PUT_IMAGE(static_cast<int16_t>(px - 9), static_cast<int16_t>(py - 17), PLAYER[b % 3 + 1].PICT,
              ORPUT);
    DELAY(30);
    NOISE(static_cast<int16_t>(100 - 3 * b));
    DELAY(10);
  }
  NOISE(0);
  PUT_IMAGE(static_cast<int16_t>(px - 8), static_cast<int16_t>(py - 16), TANKBLANK, ANDPUT);
  PUT_IMAGE(static_cast<int16_t>(px - 8), static_cast<int16_t>(py - 16), V.PICT, ORPUT);
}

// The men figure on the player panel: line 4 of the small text of the data box.
void men_figure(uint8_t men, int16_t colour) {
  LNY = 4;
  WRITELN2(" " + std::to_string(men), colour);
}
}  // namespace

void HURT(uint8_t WHO, uint8_t WHICH, int16_t HOWMUCH) {
  PLAYERREC& V = PLAYER[WHICH];
  const uint8_t shield = OPT_SHIELD();
  // A held shield absorbs the hit whether or not it is the selected option.
  if (shield <= NUMWEAPONS && V.OWNS[shield] > 0) {
    --V.OWNS[shield];
    shield_flash(V);
    return;
  }
  const bool self = WHICH == WHO;
  if (self) {
    SETTEXTSTYLE(0, 0, 1);
    SETVIEWPORT(7, 143, 151, 239, true);
    men_figure(V.MEN, 0);
  }
  // Compared in 16 bits before the 8-bit figure is touched, so it cannot wrap below zero.
  if (static_cast<int16_t>(V.MEN) - HOWMUCH <= 0)
    V.MEN = 0;
  else
    V.MEN = static_cast<uint8_t>(V.MEN - HOWMUCH);
  if (V.MEN * 10 < V.POWER) V.POWER = static_cast<int16_t>(V.MEN * 10);
  if (self) {
    men_figure(V.MEN, 12);
    SETTEXTSTYLE(0, 0, 2);
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
  } else {
    PLAYER[WHO].SCORE += 10 * HOWMUCH;
    PLAYER[WHO].CASH += 10 * HOWMUCH;
  }
  if (V.MEN == 0) DIE(WHO, WHICH);
}

void DIE(uint8_t WHO, uint8_t WHICH) {
  PLAYERREC& V = PLAYER[WHICH];
  V.ACTIVE = false;
  CIRCLE_EXPLOSION(static_cast<int16_t>(8 * V.X), static_cast<int16_t>(8 * V.Y),
                   static_cast<int16_t>(8 * (REF(V.X, V.Y) + 1)), 2);
  if (WHICH != WHO) {
    PLAYER[WHO].SCORE += 5000;
    PLAYER[WHO].CASH += 5000;
  }
}
