// explode_test.cpp -- craters and mounds in the height grid, the reach and damage of a blast,
// shields, self-hits, destruction and earnings, and the explosions' sound.
#include <gtest/gtest.h>

#include <string>

#include "arena.h"
#include "damage.h"
#include "draw.h"
#include "explode.h"
#include "field.h"

namespace rf {
namespace {

using Explode = Arena;

// Heights around cell (10, 10), one string per row from y = 10 - n to 10 + n.
std::vector<std::string> around(int n) {
  std::vector<std::string> rows;
  for (int y = 10 - n; y <= 10 + n; ++y) {
    std::string row;
    for (int x = 10 - n; x <= 10 + n; ++x) row += static_cast<char>('0' + WORLD[x][y]);
    rows.push_back(row);
  }
  return rows;
}

struct CraterCase {
  uint8_t ground, radius, level;
  std::vector<std::string> expect;
};

TEST_F(Explode, CratersOnFlatGround) {
  const CraterCase cases[] = {
      {3, 1, 3, {"33333", "33333", "33233", "33333", "33333"}},
      {3, 2, 3, {"33333", "33233", "32223", "33233", "33333"}},
      {3, 3, 3, {"33333", "32223", "32123", "32223", "33333"}},
      {3, 5, 3, {"32223", "21112", "21112", "21112", "32223"}},
      {3, 2, 4, {"33333", "33333", "33233", "33333", "33333"}},  // a step above the surface
      {0, 5, 0, {"00000", "00000", "00000", "00000", "00000"}},  // nothing below 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << int(c.radius) << " at level " << int(c.level));
    flat(c.ground);
    EXPLODEAT(80, 80, static_cast<int16_t>(8 * c.level), 1, 3, c.radius, true, true, false);
    EXPECT_EQ(around(2), c.expect);
  }
}

TEST_F(Explode, WidestCraterIsAFunnel) {
  flat(6);
  EXPLODEAT(80, 80, 48, 1, 3, 8, true, true, false);
  EXPECT_EQ(WORLD[10][10], 2);
  EXPECT_EQ(WORLD[14][10], 5);  // the tip of the disc, touched at one level only
  EXPECT_EQ(WORLD[15][10], 6);
  EXPECT_EQ(WORLD[13][13], 6);  // the disc has no corners
  EXPECT_EQ(WORLD[12][13], 5);
}

TEST_F(Explode, CraterAtTheEdgeChangesOnlyTheField) {
  flat(3);
  EXPLODEAT(8, 8, 24, 1, 3, 5, true, true, false);  // centred on cell (1, 1)
  EXPECT_EQ(WORLD[1][1], 1);
  EXPECT_EQ(WORLD[3][1], 2);
  EXPECT_EQ(WORLD[4][1], 3);
}

TEST_F(Explode, Mounds) {
  flat(3);
  FILLIN(80, 80, 24, 2);
  EXPECT_EQ(around(2), (std::vector<std::string>{"33333", "33433", "34543", "33433", "33333"}));
  flat(0);
  FILLIN(87, 87, 7, 6);  // the mound truncates to its cell
  EXPECT_EQ(around(3), (std::vector<std::string>{"0001000", "0123210", "0245420", "1356531",
                                                 "0245420", "0123210", "0001000"}));
  flat(5);
  FILLIN(80, 80, 40, 4);
  EXPECT_EQ(WORLD[10][10], 6);  // never above the highest level
}

// Damage of a blast of each radius at each distance, single rate, from the rule table.
TEST_F(Explode, ReachAndDamage) {
  const std::vector<std::vector<int>> single = {
      {}, {20, 10}, {30, 20, 10}, {40, 30, 20}, {50, 40, 30, 20}, {60, 50, 40, 30},
      {70, 60, 50, 40, 30}, {80, 70, 60, 50, 40}, {90, 80, 70, 60, 50, 40}};
  for (uint8_t r = 1; r <= 8; ++r) {
    for (int d = 0; d <= 6; ++d) {
      for (bool tanks : {false, true}) {
        if (tanks && d == 0) continue;  // the direct hit is tested on its own
        SCOPED_TRACE(testing::Message() << "radius " << int(r) << " distance " << d
                                        << " tanks " << tanks);
        place(2, 10, 10);
        PLAYER[1].SCORE = 0;
        EXPLODEAT(80, static_cast<int16_t>(80 + 8 * d), 8, 1, 3, r, false, tanks, false);
        int32_t earned = PLAYER[1].SCORE;
        if (!PLAYER[2].ACTIVE) earned -= 5000;
        const int rate = tanks ? 2 : 1;
        const int expect = d < static_cast<int>(single[r].size()) ? single[r][d] * rate : 0;
        EXPECT_EQ(earned, 10 * expect);
        EXPECT_EQ(PLAYER[2].MEN, std::max(0, 100 - expect));
      }
    }
  }
}

TEST_F(Explode, DirectHit) {
  flat(3);
  place(2, 10, 10);  // at level 4
  EXPLODEAT(80, 80, 32, 1, 3, 2, false, true, false);
  EXPECT_FALSE(PLAYER[2].ACTIVE);  // 60, then 200 more
  EXPECT_EQ(PLAYER[1].SCORE, 600 + 2000 + 5000);
  EXPECT_EQ(PLAYER[1].CASH, 600 + 2000 + 5000);

  // With the ground carved first the tank has sunk a level: farther, and no direct hit.
  place(2, 10, 10);
  PLAYER[1].SCORE = 0;
  EXPLODEAT(80, 80, 32, 1, 3, 2, true, true, false);
  EXPECT_EQ(WORLD[10][10], 2);
  EXPECT_EQ(PLAYER[2].MEN, 60);
  EXPECT_EQ(PLAYER[1].SCORE, 400);

  // Without destroying tanks: the single rate and no bonus.
  flat(3);
  place(2, 10, 10);
  PLAYER[1].SCORE = 0;
  EXPLODEAT(80, 80, 32, 1, 3, 1, false, false, false);
  EXPECT_EQ(PLAYER[2].MEN, 80);
  EXPECT_EQ(PLAYER[1].SCORE, 200);
}

TEST_F(Explode, OwnTankOnlyWithSelfDestruct) {
  place(1, 10, 10);
  SELFDESTRUCT = false;
  EXPLODEAT(80, 80, 8, 1, 3, 8, false, true, false);
  EXPECT_EQ(PLAYER[1].MEN, 100);
  EXPECT_TRUE(PLAYER[1].ACTIVE);
  SELFDESTRUCT = true;
  EXPLODEAT(80, 80, 8, 1, 3, 1, false, true, false);
  EXPECT_FALSE(PLAYER[1].ACTIVE);  // 40, then 200
  EXPECT_EQ(PLAYER[1].SCORE, 0);   // a tank earns nothing from itself
  EXPECT_EQ(PLAYER[1].CASH, 0);
}

TEST_F(Explode, ShieldsAbsorbBlastAndDirectHitWhetherSelectedOrNot) {
  place(2, 10, 10);
  PLAYER[2].OWNS[SHIELD_OPT] = 2;
  PLAYER[2].OPTSEL = 0;
  const uint64_t t0 = hb.now();
  EXPLODEAT(80, 80, 8, 1, 3, 1, true, true, false);
  EXPECT_EQ(PLAYER[2].OWNS[SHIELD_OPT], 0);
  EXPECT_EQ(PLAYER[2].MEN, 100);
  EXPECT_EQ(PLAYER[1].SCORE, 0);
  EXPECT_EQ(hb.now() - t0, 2u * 15 * 40);  // two flickers of fifteen frames
  // The last frame shows player 1's picture, one pixel up and left of the tank; then the
  // tank's own picture is put back in its place.
  const int px = 168 + FX(10, 10), py = 8 + FY(10, 0);
  EXPECT_EQ(pixel(px - 9, py - 17), 9);
  EXPECT_EQ(pixel(px - 8, py - 16), 10);
  EXPECT_EQ(pixel(px + 7, py - 1), 10);
}

TEST_F(Explode, ShieldFlickerCyclesThroughPlayers231) {
  place(2, 10, 10);
  PLAYER[2].OWNS[SHIELD_OPT] = 1;
  const int px = 168 + FX(10, 10), py = 8 + FY(10, 0);
  std::vector<int> seen;
  for (int b = 1; b <= 4; ++b)
    hb.call([&] { seen.push_back(pixel(px - 9, py - 17)); }, false, b == 1 ? 5 : 40);
  HURT(1, 2, 50);
  EXPECT_EQ(seen, (std::vector<int>{10, 11, 9, 10}));
}

TEST_F(Explode, ShieldFlashStaysInTheFieldAfterASelfHit) {
  // The blast first hurts its own shooter, which leaves the whole screen selected, then
  // reaches a shielded neighbour.
  place(1, 10, 10);
  place(2, 11, 10);
  PLAYER[2].OWNS[SHIELD_OPT] = 1;
  EXPLODEAT(80, 80, 8, 1, 3, 2, false, false, false);
  EXPECT_EQ(PLAYER[1].MEN, 70);
  EXPECT_EQ(PLAYER[2].OWNS[SHIELD_OPT], 0);
  const int px = FX(11, 10), py = FY(10, 0);
  EXPECT_EQ(pixel(168 + px - 4, 8 + py - 4), 10);
  EXPECT_EQ(count_colour(10, px - 9, py - 17, px + 7, py - 1), 0);
}

TEST_F(Explode, SelfHitRewritesTheMenFigure) {
  // The panel as it stood: the figure in light red on line 4 of the small text.
  SETTEXTSTYLE(0, 0, 1);
  SETVIEWPORT(7, 143, 151, 239, true);
  LNY = 4;
  WRITELN2(" 100", 12);
  SETVIEWPORT(168, 8, 632, 472, true);
  SETTEXTSTYLE(0, 0, 2);
  place(1, 10, 10);
  HURT(1, 1, 30);
  EXPECT_EQ(PLAYER[1].MEN, 70);
  EXPECT_EQ(PLAYER[1].SCORE, 0);
  VIEWPORTTYPE vp{};
  GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.X1, 0);
  EXPECT_EQ(vp.Y1, 0);
  EXPECT_EQ(vp.X2, 639);
  EXPECT_EQ(vp.Y2, 479);
  TEXTSETTINGSTYPE ts{};
  GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.CHARSIZE, 2);
  const auto after = screen();

