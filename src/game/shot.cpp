// shot.cpp -- one projectile: its launch from a tank's aim, its integer motion through the
// walls, the tank and ground tests, its marker, and one step of flight by its weapon's rules.
#include "shot.h"

#include <cmath>

#include "angles.h"
#include "explode.h"
#include "field.h"
#include "graph.h"
#include "maths.h"
#include "panels.h"
#include "weapons.h"

namespace {
// Shot arithmetic is 16-bit: sums are taken back to 16 bits the way the game's integers wrap.
int16_t w16(int v) { return static_cast<int16_t>(v); }

// The cell or height level that a shot coordinate lies in: the nearest one.
int16_t cell_of(int16_t v) { return w16((v + 40) / 80); }
}  // namespace

void SETUP_SHOT(uint8_t WHO, SHOTREC& SHOT) {
  const PLAYERREC& P = PLAYER[WHO];
  const double s = P.POWER / 12.5;
  const rf::SineCosine& t = rf::TURN_ANGLE[P.DIR[1]];
  const rf::SineCosine& e = rf::LIFT_ANGLE[P.DIR[2]];
  // Each component is rounded on its own, from the products in this order.
  SHOT.DX = w16(rf::round_half_away((s * e.cos) * t.sin));
  SHOT.DY = w16(rf::round_half_away((s * e.cos) * t.cos));
  SHOT.DZ = w16(rf::round_half_away(s * e.sin));
  SHOT.WHAT = P.SEL;
  SHOT.HOW = P.OPTSEL;
  SHOT.X = w16(80 * P.X);
  SHOT.Y = w16(80 * P.Y);
  SHOT.Z = w16(80 * (REF(P.X, P.Y) + 1));
  // A fast shot starts beside the tank, so that it does not strike its own shooter at once.
  if (std::abs(SHOT.DX) > 8 || std::abs(SHOT.DY) > 8) {
    SHOT.X = w16(SHOT.X + 50 * SIGN(SHOT.DX));
    SHOT.Y = w16(SHOT.Y + 50 * SIGN(SHOT.DY));
    SHOT.Z = w16(SHOT.Z - 40);
  } else {
    SHOT.Z = w16(SHOT.Z + 10);
  }
  SHOT._X = SHOT.X;
  SHOT._Y = SHOT.Y;
  SHOT._Z = SHOT.Z;
  SHOT.SHOOTER = WHO;
  SHOT.HIT = 0;
  SHOT.DIS = 0;
}

uint8_t MOVESHOT(int16_t& X, int16_t& Y, int16_t& Z, int16_t& DX, int16_t& DY, int16_t& DZ) {
  X = w16(X + DX);
  Y = w16(Y + DY);
  Z = w16(Z + DZ);
  if (WALLS == 2) {
    // The position is left outside; the reversed velocity brings it back on the next move.
    if (X <= 0 || X / 80 >= 19) DX = w16(-DX);
    if (Y <= 0 || Y / 80 >= 19) DY = w16(-DY);
  } else if (WALLS == 3) {
    if (X < 0) X = 1520;
    if (Y < 0) Y = 1520;
    if (X / 80 > 19) X = 0;
    if (Y / 80 > 19) Y = 0;
  }
  uint8_t hit = 0;
  const int16_t cx = cell_of(X), cy = cell_of(Y), level = cell_of(Z);
  for (uint8_t i = 1; i <= NUMPLAYERS; ++i) {
    const PLAYERREC& p = PLAYER[i];
    if (p.ACTIVE && level <= REF(p.X, p.Y) + 1 && p.X == cx && p.Y == cy) hit = i;
  }
  if (level <= REF(cx, cy)) hit = static_cast<uint8_t>(NUMPLAYERS + 1);
  return hit;
}

uint8_t SHOOT(int16_t& X, int16_t& Y, int16_t& Z, int16_t& DX, int16_t& DY, int16_t& DZ) {
  SETCOLOR(0);
  CIRCLE(SFX(w16(X / 10), w16(Y / 10)), SFY(w16(Y / 10), w16(Z / 10)), 2);
  const uint8_t hit = MOVESHOT(X, Y, Z, DX, DY, DZ);
  SETCOLOR(15);
  CIRCLE(SFX(w16(X / 10), w16(Y / 10)), SFY(w16(Y / 10), w16(Z / 10)), 2);
  return hit;
}

