// computer.cpp -- the computer players' aim (a random victim, the best weapon in stock, the
// ballistic power spoilt by skill) and the auto-pilot that aims exactly for a human.
#include "computer.h"

#include <cmath>
#include <string>

#include "angles.h"
#include "arctan.h"
#include "dos.h"
#include "globals.h"
#include "maths.h"
#include "menus.h"
#include "panels.h"
#include "weapons.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// The range equation solved for the power: 39.25 * sqrt(DX^2 / (2 cos^2 THETA (DX tan THETA
// - DY))). TEMPER below 0 means no shot at this elevation reaches the victim (it stands
// above the line of the gun); the square root has no real value then, and the tank fires
// with all it has instead.
int32_t ballistic_power(int16_t DX, double TEMPER, uint8_t MEN) {
  if (TEMPER < 0) return 10 * MEN;
  const double DX2 = static_cast<double>(static_cast<int32_t>(DX) * DX);
  return rf::trunc_toward_zero(39.25 * std::sqrt(DX2 / TEMPER));
}

// The tangent of the elevation is its sine over its cosine.
double temper(int16_t DX, int16_t DY, const rf::SineCosine& THETA) {
  const double c = THETA.cos;
  return 2 * c * c * (DX * (THETA.sin / THETA.cos) - DY);
}

// Distance across the ground and rise to the victim, in world units.
void range_to(uint8_t TARGET, int16_t& DX, int16_t& DY) {
  const PLAYERREC& P = PLAYER[WHO];
  const PLAYERREC& T = PLAYER[TARGET];
  DX = DIST(8 * P.X, 8 * P.Y, 8 * T.X, 8 * T.Y);
  DY = static_cast<int16_t>(8 * (REF(T.X, T.Y) - REF(P.X, P.Y)));
}

}  // namespace

int16_t GET_ANGLE_TO(uint8_t TARGET) {
  const int16_t x = PLAYER[WHO].X, y = PLAYER[WHO].Y;
  const int16_t tx = PLAYER[TARGET].X, ty = PLAYER[TARGET].Y;
  int32_t A;
  if (tx == x) {
    A = ty < y ? 180 : 0;
  } else if (ty == y) {
    A = tx > x ? 90 : 270;
  } else {
    const int16_t D = DIST(8 * x, 8 * y, 8 * tx, 8 * ty);
    const double s = 8.0 * (x - tx) / D;
    if (ty < y)
      A = rf::round_half_away((ARCSIN(s) + PI) * 180 / PI);
    else
      A = rf::round_half_away(-ARCSIN(s) * 180 / PI);
  }
  A = 180 - A;
  while (A <= 0) A += 360;
  while (A > 360) A -= 360;
  return static_cast<int16_t>(A);
}