  // What the panel must show: only the new figure.
  CLEARDEVICE();
  SETTEXTSTYLE(0, 0, 1);
  SETVIEWPORT(7, 143, 151, 239, true);
  LNY = 4;
  WRITELN2(" 70", 12);
  EXPECT_GT(count_colour(12, 7, 143, 151, 239), 0);
  EXPECT_EQ(after, screen());
}

TEST_F(Explode, HurtTakesMenCapsPowerAndPaysTheAttacker) {
  place(2, 10, 10);
  PLAYER[2].MEN = 30;
  HURT(1, 2, 40);
  EXPECT_EQ(PLAYER[2].MEN, 0);
  EXPECT_FALSE(PLAYER[2].ACTIVE);
  EXPECT_EQ(PLAYER[1].SCORE, 400 + 5000);
  EXPECT_EQ(PLAYER[1].CASH, 400 + 5000);

  place(2, 10, 10);
  PLAYER[2].POWER = 900;
  HURT(1, 2, 30);
  EXPECT_EQ(PLAYER[2].MEN, 70);
  EXPECT_EQ(PLAYER[2].POWER, 700);
  PLAYER[2].POWER = 500;
  HURT(1, 2, 10);
  EXPECT_EQ(PLAYER[2].MEN, 60);
  EXPECT_EQ(PLAYER[2].POWER, 500);
  EXPECT_TRUE(PLAYER[2].ACTIVE);

  // The figure is compared before the subtraction: 200 from 60 does not wrap.
  HURT(1, 2, 200);
  EXPECT_EQ(PLAYER[2].MEN, 0);
  EXPECT_EQ(PLAYER[2].POWER, 0);
  EXPECT_FALSE(PLAYER[2].ACTIVE);
}

