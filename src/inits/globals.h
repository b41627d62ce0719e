// globals.h -- the match state every part of the game reads and writes: the height grid,
// the players, the catalogue, the shot list, the settings and the turn state.
#pragma once
#include <cstdint>
#include <string>
#include "bounded.h"
#include "images.h"

constexpr int16_t FIELDX = 19;        // grid columns
constexpr int16_t FIELDY = 19;        // grid rows
constexpr uint8_t MAXHEIGHT = 6;      // highest terrain level
constexpr uint16_t TCOL = 12;         // colour of changing panel values (light red)
constexpr uint8_t NUMEXPLOSIONS = 2;  // star and circle

// Heights indexed [X][Y], X first, both 1..19.
using GLOBE = rf::Bounded<rf::Bounded<uint8_t, 1, 19>, 1, 19>;

struct PLAYERREC {
  uint8_t X, Y;                    // grid cell, 1..19
  rf::Bounded<int16_t, 1, 2> DIR;  // [1] turn 0..360, [2] lift 0..90
  int16_t POWER;                   // 0 .. 10 * MEN
  uint8_t SEL;                     // selected weapon, 0 .. W
  rf::Bounded<int16_t, 0, 30> OWNS;
  uint8_t WINS;
  int32_t SCORE;
  int32_t CASH;
  std::string NAME;                // up to 8 characters
  uint8_t MEN;                     // 0..100; 0 is destroyed
  IMAGEPTR PICT;
  bool ACTIVE;
  uint8_t OPTSEL;                  // selected option: 0 or W + 1 .. NUMWEAPONS
  uint8_t NATURE;                  // 0 human, 1..5 computer of rising skill
  IMAGEPTR SITTINGON;              // the screen under the tank's picture
};

struct WEAPONREC {
  std::string IDENT;
  IMAGEPTR ICON;
  int16_t PRICE;
  uint8_t QUANT;
  uint8_t ICH;                     // own index in WEAPON
};

struct SHOTREC {
  uint8_t HIT;                     // 0 flying, 1..NUMPLAYERS tank hit, NUMPLAYERS + 1 ground
  int16_t DX, DY, DZ;
  int16_t X, Y, Z;
  int16_t _X, _Y, _Z;              // trail point
  int16_t DIS;                     // steps flown, or bounces made
  uint8_t WHAT;                    // weapon index
  uint8_t HOW;                     // the shooter's OPTSEL at launch
  uint8_t SHOOTER;
};
using SHOTLISTARR = rf::Bounded<SHOTREC, 1, 80>;

struct CHUNK { int16_t X, Y, Z, DX, DY, DZ; };

extern GLOBE WORLD;                                  // the terrain of the current game
extern rf::Bounded<PLAYERREC, 1, 10> PLAYER;         // the ten tank slots
extern rf::Bounded<WEAPONREC, 0, 30> WEAPON;         // the catalogue from data.dat
extern uint8_t NUMOPTIONS;                           // options in the catalogue
extern uint8_t NUMWEAPONS;                           // last catalogue index
extern rf::Bounded<std::string, 0, 5> NATURENAME;    // "Human", "Moron", ...

// Match settings
extern uint8_t NUMPLAYERS;         // 2..10
extern uint8_t NUMGAMES;
extern uint8_t TERRAIN;            // 1 Flat, 2 Bumpy, 3 Rocky, 4 Hellish
extern bool SOUND_ON;
extern bool E_GROUND;              // explosions destroy ground
extern bool E_TANKS;               // explosions destroy tanks
extern bool CANMOVE;
extern bool SELFDESTRUCT;
extern uint8_t WIND;               // 1 off, 2 on, 3 random every turn
extern uint8_t WALLS;              // 1 none, 2 bounce, 3 wrap
extern bool ALL_FIRE_AT_ONCE;
extern uint8_t MODE;               // mode panel: 1 map, 2 compass, 3 rules

// Game and turn state
extern uint8_t GAME;               // 0 before the first game; NUMGAMES + 1 ends the match
extern uint8_t WHO;                // whose turn (or who shops)
extern int16_t WINDDX, WINDDY;
extern uint8_t CHEATING;           // progress through the hidden key sequence, 0..4
extern uint16_t TIMER1, TIMER2, TIMER3, TIMER4;  // last clock reading: h, m, s, 1/100

// Pictures
extern IMAGEPTR ERASER;            // a blank rectangle that wipes text
extern IMAGEPTR BOITE;             // the turn marker, put by exclusive-or
extern IMAGEPTR COMPASSPIC;        // the compass face, drawn once
extern bool COMPASS_INITED;
extern IMAGEPTR TANKBLANK;         // the tank mask, put by and before a tank picture
extern rf::Bounded<rf::Bounded<IMAGEPTR, 1, 3>, 0, 1> STEPPING;  // walking frames [set][1..3]

// Settings screen and shop
extern std::string NAMESTRING;     // the title line of data.dat
extern rf::Bounded<uint8_t, 1, 10> BX, BY;  // card cells on the settings screen
extern uint8_t WEAPON_PAGE, OPTION_PAGE;

// Height of the cell, 0 outside the grid. Never writes. Inline: the field's drawing asks
// for every corner of every cell.
inline uint8_t REF(int16_t X, int16_t Y) {
  if (X < 1 || X > FIELDX || Y < 1 || Y > FIELDY) return 0;
  return WORLD[X][Y];
}

// The catalogue's layout: weapons are 1..W, then movement, shield, auto-pilot.
inline uint8_t W_LAST() { return static_cast<uint8_t>(NUMWEAPONS - NUMOPTIONS); }
inline uint8_t OPT_MOVE() { return static_cast<uint8_t>(W_LAST() + 1); }
inline uint8_t OPT_SHIELD() { return static_cast<uint8_t>(W_LAST() + 2); }
inline uint8_t OPT_AUTOPILOT() { return static_cast<uint8_t>(W_LAST() + 3); }

namespace rf {
// Frees the pictures the globals own and puts every match global back to its start-up
// value (tests call it before each case).
void reset_globals();
}  // namespace rf
