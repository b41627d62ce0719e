// field_test.cpp -- the projection, the landscape with its tanks, the turn marker, the
// wire-frame map and the arrow buttons, checked at the pixels the rules give.
#include <gtest/gtest.h>
#include <vector>
#include "draw.h"
#include "field.h"
#include "globals.h"
#include "graph.h"
#include "game_fixture.h"
#include "images.h"

namespace {

class FieldTest : public rf::GameFixture {
protected:
  // A tank that is yellow all over, with a mask that blanks the whole square first.
  static void yellow_tank(int i, uint8_t x, uint8_t y) {
    if (!TANKBLANK) TANKBLANK = block(0);
    PLAYER[i].PICT = block(14);
    PLAYER[i].X = x;
    PLAYER[i].Y = y;
    PLAYER[i].ACTIVE = true;
  }

  // The absolute screen point of grid point (x, y) at height h as the landscape draws it:
  // relative to the frame's inner corner (167, 7).
  static int ax(int x, int y) { return 167 + FX(x, y); }
  static int ay(int y, int h) { return 7 + FY(y, h); }
};

TEST_F(FieldTest, ProjectionPutsTheFieldCornersWhereTheViewportExpectsThem) {
  struct Case { int16_t x, y, h, sx, sy; } cases[] = {
      {1, 1, 0, 152, 168},   // back-left
      {1, 20, 0, 0, 320},    // front-left ground
      {20, 1, 0, 456, 168},  // back-right ground
      {20, 20, 0, 304, 320},
      {1, 1, 6, 152, 72},    // six levels up is 96 pixels
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FX(c.x, c.y), c.sx) << c.x << "," << c.y;
    EXPECT_EQ(FY(c.y, c.h), c.sy) << c.y << "," << c.h;
    EXPECT_EQ(SFX(8 * c.x, 8 * c.y), c.sx);
    EXPECT_EQ(SFY(8 * c.y, 8 * c.h), c.sy);
  }
  // One world unit: 2 right per x, 1 left and 1 down per y, 2 up per z.
  EXPECT_EQ(SFX(11, 20) - SFX(10, 20), 2);
  EXPECT_EQ(SFX(10, 21) - SFX(10, 20), -1);
  EXPECT_EQ(SFY(21, 5) - SFY(20, 5), 1);
  EXPECT_EQ(SFY(20, 6) - SFY(20, 5), -2);
}

TEST_F(FieldTest, FlatFieldIsBlueWithGreyOutlinesAndSlopesToTheGroundAtTheFrontAndRight) {
  flat(1);
  SHOW_FIELD();

  // The frame's rings: white, light grey, dark grey, then black inside.
  const uint8_t rings[] = {15, 15, 7, 7, 8, 8, 0};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(pixel(160 + k, 240), rings[k]) << k;
    EXPECT_EQ(pixel(400, k), rings[k]) << k;
  }

  for (int x = 1; x <= 19; ++x)
    for (int y = 1; y <= 19; ++y) {
      // The middle of every polygon, sloped ones included, is blue.
      const int hx1 = x == 19 ? 0 : 1, hy1 = y == 19 ? 0 : 1, hxy = (x == 19 || y == 19) ? 0 : 1;
      const int cx = (ax(x, y) + ax(x + 1, y) + ax(x + 1, y + 1) + ax(x, y + 1)) / 4;
      const int cy = (ay(y, 1) + ay(y, hx1) + ay(y + 1, hxy) + ay(y + 1, hy1)) / 4;
      ASSERT_EQ(pixel(cx, cy), 1) << x << "," << y;
      // Every corner lies on an outline.
      ASSERT_EQ(pixel(ax(x, y), ay(y, 1)), 7) << x << "," << y;
    }
  // The ground line at index 20 is outlined at height 0, 16 pixels below the top surface.
  EXPECT_EQ(pixel(ax(1, 20), ay(20, 0)), 7);
  EXPECT_EQ(pixel(ax(20, 1), ay(1, 0)), 7);
  EXPECT_EQ(pixel(ax(20, 10), ay(10, 0)), 7);
  EXPECT_EQ(pixel(ax(10, 20), ay(20, 0) + 2), 0);  // below the front edge: black
  EXPECT_EQ(pixel(ax(1, 1), ay(1, 1) - 2), 0);      // the back row has no edge

  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.X1, 168);
  EXPECT_EQ(vp.Y1, 8);
  EXPECT_EQ(vp.X2, 632);
  EXPECT_EQ(vp.Y2, 472);
  EXPECT_EQ(GETCOLOR(), 15);
}