TEST_F(Explode, DestroyedByItsOwnShotEarnsNothing) {
  place(1, 10, 10);
  PLAYER[1].MEN = 10;
  HURT(1, 1, 40);
  EXPECT_FALSE(PLAYER[1].ACTIVE);
  EXPECT_EQ(PLAYER[1].SCORE, 0);
  EXPECT_EQ(PLAYER[1].CASH, 0);
}

TEST_F(Explode, CircleExplosionTones) {
  SOUND_ON = true;
  const uint64_t t0 = hb.now();
  CIRCLE_EXPLOSION(80, 80, 8, 2);
  // 214, 2, 212, 4, ... 198: the speaker cannot sound the low ones, so the high tone holds.
  std::vector<Tone> expect;
  for (int i = 0; i <= 8; ++i) expect.push_back({t0 + 20 * i, static_cast<uint16_t>(214 - 2 * i)});
  expect.push_back({t0 + 170, 0});
  EXPECT_EQ(hb.speaker_log(), expect);

  // Radius 3: the rising low series becomes audible at the end.
  hb.clear_speaker_log();
  CIRCLE_EXPLOSION(80, 80, 8, 3);
  const auto t = tones();
  ASSERT_GE(t.size(), 8u);
  EXPECT_EQ(t.front(), 294);
  EXPECT_EQ(std::vector<uint16_t>(t.end() - 8, t.end()),
            (std::vector<uint16_t>{276, 20, 274, 22, 272, 24, 270, 0}));
}

