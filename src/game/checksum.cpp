// checksum.cpp -- the checksums of the match at the start of a turn: what decides the rest of
// the game (the field, the wind, the players' records) and the match's settings and rules,
// laid out in a fixed order and width.
#include "checksum.h"
#include "globals.h"

namespace rf {
namespace {
struct Fnv {
  uint32_t h = 2166136261u;
  void add(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) h = (h ^ static_cast<uint8_t>(v >> (8 * i))) * 16777619u;
  }
};
}  // namespace

uint32_t match_checksum() {
  Fnv f;
  for (int x = 1; x <= FIELDX; ++x)
    for (int y = 1; y <= FIELDY; ++y) f.add(WORLD[x][y], 1);
  f.add(static_cast<uint16_t>(WINDDX), 2);
  f.add(static_cast<uint16_t>(WINDDY), 2);
  for (long i = PLAYER.low(); i <= PLAYER.high(); ++i) {
    const PLAYERREC& p = PLAYER[i];
    f.add(p.X, 1);
    f.add(p.Y, 1);
    f.add(static_cast<uint16_t>(p.DIR[1]), 2);
    f.add(static_cast<uint16_t>(p.DIR[2]), 2);
    f.add(static_cast<uint16_t>(p.POWER), 2);
    f.add(p.MEN, 1);
    f.add(p.ACTIVE, 1);
    f.add(p.SEL, 1);
    f.add(p.OPTSEL, 1);
    f.add(static_cast<uint32_t>(p.CASH), 4);
    f.add(static_cast<uint32_t>(p.SCORE), 4);
    f.add(p.WINS, 1);
    for (long w = p.OWNS.low(); w <= p.OWNS.high(); ++w) f.add(static_cast<uint16_t>(p.OWNS[w]), 2);
  }
  return f.h;
}

uint32_t rules_checksum() {
  Fnv f;
  for (const uint8_t v : {NUMPLAYERS, NUMGAMES, TERRAIN, WIND, WALLS, MODE, CHEATING}) f.add(v, 1);
  for (const bool v : {SOUND_ON, E_GROUND, E_TANKS, CANMOVE, SELFDESTRUCT, ALL_FIRE_AT_ONCE}) f.add(v, 1);
  for (long i = PLAYER.low(); i <= PLAYER.high(); ++i) {
    f.add(PLAYER[i].NATURE, 1);
    for (const char ch : PLAYER[i].NAME) f.add(static_cast<uint8_t>(ch), 1);
    f.add(0, 1);
  }
  return f.h;
}

}  // namespace rf