TEST_F(FieldTest, PolygonTakesTheColourOfItsHighestCorner) {
  flat(0);
  WORLD[10][10] = 5;
  SHOW_FIELD();
  // The four polygons around grid point (10, 10) share that corner; the others are black.
  EXPECT_EQ(pixel((ax(10, 10) + ax(11, 11)) / 2, (ay(10, 5) + ay(11, 0)) / 2 + 4), 5);
  const int mx = (ax(9, 9) + ax(10, 10)) / 2, my = (ay(9, 0) + ay(10, 5)) / 2;
  EXPECT_EQ(pixel(mx, my), 5);
  EXPECT_EQ(pixel((ax(3, 3) + ax(4, 4)) / 2, (ay(3, 0) + ay(4, 0)) / 2), 0);
}

TEST_F(FieldTest, TankInTheFrontCornerIsDrawnLastAndItsBackgroundComesBack) {
  flat(1);
  NUMPLAYERS = 2;
  yellow_tank(1, 19, 19);
  PLAYER[2].ACTIVE = false;
  PLAYER[1].ACTIVE = false;
  SHOW_FIELD();
  const std::vector<uint8_t> bare = screen();

  PLAYER[1].ACTIVE = true;
  SHOW_FIELD();
  const int px = FX(19, 19), py = FY(19, 1);
  // The whole picture is visible: nothing drawn after it covers it.
  for (int dy = 0; dy < 16; ++dy)
    for (int dx = 0; dx < 16; ++dx)
      ASSERT_EQ(pixel(167 + px - 8 + dx, 7 + py - 16 + dy), 14) << dx << "," << dy;

  // Put back in the field viewport at (px - 8, py - 16), the saved patch is the bare field.
  ASSERT_NE(PLAYER[1].SITTINGON, nullptr);
  PUT_IMAGE(static_cast<int16_t>(px - 8), static_cast<int16_t>(py - 16), PLAYER[1].SITTINGON, COPYPUT);
  for (int y = 168 + py - 16; y < 168 + py; ++y)
    for (int x = 168 + px - 8; x < 168 + px + 8; ++x)
      ASSERT_EQ(pixel(x, y), bare[y * rf::SCREEN_W + x]) << x << "," << y;
}

TEST_F(FieldTest, TankIsDrawnRightAfterItsOwnCellSoHigherGroundInFrontCoversIt) {
  flat(1);
  // The tank's own cell slopes up towards the front: the next polygon of its column
  // starts 8 pixels above the tank's feet.
  WORLD[5][6] = 2;
  WORLD[6][6] = 2;
  NUMPLAYERS = 2;
  yellow_tank(1, 5, 5);
  yellow_tank(2, 10, 10);
  PLAYER[2].ACTIVE = false;
  IMAGEPTR kept = PLAYER[2].SITTINGON = block(9);
  SHOW_FIELD();
  const int px = FX(5, 5), py = FY(5, 1);
  // Polygon (5, 6), drawn after the tank, hides its lower half; the upper half shows.
  for (int dy = 0; dy < 16; ++dy)
    for (int dx = 0; dx < 16; ++dx) {
      const bool shows = pixel(167 + px - 8 + dx, 7 + py - 16 + dy) == 14;
      if (dy < 8) {
        ASSERT_TRUE(shows) << dx << "," << dy;
      } else if (dy > 8) {
        ASSERT_FALSE(shows) << dx << "," << dy;
      }
    }
  // An inactive tank is neither drawn nor given a new background.
  EXPECT_EQ(PLAYER[2].SITTINGON, kept);
  EXPECT_NE(pixel(167 + FX(10, 10), 7 + FY(10, 1) - 8), 14);
}

TEST_F(FieldTest, TurnMarkerShownTwiceLeavesTheScreenAsItWas) {
  flat(2);
  NUMPLAYERS = 2;
  yellow_tank(1, 7, 9);
  yellow_tank(2, 12, 3);
  marker();
  SHOW_FIELD();
  WHO = 2;
  const std::vector<uint8_t> before = screen();
  SHOW_WHO();
  // The square lies where SITTINGON goes back: (px - 8, py - 16) of the field viewport.
  const int x0 = 168 + FX(12, 3) - 8, y0 = 8 + FY(3, 2) - 16;
  EXPECT_EQ(pixel(x0, y0 + 5), before[(y0 + 5) * rf::SCREEN_W + x0] ^ 15);
  EXPECT_EQ(pixel(x0 + 15, y0 + 15), before[(y0 + 15) * rf::SCREEN_W + x0 + 15] ^ 15);
  EXPECT_EQ(pixel(x0 + 5, y0 + 5), before[(y0 + 5) * rf::SCREEN_W + x0 + 5]);
  SHOW_WHO();
  EXPECT_EQ(screen(), before);
}

