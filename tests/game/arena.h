// arena.h -- a small battlefield for the shot, explosion and damage tests: flat ground, a
// catalogue of 23 weapons and 3 options, and tanks placed where a test wants them.
#pragma once
#include <algorithm>
#include <cstring>
#include <vector>

#include "globals.h"
#include "match_fixture.h"
#include "images.h"
#include "shot.h"

namespace rf {

// Catalogue indices of the options with 23 weapons.
constexpr uint8_t MOVE_OPT = 24, SHIELD_OPT = 25, AUTOPILOT_OPT = 26;

class Arena : public MatchFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    NUMWEAPONS = 26;
    NUMOPTIONS = 3;
    flat(0);
    NUMPLAYERS = 2;
    stock_tanks();
    place(1, 2, 2);
    place(2, 18, 18);
    // Tanks as 16 x 16 solid squares of their own colour, and the mask that clears their square.
    for (uint8_t i = 1; i <= 10; ++i) PLAYER[i].PICT = block(static_cast<uint8_t>(8 + i % 8));
    TANKBLANK = block(0);
    SETFILLSTYLE(SOLIDFILL, 15);
  }

  // An active tank of 100 men on cell (x, y).
  static void place(uint8_t who, uint8_t x, uint8_t y) {
    PLAYERREC& p = PLAYER[who];
    p.X = x;
    p.Y = y;
    ready(who);
  }

  static void aim(uint8_t who, int16_t turn, int16_t lift, int16_t power) {
    PLAYER[who].DIR[1] = turn;
    PLAYER[who].DIR[2] = lift;
    PLAYER[who].POWER = power;
  }

  static SHOTREC shell(uint8_t what, int16_t x, int16_t y, int16_t z, int16_t dx, int16_t dy,
                       int16_t dz) {
    SHOTREC s{};
    s.WHAT = what;
    s.X = s._X = x;
    s.Y = s._Y = y;
    s.Z = s._Z = z;
    s.DX = dx;
    s.DY = dy;
    s.DZ = dz;
    s.SHOOTER = 1;
    return s;
  }

  // Steps a projectile until it ends; the number of the step that ended it (0: none in limit).
  static int fly(SHOTREC& s, bool redraw = false, int limit = 2000) {
    for (int n = 1; n <= limit; ++n)
      if (FIRING_STEP(s, redraw)) return n;
    return 0;
  }

  // The tones of the speaker log, without their times.
  std::vector<uint16_t> tones() const {
    std::vector<uint16_t> t;
    for (const Tone& e : hb.speaker_log()) t.push_back(e.hz);
    return t;
  }

  static int count_colour(uint8_t c, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += pixel(x, y) == c;
    return n;
  }
};

}  // namespace rf
