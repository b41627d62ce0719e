// turn_fixture.h -- a small match ready for turns: a catalogue of 23 weapons and 3 options
// without pictures, menus, the turn marker, a flat field and tanks placed by the test.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "draw.h"
#include "field.h"
#include "globals.h"
#include "graph.h"
#include "match_fixture.h"
#include "match.h"
#include "match_end.h"
#include "menus.h"
#include "panels.h"

class TurnFixture : public rf::MatchFixture {
protected:
  static constexpr uint8_t W = 23;  // weapons 1..23, then movement, shield, auto-pilot
  static constexpr uint8_t MOVEMENT = W + 1, SHIELD = W + 2, AUTOPILOT = W + 3;

  void SetUp() override {
    GameFixture::SetUp();
    INIT_MENUS();
    NAMESTRING = "RIDGEFIRE";
    NUMOPTIONS = 3;
    NUMWEAPONS = W + 3;
    for (int i = 0; i <= NUMWEAPONS; ++i) {
      WEAPON[i].IDENT = i == 0 ? "None" : "Entry " + std::to_string(i);
      WEAPON[i].PRICE = 100;
      WEAPON[i].QUANT = 1;
      WEAPON[i].ICH = static_cast<uint8_t>(i);
    }
    marker();
    CLEARDEVICE();
    flat(1);
    stock_tanks();
    for (int i = 1; i <= 10; ++i) {
      PLAYERREC& p = PLAYER[i];
      ready(i);
      p.ACTIVE = i <= NUMPLAYERS;
      p.X = static_cast<uint8_t>(2 * i - 1);
      p.Y = static_cast<uint8_t>(i % 2 ? 4 : 14);
    }
  }

  // n tanks in play, every one active.
  static void players(uint8_t n) {
    NUMPLAYERS = n;
    for (int i = 1; i <= 10; ++i) PLAYER[i].ACTIVE = i <= n;
  }

  static void place(int i, int x, int y, int height = -1) {
    PLAYER[i].X = static_cast<uint8_t>(x);
    PLAYER[i].Y = static_cast<uint8_t>(y);
    if (height >= 0) WORLD[x][y] = static_cast<uint8_t>(height);
  }

  // The first screen of a game, as the game's start draws it.
  static void draw_game() {
    CLEARDEVICE();
    SHOW_MODE();
    INIT_PLAYER();
    SHOW_FIELD();
  }

  // fn runs the next time the program waits for input, after the actions queued before it.
  void when_waiting(std::function<void()> fn) { hb.call(std::move(fn), true); }

  // The middle of the mouse cell (column, row), counted from 1.
  static int cell_x(int col) { return (col - 1) * 8 + 4; }
  static int cell_y(int row) { return (row - 1) * 8 + 4; }
};