namespace {
// What a finished projectile does where it ended, by its weapon.
void impact(SHOTREC& S, bool REDRAW) {
  const int16_t x = w16(S.X / 10), y = w16(S.Y / 10), z = w16(S.Z / 10);
  const uint8_t w = S.WHAT;
  if (w >= BLAST_1 && w <= BLAST_5) {
    EXPLODEAT(x, y, z, S.SHOOTER, static_cast<uint8_t>(w / 4 + 1), w, E_GROUND, E_TANKS, REDRAW);
  } else if (w >= BOUNCE_1 && w <= BOUNCE_4) {
    EXPLODEAT(x, y, z, S.SHOOTER, 1, 1, E_GROUND, E_TANKS, REDRAW);
  } else if (w == BURST_3 || w == BURST_5 || w == BURST_8 || w == BURST_OF_BOUNCES) {
    EXPLODEAT(x, y, z, S.SHOOTER, 1, 1, E_GROUND, E_TANKS, false);
  } else if (w == BURST_OF_BLASTS) {
    EXPLODEAT(x, y, z, S.SHOOTER, 2, 5, E_GROUND, E_TANKS, false);
  } else if (w >= DIGGER_4 && w <= DIGGER_8) {
    // The diggers always carve and never earn the doubled rate.
    const auto radius = static_cast<uint8_t>(4 + 2 * (w - DIGGER_4));
    EXPLODEAT(x, y, z, S.SHOOTER, 1, radius, true, false, REDRAW);
  } else if (w >= MOUND_2 && w <= MOUND_6) {
    FILLIN(x, y, z, static_cast<uint8_t>(2 + 2 * (w - MOUND_2)));
  } else if (w == STRAIGHT_SHOT || w == PIERCING_SHOT) {
    EXPLODEAT(x, y, z, S.SHOOTER, 1, 1, E_GROUND, E_TANKS, REDRAW);
  } else if (w == LEVELLER) {
    for (auto& column : WORLD)
      for (auto& h : column) h = 1;
    if (REDRAW) {
      SHOW_FIELD();
      SHOW_MODE();
    }
  }
}
}  // namespace

bool FIRING_STEP(SHOTREC& SHOT, bool REDRAW) {
  if (SHOT.WHAT == NO_WEAPON) return false;
  const auto ground = static_cast<uint8_t>(NUMPLAYERS + 1);
  SHOT.HIT = SHOOT(SHOT.X, SHOT.Y, SHOT.Z, SHOT.DX, SHOT.DY, SHOT.DZ);
  if (SHOT.DZ > -80) SHOT.DZ = w16(SHOT.DZ - 1);
  if (WIND > 1) {
    SHOT.DX = w16(SHOT.DX + WINDDX);
    SHOT.DY = w16(SHOT.DY + WINDDY);
  }
  SHOT.DIS = w16(SHOT.DIS + 1);
  if (SHOT.DIS >= 500 && SHOT.HIT == 0) SHOT.HIT = ground;

  const uint8_t w = SHOT.WHAT;
  if (w >= BOUNCE_1 && w <= BOUNCE_4) {
    // For the bouncers DIS counts bounces, not steps.
    SHOT.DIS = w16(SHOT.DIS - 1);
    if (SHOT.HIT != 0 && SHOT.DIS < w - BOUNCE_1 + 1) {
      SHOT.HIT = 0;
      SHOT.DIS = w16(SHOT.DIS + 1);
      SHOT.DZ = w16(std::abs(SHOT.DZ));
    }
  } else if (bursting(w)) {
    if (SHOT.DZ < 0) SHOT.HIT = ground;
  } else if (w == STRAIGHT_SHOT || w == PIERCING_SHOT) {
    SHOT.DZ = w16(SHOT.DZ + 1);
    if (SHOT.DIS > 50) SHOT.HIT = ground;
    if (WIND > 1) {
      SHOT.DX = w16(SHOT.DX - WINDDX);
      SHOT.DY = w16(SHOT.DY - WINDDY);
    }
    LINE(SFX(w16(SHOT._X / 10), w16(SHOT._Y / 10)), SFY(w16(SHOT._Y / 10), w16(SHOT._Z / 10)),
         SFX(w16(SHOT.X / 10), w16(SHOT.Y / 10)), SFY(w16(SHOT.Y / 10), w16(SHOT.Z / 10)));
    SHOT._X = SHOT.X;
    SHOT._Y = SHOT.Y;
    SHOT._Z = SHOT.Z;
    if (w == PIERCING_SHOT && SHOT.HIT >= 1 && SHOT.HIT <= NUMPLAYERS) {
      // It goes through tanks, striking each one it passes.
      SHOT.HIT = 0;
      EXPLODEAT(w16(SHOT.X / 10), w16(SHOT.Y / 10), w16(SHOT.Z / 10), SHOT.SHOOTER, 1, 1,
                E_GROUND, E_TANKS, false);
    }
  }

  if (SHOT.HIT != 0) impact(SHOT, REDRAW);
  return SHOT.HIT != 0;
}
