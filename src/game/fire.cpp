// fire.cpp -- the firing sequences: one tank's shot followed to its end, or every tank's shots
// flown together, with the warheads of the splitting weapons and the stock they use up.
#include "fire.h"

#include "angles.h"
#include "crt.h"
#include "field.h"
#include "graph.h"
#include "maths.h"
#include "noise.h"
#include "panels.h"
#include "shot.h"
#include "weapons.h"

namespace {
void field_viewport() { SETVIEWPORT(168, 8, 632, 472, true); }

// Takes the fired weapon and the selected option out of the player's stock. The weapon stays
// when the tank moves instead of firing; the auto-pilot is not spent by a shot.
void use_up_stock(PLAYERREC& P) {
  const int k = P.OPTSEL - W_LAST();  // option number; 0 or below when none is selected
  if (k != 1 && P.SEL != 0) {
    if (P.OWNS[P.SEL] > 0) --P.OWNS[P.SEL];
    if (P.OWNS[P.SEL] == 0) P.SEL = 0;
  }
  if (k == 1 || k == 2) {
    if (P.OWNS[P.OPTSEL] > 0) --P.OWNS[P.OPTSEL];
    if (P.OWNS[P.OPTSEL] == 0) P.OPTSEL = 0;
  }
}

// Drops entry i, moving the later ones down so the list keeps its order.
void remove_entry(SHOTLISTARR& list, uint8_t& count, uint8_t i) {
  for (uint8_t j = i; j < count; ++j) list[j] = list[j + 1];
  --count;
}
}  // namespace

void SETUP_MIRV(uint8_t WHICH, SHOTLISTARR& LIST, uint8_t& NUMBER) {
  const SHOTREC Q = LIST[WHICH];
  uint8_t n = 8, kind = BLAST_2;
  if (Q.WHAT == BURST_3) n = 3;
  if (Q.WHAT == BURST_5) n = 5;
  if (Q.WHAT == BURST_OF_BLASTS) kind = BLAST_5;
  if (Q.WHAT == BURST_OF_BOUNCES) kind = BOUNCE_1;
  for (uint8_t j = 1; j <= n; ++j) {
    // The list holds 80: warheads that find no room are never launched.
    if (NUMBER + j > SHOTLISTARR::high()) {
      n = static_cast<uint8_t>(j - 1);
      break;
    }
    SHOTREC& e = LIST[NUMBER + j];
    const rf::SineCosine& a = rf::warhead_angle(n, j);
    e.DX = static_cast<int16_t>(rf::round_half_away(10 * a.cos + Q.DX));
    e.DY = static_cast<int16_t>(rf::round_half_away(10 * a.sin + Q.DY));
    e.DZ = 0;
    e.X = e._X = Q.X;
    e.Y = e._Y = Q.Y;
    e.Z = e._Z = Q.Z;
    e.WHAT = kind;
    e.HOW = 0;
    e.HIT = 0;
    e.DIS = 0;
    e.SHOOTER = Q.SHOOTER;
  }
  NUMBER = static_cast<uint8_t>(NUMBER + n);
}

void FIRE() {
  field_viewport();
  SETCOLOR(15);
  PLAYERREC& P = PLAYER[WHO];
  const int k = P.OPTSEL - W_LAST();
  if (P.SEL != 0 && k != 1) {
    SHOTREC SHOT{};
    SETUP_SHOT(WHO, SHOT);
    do {
      NOISE(110);
      DELAY(20);
      NOISE(static_cast<int16_t>(SHOT.Z / 5 + 200));
      DELAY(20);
      NOISE(0);
      field_viewport();
    } while (!FIRING_STEP(SHOT, true));

    if (bursting(SHOT.WHAT)) {
      // The spent parent stays in entry 1 and is never stepped; its warheads fly together.
      SHOTLISTARR list{};
      list[1] = SHOT;
      uint8_t count = 1;
      SETUP_MIRV(1, list, count);
      uint8_t i = 2;
      do {
        NOISE(110);
        field_viewport();
        if (FIRING_STEP(list[i], false)) {
          remove_entry(list, count, i);
          --i;
        }
        ++i;
        if (i > count) {
          i = 2;
          DELAY(20);
        }
        NOISE(200);
        NOISE(0);
      } while (count != 1);
      SHOW_FIELD();
      SHOW_MODE();
    }
  }
  use_up_stock(P);
}

void FIRE_ALL() {
  field_viewport();
  SETCOLOR(15);
  SHOTLISTARR list{};
  uint8_t count = 0;
  for (uint8_t i = 1; i <= NUMPLAYERS; ++i) {
    if (!PLAYER[i].ACTIVE || PLAYER[i].SEL == 0) continue;
    ++count;
    SETUP_SHOT(i, list[count]);
    use_up_stock(PLAYER[i]);
  }
  if (count == 0) return;

  uint8_t c = 1;
  do {
    NOISE(110);
    field_viewport();
    if (FIRING_STEP(list[c], false)) {
      if (bursting(list[c].WHAT)) SETUP_MIRV(c, list, count);
      remove_entry(list, count, c);
      --c;
    }
    ++c;
    if (c > count) {
      c = 1;
      NOISE(0);
      DELAY(20);
    }
    NOISE(220);
    NOISE(0);
  } while (count != 0);
  SHOW_FIELD();
  SHOW_MODE();
}
