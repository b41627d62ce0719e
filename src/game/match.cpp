// match.cpp -- the top of the program: start-up to exit, the games of a match, the rounds of
// turns in a game, and the score table after every game.
#include "match.h"

#include <cstdio>
#include <string>

#include "session.h"
#include "checksum.h"
#include "computer.h"
#include "crt.h"
#include "daytime.h"
#include "dos.h"
#include "draw.h"
#include "ending.h"
#include "field.h"
#include "fire.h"
#include "globals.h"
#include "graph.h"
#include "human.h"
#include "images.h"
#include "init.h"
#include "invariants.h"
#include "match_end.h"
#include "menus.h"
#include "mouse.h"
#include "move.h"
#include "panels.h"
#include "terrain.h"
#include "windows.h"
#include "wind.h"

namespace {

uint8_t active_tanks() {
  uint8_t a = 0;
  for (int i = 1; i <= NUMPLAYERS; ++i)
    if (PLAYER[i].ACTIVE) ++a;
  return a;
}

bool active_human_left() {
  for (int i = 1; i <= NUMPLAYERS; ++i)
    if (PLAYER[i].ACTIVE && PLAYER[i].NATURE == 0) return true;
  return false;
}

// Score and cash are 32-bit; a bonus never wraps them round to a negative amount.
int32_t add_bonus(int32_t v, int32_t bonus) {
  const int64_t sum = static_cast<int64_t>(v) + bonus;
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

// The colour of player i's line on the score table: the tank colours of the field.
uint16_t score_colour(int i) {
  static constexpr uint16_t colours[11] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 14};
  return colours[i];
}

// Hundredths of a second since midnight, from the last clock reading.
}  // namespace

void MAIN() {
  MATCH_ENDED = false;
  do {
    GAME = static_cast<uint8_t>(GAME + 1);
    INIT_GAME();
    MAIN_GAME();
    END_GAME();
  } while (!MATCH_ENDED && GAME < NUMGAMES);
}

void MAIN_GAME() {
  const uint8_t W = W_LAST();
  uint8_t R;
  if (ALL_FIRE_AT_ONCE) {
    R = 1;
  } else {
    // Player 1 also takes the 0: it starts twice as often as any other player.
    R = static_cast<uint8_t>(RANDOM(static_cast<uint16_t>(NUMPLAYERS + 1)));
    if (R == 0) R = 1;
  }
  uint8_t A = 0;
  uint16_t turn = 0;
  do {
    for (int who = R; who <= NUMPLAYERS; ++who) {
      WHO = static_cast<uint8_t>(who);
      R = 1;
      // Counted before every player number, so a tank destroyed earlier in the round is
      // skipped and the round gives no turns once one tank is left.
      A = active_tanks();
      if (!PLAYER[WHO].ACTIVE || A < 2) continue;
      rf::tape_mark(rf::match_checksum(), rf::rules_checksum(), GAME, ++turn);

      if (WIND == 3) {
        DO_WIND();
        if (MODE == 2) SHOW_COMPASS();
      }
      SHOW_PLAYER();
      // A human tank's turn, its move included, is played by its own player, wherever that
      // player sits.
      const bool human = PLAYER[WHO].NATURE == 0;
      if (human) rf::input_for_tank(WHO);
      if (human)
        USER();
      else
        COMPUTER();
      if (PLAYER[WHO].OPTSEL == W + 3) SET_AUTO_PILOT();
      if (CANMOVE && PLAYER[WHO].OPTSEL == W + 1) MOVE();
      if (human) rf::input_for_host();
      SHOW_WHO();
      if (!ALL_FIRE_AT_ONCE) FIRE();

      // Keys typed while an active human is left wait for that human's turn; otherwise
      // Escape is the only way to stop a game the computers are playing.
      if (KEYPRESSED()) {
        if (!active_human_left()) {
          const char key = READKEY();
          if (key == 27 && SURE()) {
            for (int i = 1; i <= NUMPLAYERS; ++i) PLAYER[i].ACTIVE = false;
            if (ENDING_GAME()) END_MATCH();
          }
        }
        A = active_tanks();
      }
      rf::check_invariants("after a turn");
    }
    if (ALL_FIRE_AT_ONCE && A >= 2) FIRE_ALL();
  } while (A >= 2);

  for (int i = 1; i <= NUMPLAYERS; ++i) {
    PLAYERREC& p = PLAYER[i];
    if (!p.ACTIVE) continue;
    p.WINS = static_cast<uint8_t>(p.WINS + 1);
    p.CASH = add_bonus(p.CASH, 5000);
    p.SCORE = add_bonus(p.SCORE, 5000);
  }
}

void END_GAME() {
  CLEARDEVICE();
  SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
  SETFILLSTYLE(LTSLASHFILL, 7);
  FLOODFILL(2, 2, 2);

  const int16_t N = NUMPLAYERS;
  FRAMEPORT(128, static_cast<int16_t>(240 - 8 * N), 496, static_cast<int16_t>(256 + 8 * N));
  LNY = 0;
  WRITELN2("          Wins Score", 15);
  for (int i = 1; i <= N; ++i) {
    const auto c = static_cast<int16_t>(score_colour(i));
    // Text has no background, so the leading blanks only place the columns.
    WRITELN2(PLAYER[i].NAME, c);
    LNY = static_cast<uint8_t>(LNY - 1);
    WRITELN2("           " + std::to_string(PLAYER[i].WINS), c);
    LNY = static_cast<uint8_t>(LNY - 1);
    WRITELN2("              " + std::to_string(PLAYER[i].SCORE), c);
  }
  SHOWMOUSE();

  bool human = false;
  for (int i = 1; i <= N; ++i)
    if (PLAYER[i].NATURE == 0) human = true;
  if (human) {
    PAUSE();
  } else {
    // Computers only: the table stays 50 seconds, or until a key or button; the key is
    // left for whoever reads next.
    const int32_t start = rf::hundredths_of_day();
    for (;;) {
      const int32_t elapsed = rf::hundredths_since(start, rf::hundredths_of_day());
      if (elapsed >= 5000 || KEYPRESSED() || MOUSEPRESSED()) break;
    }
  }
  HIDEMOUSE();
}

void DONE() {
  RESTORECRTMODE();
  for (int i = 0; i <= NUMWEAPONS; ++i) {
    DISPOSEIMAGE(WEAPON[i].ICON);
    WEAPON[i].ICON = nullptr;
  }
  DISPOSEIMAGE(ERASER);
  ERASER = nullptr;
  CLEAR_MENUS();
  SETNUMLOCK(false);
  std::printf("%s ver. 1.3\n", NAMESTRING.c_str());
  std::printf("Thanks for playing. The ridges are quiet again.\n");
  std::printf("Every match is new: the landscape is drawn afresh for every game.\n");
  std::fflush(stdout);
}

namespace rf {

int game_main() {
  try {
    INIT();
    MAIN();
    DONE();
  } catch (const QuitRequest&) {
    // A closed window ends the program the way the last game does. A question or menu
    // that was open gives back what it covered (and the memory that held it) first.
    try {
      while (WHICHWIN > 0) WINCL();
      DONE();
    } catch (const QuitRequest&) {
      std::printf("%s ver. 1.3\n", NAMESTRING.c_str());
      std::fflush(stdout);
    }
  }
  rf::tape_end(rf::match_checksum(), rf::rules_checksum());
  return 0;
}

}  // namespace rf
