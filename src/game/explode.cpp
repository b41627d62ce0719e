// explode.cpp -- explosions: the star and circle animations with their sound, the craters and
// mounds they leave in the height grid, and the tanks they reach.
#include "explode.h"

#include <cmath>
#include <cstdlib>

#include "crt.h"
#include "damage.h"
#include "dos.h"
#include "field.h"
#include "globals.h"
#include "invariants.h"
#include "graph.h"
#include "maths.h"
#include "noise.h"
#include "panels.h"

namespace {
void field_viewport() { SETVIEWPORT(168, 8, 632, 472, true); }

// The cells of disc shape r around the centre: shape r is a rough disc of r / 2 cells.
bool in_disc(uint8_t r, int i, int j) {
  const int ai = std::abs(i), aj = std::abs(j), m = std::max(ai, aj), p = ai * aj;
  switch (r) {
    case 1: return m == 0;
    case 2: return ai + aj <= 1;
    case 3: return m <= 1;
    case 4: return ai + aj <= 2;
    case 5: return m <= 2 && p != 4;
    case 6: return m <= 2 || (p == 0 && m == 3);
    case 7: return m <= 3 && p != 9 && p != 6;
    case 8: return (m <= 3 && p != 9) || (p == 0 && m == 4);
    default: return false;
  }
}

int16_t w16(int v) { return static_cast<int16_t>(v); }

// A fragment's segment from its position along its displacement (forwards or backwards).
void segment(const CHUNK& c, int dir) {
  LINE(SFX(c.X, c.Y), SFY(c.Y, c.Z), SFX(w16(c.X + dir * c.DX), w16(c.Y + dir * c.DY)),
       SFY(w16(c.Y + dir * c.DY), w16(c.Z + dir * c.DZ)));
}

// World units to the nearest cell or height level.
int16_t nearest(int16_t v) { return static_cast<int16_t>((v + 4) / 8); }
}  // namespace

void SHIFT(int16_t X, int16_t Y, int16_t Z, bool DIR) {
  if (X < 1 || Y < 1 || X > FIELDX || Y > FIELDY) return;
  if (REF(X, Y) < Z) return;
  uint8_t& h = WORLD[X][Y];
  if (DIR) {
    if (h > 0) --h;
  } else if (h < MAXHEIGHT) {
    ++h;
  }
}

void SHIFT_CIRCLE(int16_t X, int16_t Y, int16_t Z, uint8_t RADIUS, bool DIR) {
  for (int i = -4; i <= 4; ++i)
    for (int j = -4; j <= 4; ++j)
      if (in_disc(RADIUS, i, j))
        SHIFT(static_cast<int16_t>(X + i), static_cast<int16_t>(Y + j), Z, DIR);
}

void EXPLODEAT(int16_t X, int16_t Y, int16_t Z, uint8_t WHO, uint8_t WHICH, uint8_t RADIUS,
               bool GROUND, bool TANKS, bool SHOW) {
  if (WHICH == 0) WHICH = static_cast<uint8_t>(RANDOM(2) + 1);
  if (WHICH == 1) STAR_EXPLOSION(X, Y, Z, RADIUS);
  if (WHICH == 2) CIRCLE_EXPLOSION(X, Y, Z, RADIUS);
  const int16_t cx = nearest(X), cy = nearest(Y), cz = nearest(Z);

  if (GROUND) {
    // From the lowest level up, each level with a smaller disc: a rough ball of earth.
    for (int k = -RADIUS; k <= RADIUS; ++k)
      if (cz + k >= 0)
        SHIFT_CIRCLE(cx, cy, static_cast<int16_t>(cz + k),
                     static_cast<uint8_t>(RADIUS - std::abs(k)), true);
  }

  // The blast is measured with the heights after the carve.
  auto in_reach = [&](uint8_t i) {
    return PLAYER[i].ACTIVE && (i != WHO || SELFDESTRUCT);
  };
  for (uint8_t i = 1; i <= NUMPLAYERS; ++i) {
    if (!in_reach(i)) continue;
    const PLAYERREC& p = PLAYER[i];
    const int16_t d = DIST_3D(cx, cy, cz, p.X, p.Y, REF(p.X, p.Y) + 1);
    if (d <= RADIUS / 2 + 1)
      HURT(WHO, i, static_cast<int16_t>((RADIUS + 1 - d) * 10 * (TANKS ? 2 : 1)));
  }
  if (TANKS) {
    for (uint8_t i = 1; i <= NUMPLAYERS; ++i) {
      if (!in_reach(i)) continue;
      const PLAYERREC& p = PLAYER[i];
      if (p.X == cx && p.Y == cy && REF(cx, cy) + 1 == cz) HURT(WHO, i, 200);
    }
  }

  if (SHOW) {
    DELAY(500);
    SHOW_FIELD();
    SHOW_MODE();
  }
  rf::check_invariants("after an explosion");
}