TEST_F(Explode, CircleExplosionSlices) {
  CIRCLE_EXPLOSION(80, 80, 8, 2);
  // Centre of the middle slice: world (80, 80, 8) in the field viewport.
  const int cx = 168 + 224, cy = 8 + 224;
  EXPECT_EQ(pixel(cx, cy - 16), 12);  // the largest slices, last drawn in light red
  EXPECT_EQ(pixel(cx, cy), 0);        // hollow circles
  // The back half is red and lies up and to the right of the light red front half.
  long red_x = 0, red_y = 0, red = 0, light_x = 0, light_y = 0, light = 0;
  for (int y = cy - 24; y <= cy + 24; ++y)
    for (int x = cx - 24; x <= cx + 24; ++x) {
      if (pixel(x, y) == 4) red_x += x, red_y += y, ++red;
      if (pixel(x, y) == 12) light_x += x, light_y += y, ++light;
    }
  ASSERT_GT(red, 20);
  ASSERT_GT(light, 20);
  EXPECT_GT(red_x * light, light_x * red);
  EXPECT_LT(red_y * light, light_y * red);
  EXPECT_EQ(count_colour(4) + count_colour(12), red + light);
  EXPECT_EQ(GETCOLOR(), 15);
}

TEST_F(Explode, StarExplosionOfRadiusZeroDrawsNothing) {
  SOUND_ON = true;
  SETVIEWPORT(0, 0, 639, 479, true);
  SETCOLOR(3);
  const auto before = screen();
  STAR_EXPLOSION(80, 80, 8, 0);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(GETCOLOR(), 15);
  VIEWPORTTYPE vp{};
  GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.X1, 168);
  EXPECT_EQ(vp.Y2, 472);
  EXPECT_EQ(tones(), std::vector<uint16_t>{0});
}

TEST_F(Explode, StarExplosionFramesAndTones) {
  SOUND_ON = true;
  int dark = -1;
  hb.call([&] { dark = count_colour(0, 168, 8, 632, 472); }, false, 50);
  STAR_EXPLOSION(80, 80, 8, 3);
  EXPECT_LT(dark, 465 * 465 - 20);  // fragments stand on the screen during a frame's wait
  EXPECT_GE(dark, 0);
  // Two tones per fragment and frame, all in 110..219, then silence.
  const auto t = tones();
  ASSERT_EQ(t.size(), 3u * 50 * 2 + 1);
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    EXPECT_GE(t[i], 110);
    EXPECT_LT(t[i], 220);
  }
  EXPECT_EQ(t.back(), 0);
  EXPECT_EQ(hb.now(), 300u);
}

}  // namespace
}  // namespace rf
