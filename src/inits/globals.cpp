// globals.cpp -- the one definition of every match global, with its start-up value.
#include "globals.h"
#include <utility>
#include "field.h"

// Storage for the state that the screens, the drawing and the turn logic share through globals.h.
// Start-up values stand both in these definitions and in reset_globals, and INIT sets most of the
// rules again, so a new default must go into each place. reset_globals frees the pictures before
// it overwrites the records holding their pointers; the other order would leak them.
GLOBE WORLD;
rf::Bounded<PLAYERREC, 1, 10> PLAYER;
rf::Bounded<WEAPONREC, 0, 30> WEAPON;
uint8_t NUMOPTIONS = 0;
uint8_t NUMWEAPONS = 0;
rf::Bounded<std::string, 0, 5> NATURENAME = {{"Human", "Moron", "Myopic", "Standard", "Hotshot", "Ace"}};

uint8_t NUMPLAYERS = 2;
uint8_t NUMGAMES = 5;
uint8_t TERRAIN = 1;
bool SOUND_ON = false;
bool E_GROUND = true;
bool E_TANKS = true;
bool CANMOVE = true;
bool SELFDESTRUCT = true;
uint8_t WIND = 1;
uint8_t WALLS = 1;
bool ALL_FIRE_AT_ONCE = false;
uint8_t MODE = 1;

uint8_t GAME = 0;
uint8_t WHO = 1;
int16_t WINDDX = 0, WINDDY = 0;
uint8_t CHEATING = 0;
uint16_t TIMER1 = 0, TIMER2 = 0, TIMER3 = 0, TIMER4 = 0;

IMAGEPTR ERASER = nullptr;
IMAGEPTR BOITE = nullptr;
IMAGEPTR COMPASSPIC = nullptr;
bool COMPASS_INITED = false;
IMAGEPTR TANKBLANK = nullptr;
rf::Bounded<rf::Bounded<IMAGEPTR, 1, 3>, 0, 1> STEPPING;

std::string NAMESTRING;
// Card column and row per tank, in steps of 160 pixels: tank 6 has 3 and 1, so DISPLAY puts it at
// x 480, y 160.
rf::Bounded<uint8_t, 1, 10> BX = {{0, 1, 2, 3, 0, 3, 0, 1, 2, 3}};
rf::Bounded<uint8_t, 1, 10> BY = {{0, 0, 0, 0, 1, 1, 2, 2, 2, 2}};
uint8_t WEAPON_PAGE = 1, OPTION_PAGE = 1;

namespace rf {
namespace {
// Takes the pointer by reference, so the global itself becomes null and keeps no freed address.
void free_picture(IMAGEPTR& p) {
  DISPOSEIMAGE(p);
  p = nullptr;
}
}  // namespace

void reset_globals() {
  forget_field();  // the tanks' saved backgrounds are freed below
  for (auto& p : PLAYER) {
    free_picture(p.PICT);
    free_picture(p.SITTINGON);
  }
  for (auto& w : WEAPON) free_picture(w.ICON);
  for (auto* p : {&ERASER, &BOITE, &COMPASSPIC, &TANKBLANK}) free_picture(*p);
  // STEPPING is not assigned below; these nulls are its start-up state.
  for (auto& set : STEPPING)
    for (auto& p : set) free_picture(p);
  WORLD = {};
  PLAYER = decltype(PLAYER){};
  WEAPON = decltype(WEAPON){};
  NUMOPTIONS = NUMWEAPONS = 0;
  NUMPLAYERS = 2; NUMGAMES = 5; TERRAIN = 1; SOUND_ON = false; E_GROUND = true;
  E_TANKS = true; CANMOVE = true; SELFDESTRUCT = true; WIND = 1; WALLS = 1;
  ALL_FIRE_AT_ONCE = false; MODE = 1;
  GAME = 0; WHO = 1; WINDDX = WINDDY = 0; CHEATING = 0;
  TIMER1 = TIMER2 = TIMER3 = TIMER4 = 0;
  COMPASS_INITED = false;
  NAMESTRING.clear();
  BX = {{0, 1, 2, 3, 0, 3, 0, 1, 2, 3}};
  BY = {{0, 0, 0, 0, 1, 1, 2, 2, 2, 2}};
  WEAPON_PAGE = OPTION_PAGE = 1;
}
}  // namespace rf