TEST_F(FieldTest, ArrowButtonsHaveTheirFrameSizesAndRedSymbols) {
  // The outer frame runs from (X, Y) to (X + w, Y + h), both edges drawn.
  struct Case { int16_t code; int w, h; int sx, sy; } cases[] = {
      // code, outer size, a point inside the symbol (inner-area coordinates)
      {1, 32, 40, 6, 12},  {2, 32, 40, 9, 12},  {3, 32, 40, 8, 15},  {4, 32, 40, 7, 12},
      {5, 32, 40, 10, 12}, {6, 32, 40, 7, 12},  {7, 32, 40, 8, 9},   {8, 32, 40, 9, 12},
      {9, 72, 32, 28, 8},  {10, 72, 32, 28, 4},
  };
  for (const Case& c : cases) {
    rf::reset_raster();
    ARROW(100, 100, c.code);
    EXPECT_EQ(pixel(100, 100), 15) << c.code;
    EXPECT_EQ(pixel(100 + c.w, 100 + c.h), 15) << c.code;
    EXPECT_EQ(pixel(100 + c.w + 1, 100 + c.h), 0) << c.code;
    EXPECT_EQ(pixel(100 + c.w, 100 + c.h + 1), 0) << c.code;
    VIEWPORTTYPE vp;
    GETVIEWSETTINGS(vp);
    EXPECT_EQ(vp.X1, 107);
    EXPECT_EQ(vp.Y1, 107);
    EXPECT_EQ(vp.X2, 100 + c.w - 7) << c.code;
    EXPECT_EQ(vp.Y2, 100 + c.h - 7) << c.code;
    EXPECT_EQ(pixel(107 + c.sx, 107 + c.sy), 4) << c.code;
  }
  // The triangles are outlined in white: the tip of the right arrow.
  rf::reset_raster();
  ARROW(0, 0, 1);
  EXPECT_EQ(pixel(7 + 14, 7 + 12), 15);
  // The plus: white bars, red inside, and the crossing opened up and filled red too.
  rf::reset_raster();
  ARROW(0, 0, 10);
  EXPECT_EQ(pixel(7 + 20, 7 + 8), 15);
  EXPECT_EQ(pixel(7 + 26, 7 + 4), 15);
  EXPECT_EQ(pixel(7 + 24, 7 + 8), 4);
  EXPECT_EQ(pixel(7 + 26, 7 + 8), 4);
  EXPECT_EQ(pixel(7 + 28, 7 + 12), 4);
  EXPECT_EQ(pixel(7 + 28, 7 + 16), 0);
  EXPECT_EQ(pixel(7 + 10, 7 + 8), 0);
}

TEST_F(FieldTest, ContourLinesComeFromTheHigherEndInItsColour) {
  // All 0 but a ridge: (5, 5) = 4, (5, 6) = 4 in front of it, (6, 5) = 2 to its right.
  flat(0);
  WORLD[5][5] = 4;
  WORLD[5][6] = 4;
  WORLD[6][5] = 2;
  NUMPLAYERS = 2;
  PLAYER[1].X = 10; PLAYER[1].Y = 10; PLAYER[1].ACTIVE = true;
  PLAYER[2].X = 15; PLAYER[2].Y = 15; PLAYER[2].ACTIVE = false;
  // Wide scale factors keep the lines apart: P(x, y) = (12x - y, 12y - 2h).
  CONTOUR(0, 0, 12, 12, 2);
  // (5, 5) at (55, 52) to (6, 5) at (67, 56): only the higher end draws, in its colour 4.
  EXPECT_EQ(pixel(61, 54), 4);
  // (6, 5) down to its empty right neighbour (79, 60), in colour 2.
  EXPECT_EQ(pixel(73, 58), 2);
  // Equal heights front and back: each end draws its own vertical line, a pixel apart.
  EXPECT_EQ(pixel(53, 60), 0);
  EXPECT_EQ(pixel(54, 60), 4);
  EXPECT_EQ(pixel(55, 60), 4);
  EXPECT_EQ(pixel(56, 60), 0);
  // (5, 5) down to the ground behind it: vertical from (55, 52) to (55, 48).
  EXPECT_EQ(pixel(55, 50), 4);
  // The active tank at (10, 10), height 0: a red ring inside a white one around (110, 119).
  EXPECT_EQ(pixel(112, 119), 4);
  EXPECT_EQ(pixel(113, 119), 15);
  EXPECT_EQ(pixel(110, 116), 15);
  // The inactive one at (15, 15) has none.
  EXPECT_EQ(pixel(167, 179), 0);
  EXPECT_EQ(pixel(168, 179), 0);
  EXPECT_EQ(GETCOLOR(), 15);
}

}  // namespace