void COMPUTER() {
  PLAYERREC& P = PLAYER[WHO];
  const uint8_t W = W_LAST();

  // 1. The victim: any other active tank, all equally likely.
  bool any = false;
  for (int i = 1; i <= NUMPLAYERS; ++i)
    if (i != WHO && PLAYER[i].ACTIVE) any = true;
  if (!any) return;  // nobody to aim at: the turn loop never asks, but do not spin
  uint8_t TARGET;
  do {
    TARGET = static_cast<uint8_t>(RANDOM(static_cast<uint16_t>(NUMPLAYERS + 1)));
  } while (!(TARGET >= 1 && TARGET != WHO && TARGET <= NUMPLAYERS && PLAYER[TARGET].ACTIVE));
  const PLAYERREC& T = PLAYER[TARGET];

  // 2. The weapon. An Ace takes the straight shot at a victim no lower than itself, but
  // never twice running; everyone else fires the highest-numbered weapon in stock.
  if (P.NATURE == 5 && P.SEL != STRAIGHT_SHOT && P.OWNS[STRAIGHT_SHOT] != 0 &&
      REF(P.X, P.Y) <= REF(T.X, T.Y)) {
    P.SEL = STRAIGHT_SHOT;
  } else {
    uint8_t best = 0;
    for (int i = W; i >= 1; --i) {
      if (i == STRAIGHT_SHOT || i == PIERCING_SHOT) continue;
      if (P.OWNS[i] > 0) {
        best = static_cast<uint8_t>(i);
        break;
      }
    }
    P.SEL = best;
  }
  SHOW_WEAPON();

  // 3. A shield whenever one is held.
  if (P.OWNS[W + 2] > 0) {
    P.OPTSEL = static_cast<uint8_t>(W + 2);
    SHOW_OPTION();
  }

  // 4.-5. Range and elevation: the straight shot points at the victim, the others go up at
  // 45 degrees plus up to three steps of 5.625 degrees, fewer the better the player.
  int16_t DX, DY;
  range_to(TARGET, DX, DY);
  double THETA;
  uint16_t k = 0;
  if (P.SEL == STRAIGHT_SHOT) {
    THETA = DX == 0 ? PI / 2 : rf::arctan(static_cast<double>(DY) / DX);
  } else {
    k = RANDOM(static_cast<uint16_t>(5 - P.NATURE));
    THETA = PI / 4 + k * PI / 32;
  }

  // 6. The lift, stepped so the panel runs to it.
  const int32_t L = rf::trunc_toward_zero(THETA * 180 / PI);
  while (P.DIR[2] < L) SET_LIFT(+1);
  while (P.DIR[2] > L) SET_LIFT(-1);

  // 7. The power, computed for THETA itself rather than the whole-degree lift, then spoilt.
  int32_t POW;
  if (P.SEL == STRAIGHT_SHOT) {
    POW = 500;
  } else {
    double TEMPER = temper(DX, DY, rf::ELEVATION[k]);
    if (rf::trunc_toward_zero(10000 * TEMPER) == 0) TEMPER = 1;
    POW = ballistic_power(DX, TEMPER, P.MEN);
    const int32_t spread = 5 - P.NATURE;
    const int32_t error = 23 * (spread - RANDOM(static_cast<uint16_t>(2 * spread)));
    if (TEMPER >= 0) POW += error;
  }

  // 8.-9. Capped by the crew, then stepped.
  if (10 * P.MEN < POW) POW = 10 * P.MEN;
  if (POW < 0) POW = 0;
  while (P.POWER < POW) SET_POWER(+1);
  while (P.POWER > POW) SET_POWER(-1);

  // 10. The bearing: the gun always turns clockwise; the turn runs 0..360 then 1, and the
  // bearing is 1..360, so it is reached within one full circle.
  const int16_t ANGLE = GET_ANGLE_TO(TARGET);
  for (int step = 0; P.DIR[1] != ANGLE && step < 361; ++step) SET_TURN(WHO, +1);
}

void SET_AUTO_PILOT() {
  PLAYERREC& P = PLAYER[WHO];

  // The victim menu lists every other active tank; entry k stands for player victim_of[k].
  uint8_t victim_of[11] = {};
  uint8_t entries = 0;
  MENUREC* m = MENU[11];
  if (m) {
    m->MENUCHARSIZE = 2;
    m->TITLE = "Select victim:";
    m->TITLEX = 160;
    m->TITLEY = 0;
    m->LASTWHERE = 1;
  }
  for (int i = 1; i <= NUMPLAYERS; ++i) {
    if (i == WHO || !PLAYER[i].ACTIVE) continue;
    ++entries;
    victim_of[entries] = static_cast<uint8_t>(i);
    if (m) m->MENOP[entries] = std::to_string(i) + " : " + PLAYER[i].NAME;
  }
  if (m && entries < 10) m->MENOP[entries + 1] = EMPTY_ENTRY;

  int active = 0;
  for (int i = 1; i <= NUMPLAYERS; ++i)
    if (PLAYER[i].ACTIVE) ++active;
  uint8_t victim = 0;
  if (active > 2) {
    const int16_t choice = m ? MENUR(11, false) : 0;
    if (choice >= 1 && choice <= entries) victim = victim_of[choice];
  } else if (entries > 0) {
    victim = victim_of[1];  // the one other tank, without asking
  }
  if (victim == 0) return;

  SET_TURN(WHO, static_cast<int16_t>(GET_ANGLE_TO(victim) - P.DIR[1]));

  int16_t DX, DY;
  range_to(victim, DX, DY);
  int32_t L, POW;
  if (P.SEL == STRAIGHT_SHOT || P.SEL == PIERCING_SHOT) {
    if (DY < 0)
      L = 0;
    else
      L = DX != 0 ? rf::round_half_away(rf::arctan(static_cast<double>(DY) / DX) * 180 / PI) : 90;
    POW = 10 * P.MEN;
    if (POW > 500) POW = 500;
  } else {
    L = 45;
    // 45 * PI / 180 is PI / 4 to the last bit: the computer players' lowest elevation.
    static_assert(45 * PI / 180 == PI / 4);
    double TEMPER = temper(DX, DY, rf::ELEVATION[0]);
    if (TEMPER == 0) TEMPER = 1;
    POW = ballistic_power(DX, TEMPER, P.MEN);
    if (10 * P.MEN < POW) POW = 10 * P.MEN;
  }
  SET_LIFT(static_cast<int16_t>(L - P.DIR[2]));
  SET_POWER(static_cast<int16_t>(POW - P.POWER));
}