void FILLIN(int16_t X, int16_t Y, int16_t Z, uint8_t RADIUS) {
  const int16_t cx = static_cast<int16_t>(X / 8), cy = static_cast<int16_t>(Y / 8),
                cz = static_cast<int16_t>(Z / 8);
  // From the highest level down, so a cell raised at one level is raised again below it.
  for (int k = RADIUS; k >= -RADIUS; --k)
    SHIFT_CIRCLE(cx, cy, static_cast<int16_t>(cz + k),
                 static_cast<uint8_t>(RADIUS - std::abs(k)), false);
  DELAY(500);
  SHOW_FIELD();
  SHOW_MODE();
}

void STAR_EXPLOSION(int16_t _X, int16_t _Y, int16_t _Z, int16_t RADIUS) {
  field_viewport();
  rf::Bounded<CHUNK, 1, 50> f;
  for (auto& c : f) {
    c.X = _X;
    c.Y = _Y;
    c.Z = _Z;
    c.DX = static_cast<int16_t>(4 - RANDOM(8));
    c.DY = static_cast<int16_t>(4 - RANDOM(8));
    c.DZ = static_cast<int16_t>(4 - RANDOM(8));
  }
  for (int16_t frame = 1; frame <= RADIUS; ++frame) {
    for (auto& c : f) {
      segment(c, 1);
      SETCOLOR(RANDOM(GETMAXCOLOR()));
      NOISE(static_cast<int16_t>(RANDOM(110) + 110));
    }
    SETCOLOR(0);
    DELAY(100);
    for (auto& c : f) {
      c.X = static_cast<int16_t>(c.X + c.DX);
      c.Y = static_cast<int16_t>(c.Y + c.DY);
      c.Z = static_cast<int16_t>(c.Z + c.DZ);
      NOISE(static_cast<int16_t>(RANDOM(110) + 110));
      // The same segment, now from its far end: erased in black.
      segment(c, -1);
    }
  }
  NOISE(0);
  SETCOLOR(15);
}

void CIRCLE_EXPLOSION(int16_t _X, int16_t _Y, int16_t _Z, int16_t RADIUS) {
  const int16_t R = static_cast<int16_t>(8 * RADIUS);
  field_viewport();
  SETCOLOR(4);
  int16_t S = 0;
  // Slices of a ball stacked along Y, red up to the middle and light red beyond, to a pair
  // of tone series, one falling from high and one rising from low, in turn.
  for (int16_t L = static_cast<int16_t>(-R / 2); L <= R / 2; ++L) {
    S = static_cast<int16_t>(10 * R + 55 - S);
    S = static_cast<int16_t>(S + SIGN(static_cast<int16_t>(55 - S)));
    NOISE(S);
    DELAY(10);
    const int16_t TY = static_cast<int16_t>(L / 2 + _Y);
    const double r2 = static_cast<double>(R) * R - 4.0 * L * L;
    CIRCLE(SFX(_X, TY), SFY(TY, _Z),
           static_cast<uint16_t>(rf::round_half_away(std::sqrt(r2 > 0 ? r2 : 0.0))));
    if (L == 0) SETCOLOR(12);
  }
  NOISE(0);
  SETCOLOR(15);
}
