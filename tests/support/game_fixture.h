// game_fixture.h -- the fixture of the game's own suites: a fresh platform and toolkit, every
// global back at its start, the resting text style, and helpers to lay a field and draw pictures.
#pragma once
#include <string>
#include "draw.h"
#include "globals.h"
#include "graph.h"
#include "headless_fixture.h"
#include "images.h"
#include "menus.h"

namespace rf {

class GameFixture : public HeadlessFixture {
protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    SETTEXTSTYLE(0, 0, 2);
    SETCOLOR(15);
  }

  void TearDown() override {
    CLEAR_MENUS();
    reset_layers();  // windows a test left open keep their backgrounds
    HeadlessFixture::TearDown();
  }

  void reset_layers() override {
    reset_globals();
    reset_toolkit();
    reset_platform();
  }

  static void fill(GLOBE& g, uint8_t h) {
    for (auto& column : g)
      for (auto& cell : column) cell = h;
  }
  // The whole field at height h.
  static void flat(uint8_t h) { fill(WORLD, h); }

  static Screen screen() { return screen_now(); }

  // A picture of one colour cut from the screen's corner (16 x 16 unless told otherwise); the
  // corner is left black.
  static IMAGEPTR block(uint8_t colour, int w = 16, int h = 16) {
    const auto x2 = static_cast<int16_t>(w - 1), y2 = static_cast<int16_t>(h - 1);
    SETVIEWPORT(0, 0, 639, 479, true);
    SETFILLSTYLE(SOLIDFILL, colour);
    BAR(0, 0, x2, y2);
    IMAGEPTR p = GET_IMAGE(0, 0, x2, y2);
    SETFILLSTYLE(SOLIDFILL, 0);
    BAR(0, 0, x2, y2);
    return p;
  }

  // The turn marker: a white 16 x 16 square outline, drawn in the screen's corner and cut.
  static void marker() {
    SETVIEWPORT(0, 0, 639, 479, true);
    SETCOLOR(15);
    SQUARE(0, 0, 15, 15);
    BOITE = GET_IMAGE(0, 0, 15, 15);
  }

  // Tank i in play with a full crew and the power that goes with it.
  static void ready(int i) {
    PLAYER[i].ACTIVE = true;
    PLAYER[i].MEN = 100;
    PLAYER[i].POWER = 200;
  }

  // Every tank with the start-up stock and its name "Tank i", the first weapon selected.
  static void stock_tanks() {
    for (int i = 1; i <= 10; ++i) {
      PLAYERREC& p = PLAYER[i];
      p.NAME = "Tank " + std::to_string(i);
      p.OWNS[0] = 1;
      p.OWNS[1] = 100;
      p.SEL = 1;
    }
  }
};

}  // namespace rf
