// invariants.cpp -- what must hold between the game's actions: heights 0..6, a crew and power
// in range and no men exactly for a destroyed tank, aims in range, selections from the
// catalogue that the tank holds, and no pop-up window left open.
#include "invariants.h"

#include <cstdio>
#include <cstdlib>

#include "globals.h"
#include "session.h"
#include "windows.h"

namespace rf {
namespace {

std::string tank(int i) { return "tank " + std::to_string(i) + " "; }

std::optional<std::string> broken_tank(int i, bool any_active) {
  const PLAYERREC& p = PLAYER[i];
  const int W = W_LAST();
  if (p.MEN > 100) return tank(i) + "MEN " + std::to_string(p.MEN) + " outside 0..100";
  if (p.MEN == 0 && p.ACTIVE) return tank(i) + "is active with MEN 0";
  // Ending a game by hand takes every tank out with its crew; otherwise only death does.
  if (p.MEN > 0 && !p.ACTIVE && any_active)
    return tank(i) + "is out of the game with MEN " + std::to_string(p.MEN);
  if (p.POWER < 0 || p.POWER > 10 * p.MEN)
    return tank(i) + "POWER " + std::to_string(p.POWER) + " outside 0.." +
           std::to_string(10 * p.MEN);
  if (p.DIR[1] < 0 || p.DIR[1] > 360)
    return tank(i) + "DIR[1] " + std::to_string(p.DIR[1]) + " outside 0..360";
  if (p.DIR[2] < 0 || p.DIR[2] > 90)
    return tank(i) + "DIR[2] " + std::to_string(p.DIR[2]) + " outside 0..90";
  if (p.SEL > W) return tank(i) + "SEL " + std::to_string(p.SEL) + " is no weapon (1.." +
                               std::to_string(W) + ")";
  // Every game starts with the first weapon selected, held or not: its stock may be spent.
  if (p.SEL != 0 && p.SEL != 1 && p.OWNS[p.SEL] <= 0)
    return tank(i) + "SEL " + std::to_string(p.SEL) + " is not held";
  if (p.OPTSEL != 0 && (p.OPTSEL <= W || p.OPTSEL > NUMWEAPONS))
    return tank(i) + "OPTSEL " + std::to_string(p.OPTSEL) + " is no option (" +
           std::to_string(W + 1) + ".." + std::to_string(NUMWEAPONS) + ")";
  // A hit takes the last shield while it stays selected; the next shot clears it.
  if (p.OPTSEL != 0 && p.OPTSEL != OPT_SHIELD() && p.OWNS[p.OPTSEL] <= 0)
    return tank(i) + "OPTSEL " + std::to_string(p.OPTSEL) + " is not held";
  for (int w = 0; w <= NUMWEAPONS; ++w)
    if (p.OWNS[w] < 0) return tank(i) + "OWNS[" + std::to_string(w) + "] is negative";
  if (p.X < 1 || p.X > FIELDX || p.Y < 1 || p.Y > FIELDY)
    return tank(i) + "stands off the grid at " + std::to_string(p.X) + ", " +
           std::to_string(p.Y);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> broken_invariant() {
  for (int x = 1; x <= FIELDX; ++x)
    for (int y = 1; y <= FIELDY; ++y)
      if (WORLD[x][y] > MAXHEIGHT)
        return "height " + std::to_string(WORLD[x][y]) + " at " + std::to_string(x) + ", " +
               std::to_string(y) + " outside 0..6";
  if (NUMPLAYERS < 2 || NUMPLAYERS > 10)
    return "NUMPLAYERS " + std::to_string(NUMPLAYERS) + " outside 2..10";
  if (NUMWEAPONS > 30 || NUMOPTIONS > NUMWEAPONS)
    return "catalogue of " + std::to_string(NUMWEAPONS) + " entries with " +
           std::to_string(NUMOPTIONS) + " options";
  bool any_active = false;
  for (int i = 1; i <= NUMPLAYERS; ++i) any_active = any_active || PLAYER[i].ACTIVE;
  for (int i = 1; i <= NUMPLAYERS; ++i)
    if (auto b = broken_tank(i, any_active)) return b;
  if (WHICHWIN != 0) return "window stack at depth " + std::to_string(WHICHWIN) + ", not 0";
  return std::nullopt;
}

#ifdef RF_CHECKED
void check_invariants(const char* where) {
  if (auto b = broken_invariant()) {
    std::fprintf(stderr, "ridgefire: invariant broken %s: %s\n", where, b->c_str());
    tape_crash_note();
    std::fflush(nullptr);
    std::abort();
  }
}
#endif

}  // namespace rf
