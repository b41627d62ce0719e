// raster_test.cpp -- pixels of the raster's drawing operations, worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graph.h"

namespace {
using Pixels = std::set<std::pair<int, int>>;

// Takes screen coordinates, whatever the viewport, unlike GETPIXEL. The frame buffer is row by row
// with one byte per pixel, and nothing checks the range, so callers stay within 0..SCREEN_W-1 and
// 0..SCREEN_H-1.
uint8_t at(int x, int y) { return rf::framebuffer()[y * rf::SCREEN_W + x]; }

// Every non-black pixel of the screen.
Pixels lit() {
  // The set orders pairs by x, then y, so its first element is a pixel in the leftmost lit column,
  // which the test of codes outside the font relies on.
  Pixels p;
  for (int y = 0; y < rf::SCREEN_H; ++y)
    for (int x = 0; x < rf::SCREEN_W; ++x)
      if (at(x, y)) p.insert({x, y});
  return p;
}

class Raster : public ::testing::Test {
protected:
  // The raster is reached through free functions, with no object per test, so this reset keeps one
  // test's pixels and settings from showing up in the next. A test that resets again midway must
  // also set its colours and fill style again.
  void SetUp() override { rf::reset_raster(); }
};

TEST_F(Raster, StartsInTheStateInitgraphLeaves) {
  // A pixel, a colour and a viewport are changed first, so the checks below can tell a mode set
  // that restores the defaults from one that leaves things alone.
  PUTPIXEL(5, 5, 3);
  SETCOLOR(4);
  SETVIEWPORT(10, 10, 20, 20, true);
  int16_t driver = 0, mode = 0;
  INITGRAPH(driver, mode, "");
  EXPECT_EQ(GRAPHRESULT(), GROK);
  EXPECT_EQ(GETMAXX(), 639);
  EXPECT_EQ(GETMAXY(), 479);
  EXPECT_EQ(GETMAXCOLOR(), 15);
  EXPECT_EQ(GETCOLOR(), 15);
  FILLSETTINGSTYPE fs;
  GETFILLSETTINGS(fs);
  EXPECT_EQ(fs.PATTERN, SOLIDFILL);
  EXPECT_EQ(fs.COLOR, 15);
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.FONT, 0);
  EXPECT_EQ(ts.DIRECTION, 0);
  EXPECT_EQ(ts.CHARSIZE, 1);
  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.X1, 0);
  EXPECT_EQ(vp.Y1, 0);
  EXPECT_EQ(vp.X2, 639);
  EXPECT_EQ(vp.Y2, 479);
  EXPECT_TRUE(vp.CLIP);
  EXPECT_TRUE(lit().empty());
}

TEST_F(Raster, FailedModeSetIsReportedOnce) {
  // Arms a single failure: the first INITGRAPH reports it, and the second one succeeds without any
  // further call.
  rf::fail_next_initgraph();
  int16_t driver = 0, mode = 0;
  INITGRAPH(driver, mode, "");
  EXPECT_EQ(GRAPHRESULT(), GRNOINITGRAPH);
  // Reading the result also clears it, so code that needs the error twice must keep its own copy.
  EXPECT_EQ(GRAPHRESULT(), GROK);
  INITGRAPH(driver, mode, "");
  EXPECT_EQ(GRAPHRESULT(), GROK);
}

TEST_F(Raster, SettingsWrapOrRefuseOutOfRangeValues) {
  // There are 16 colours, and 18 wraps to 18 mod 16 = 2.
  SETCOLOR(18);
  EXPECT_EQ(GETCOLOR(), 2);
  SETFILLSTYLE(LTSLASHFILL, 7);
  SETFILLSTYLE(12, 4);  // no such pattern: the style stays
  FILLSETTINGSTYPE fs;
  GETFILLSETTINGS(fs);
  EXPECT_EQ(fs.PATTERN, LTSLASHFILL);
  EXPECT_EQ(fs.COLOR, 7);
  // Character size 0 is taken as 1.
  SETTEXTSTYLE(0, 0, 0);
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.CHARSIZE, 1);
}

TEST_F(Raster, EveryDrawingOperationMovesTheFrameVersion) {
  // Static, so the captureless PUTIMAGE lambda below can name it. A 16 by 16 image at 4 bits a
  // pixel needs 16 * 8 = 128 bytes after the 6-byte header, which fits in 200.
  static uint8_t image[200];
  GETIMAGE(0, 0, 15, 15, image);
  POINTTYPE tri[3] = {{0, 0}, {5, 0}, {0, 5}};
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"CLEARDEVICE", [] { CLEARDEVICE(); }},
      {"LINE", [] { LINE(0, 0, 5, 5); }},
      {"CIRCLE", [] { CIRCLE(50, 50, 5); }},
      {"PUTPIXEL", [] { PUTPIXEL(1, 1, 4); }},
      {"BAR", [] { BAR(0, 0, 5, 5); }},
      {"BAR3D", [] { BAR3D(10, 10, 20, 20, 3, true); }},
      {"FILLPOLY", [&] { FILLPOLY(3, tri); }},
      {"FLOODFILL", [] { FLOODFILL(300, 300, 15); }},
      {"OUTTEXTXY", [] { OUTTEXTXY(0, 0, "Hi"); }},
      {"PUTIMAGE", [] { PUTIMAGE(100, 100, image, COPYPUT); }},
  };
  for (const auto& [name, op] : ops) {
    // The operations run one after another on the same screen, so each is compared with the
    // version just before it, not with a fixed number.
    const uint64_t before = rf::frame_version();
    op();
    EXPECT_GT(rf::frame_version(), before) << name;
  }
}

// Drawing off: no operation changes a pixel, while the drawing state goes on as set, a saved
// rectangle is black, and a new graphics mode keeps drawing off.
TEST_F(Raster, DrawingOffLeavesTheScreenAndKeepsTheState) {
  SETCOLOR(14);
  // The bar takes the fill colour, not the colour 14 set above, so the screen is full of non-black
  // pixels. The image saved next therefore holds non-zero data, and the zero bytes checked at the
  // end can only come from the second GETIMAGE.
  BAR(0, 0, 639, 479);
  static uint8_t image[6 + 16 * 4 * 2];
  GETIMAGE(0, 0, 15, 15, image);
  // Switched off before INITGRAPH, because the point is that a new graphics mode does not switch
  // drawing on again.
  rf::set_drawing(false);
  int16_t driver = 0, mode = 0;
  INITGRAPH(driver, mode, "");
  EXPECT_FALSE(rf::drawing());
  // Copied after INITGRAPH, so the comparison covers just the drawing operations that follow.
  const std::vector<uint8_t> before(rf::framebuffer(), rf::framebuffer() + rf::SCREEN_W * rf::SCREEN_H);
  POINTTYPE tri[3] = {{0, 0}, {50, 0}, {0, 50}};
  SETCOLOR(4);
  SETFILLSTYLE(SOLIDFILL, 9);
  SETVIEWPORT(10, 10, 300, 300, true);
  CLEARDEVICE();
  LINE(0, 0, 50, 50);
  CIRCLE(50, 50, 5);
  PUTPIXEL(1, 1, 4);
  BAR(0, 0, 5, 5);
  BAR3D(10, 10, 20, 20, 3, true);
  FILLPOLY(3, tri);
  FLOODFILL(100, 100, 15);
  OUTTEXTXY(0, 0, "Hi");
  PUTIMAGE(100, 100, image, COPYPUT);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), rf::framebuffer()));
  EXPECT_EQ(GETCOLOR(), 4);
  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.X1, 10);
  GETIMAGE(0, 0, 15, 15, image);
  EXPECT_EQ(image[0], 15);  // the header as ever
  EXPECT_TRUE(std::all_of(image + 6, image + sizeof image, [](uint8_t b) { return b == 0; }));
  rf::set_drawing(true);
  // The viewport set while drawing was off is in force: its origin (10, 10) takes (1, 1) to screen
  // pixel (11, 11).
  PUTPIXEL(1, 1, 4);
  EXPECT_EQ(at(11, 11), 4);
}

// A backend shows only the drawn box, and the field redraws the touched tiles: every pixel
// any operation changes must lie in both, and inside the drawing limit, whatever the
// viewport, the clipping, the limit, the fill pattern and the put mode, on and off the
// screen's edges.
TEST_F(Raster, TheDrawnBoxHoldsEveryPixelThatChanged) {
  // A fixed seed makes the sequence repeatable, so a failing round can be run again. The unsigned
  // arithmetic wraps by definition, and the shift by 8 drops the low bits, which repeat soonest in
  // a generator of this kind. Both ends of lo..hi can come up.
  uint32_t seed = 2024;
  auto rnd = [&](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
  };
  // Reaches beyond both ends of the 640 columns and the 480 rows, so shapes lie on the screen,
  // across its edges and wholly outside it.
  auto coord = [&] { return int16_t(rnd(-60, 700)); };
  static uint8_t image[6 + 48 * 4 * 6];
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"CLEARDEVICE", [] { CLEARDEVICE(); }},
      {"LINE", [&] { LINE(coord(), coord(), coord(), coord()); }},
      {"LINE across", [&] { int16_t y = coord(); LINE(coord(), y, coord(), y); }},
      {"LINE down", [&] { int16_t x = coord(); LINE(x, coord(), x, coord()); }},
      {"CIRCLE", [&] { CIRCLE(coord(), coord(), uint16_t(rnd(0, 300))); }},
      {"PUTPIXEL", [&] { PUTPIXEL(coord(), coord(), uint16_t(rnd(0, 15))); }},
      {"BAR", [&] { BAR(coord(), coord(), coord(), coord()); }},
      {"BAR3D", [&] { BAR3D(coord(), coord(), coord(), coord(), uint16_t(rnd(0, 40)), rnd(0, 1)); }},
      {"FILLPOLY", [&] {
         POINTTYPE p[7];
         // One and two points are included on purpose as degenerate polygons; the upper end must
         // not exceed the size of p.
         const int n = rnd(1, 7);
         for (int i = 0; i < n; ++i) p[i] = {coord(), coord()};
         FILLPOLY(uint16_t(n), p);
       }},
      {"FLOODFILL", [&] { FLOODFILL(coord(), coord(), uint16_t(rnd(0, 15))); }},
      {"OUTTEXTXY", [&] {
         SETTEXTSTYLE(0, 0, uint16_t(rnd(1, 4)));
         OUTTEXTXY(coord(), coord(), "Wq~ |#");
       }},
      {"PUTIMAGE", [&] {
         const int16_t x = int16_t(rnd(0, 600)), y = int16_t(rnd(0, 440));
         // Saves 1 to 48 columns and 1 to 6 rows. At 4 bits a pixel the largest takes 6 + 6 * 24 =
         // 150 bytes, so raising these ranges means checking the size of image.
         GETIMAGE(x, y, int16_t(x + rnd(0, 47)), int16_t(y + rnd(0, 5)), image);
         PUTIMAGE(coord(), coord(), image, uint8_t(rnd(0, 4)));
       }},
  };
  // Counts wrong pixels across all rounds and all three checks. The counter moves only when a
  // check fails, and the first five failures are printed in full; with 1000 wrong pixels the log
  // gets five messages and the final EXPECT_EQ gives the total.
  int faults = 0;
  for (int round = 0; round < 120; ++round) {
    for (const auto& [name, op] : ops) {
      // Blocks of colour to fill, draw over and put into.
      uint8_t* fb = rf::framebuffer();
      // The blocks are written straight into the frame buffer, past the viewport and the limit of
      // the round before. With bw = bh = 10, pixel (25, 31) gets (2 * 7 + 3 * 3) % 16 = 7.
      const int bw = rnd(8, 90), bh = rnd(8, 90);
      for (int y = 0; y < rf::SCREEN_H; ++y)
        for (int x = 0; x < rf::SCREEN_W; ++x) fb[y * rf::SCREEN_W + x] = uint8_t((x / bw * 7 + y / bh * 3) % 16);
      // The left edge can be as high as 400 and the right as low as 300, so viewports with crossed
      // corners come up too. Clipping is on in about three rounds of four.
      SETVIEWPORT(int16_t(rnd(-20, 400)), int16_t(rnd(-20, 300)), int16_t(rnd(300, 700)), int16_t(rnd(200, 520)), rnd(0, 3) != 0);
      SETCOLOR(uint16_t(rnd(0, 15)));
      SETFILLSTYLE(uint16_t(rnd(0, 11)), uint16_t(rnd(0, 15)));
      // Rounds 0, 3, 6 and so on get a random limit, which may reach off the screen or have
      // crossed corners; the others may draw on the whole screen.
      const rf::ScreenBox limit = round % 3 ? rf::ScreenBox{0, 0, 639, 479}
                                            : rf::ScreenBox{rnd(-20, 400), rnd(-20, 300), rnd(200, 700), rnd(100, 520)};
      rf::limit_drawing(limit);
      const std::vector<uint8_t> before(fb, fb + rf::SCREEN_W * rf::SCREEN_H);
      // Taking the box and the tiles empties them, so what is taken after op() belongs to that one
      // operation. These calls must stay directly before it.
      rf::take_drawn_box();
      rf::take_touched_tiles();
      op();
      const rf::ScreenBox b = rf::take_drawn_box();
      const rf::TileRows tiles = rf::take_touched_tiles();
      for (int y = 0; y < rf::SCREEN_H; ++y)
        for (int x = 0; x < rf::SCREEN_W; ++x) {
          // Only pixels whose value changed are checked. A box or tile set larger than needed
          // passes, and so does painting a pixel in the colour it already has.
          if (fb[y * rf::SCREEN_W + x] == before[y * rf::SCREEN_W + x]) continue;
          if ((x < b.x1 || x > b.x2 || y < b.y1 || y > b.y2) && faults++ < 5)
            ADD_FAILURE() << name << " changed (" << x << ", " << y << ") outside the box " << b.x1 << ","
                          << b.y1 << " .. " << b.x2 << "," << b.y2 << " in round " << round;
          // Tiles are squares of SIZE pixels, so integer division turns a pixel into its tile's
          // column and row.
          if (!tiles.has(x / rf::TileRows::SIZE, y / rf::TileRows::SIZE) && faults++ < 5)
            ADD_FAILURE() << name << " changed (" << x << ", " << y << ") outside the tiles in round " << round;
          if (std::string(name) != "CLEARDEVICE" &&  // the screen, whatever clips
              (x < limit.x1 || x > limit.x2 || y < limit.y1 || y > limit.y2) && faults++ < 5)
            ADD_FAILURE() << name << " changed (" << x << ", " << y << ") outside the limit in round " << round;
        }
      rf::limit_drawing({0, 0, 639, 479});
    }
  }
  EXPECT_EQ(faults, 0);
}

TEST_F(Raster, TheDrawnBoxIsWhatWasDrawnAndStartsAfreshWhenTaken) {
  // Throws away whatever had been gathered so far; the second take then shows that a box just
  // taken leaves an empty one behind.
  rf::take_drawn_box();
  EXPECT_TRUE(rf::take_drawn_box().empty());
  PUTPIXEL(10, 20, 3);
  BAR(100, 50, 90, 60);  // corners in either order
  // One box spans both operations: the pixel (10, 20) and the bar, whose sorted corners are (90,
  // 50) and (100, 60), give (10, 20) to (100, 60), including the untouched area between them.
  const rf::ScreenBox b = rf::take_drawn_box();
  EXPECT_EQ(b.x1, 10);
  EXPECT_EQ(b.y1, 20);
  EXPECT_EQ(b.x2, 100);
  EXPECT_EQ(b.y2, 60);
  EXPECT_TRUE(rf::take_drawn_box().empty());
  SETVIEWPORT(0, 0, 100, 100, true);
  LINE(200, 200, 300, 300);  // all clipped away
  OUTTEXTXY(0, 0, "   ");    // spaces set no pixel
  EXPECT_TRUE(rf::take_drawn_box().empty());
}

// The wanted pixels are the complete set of lit ones, so a stray pixel fails a case just as a
// missing one does.
struct LineCase { int x1, y1, x2, y2; Pixels want; };

TEST_F(Raster, LinesIncludeBothEndsAndStepLikeBresenham) {
  // On (0, 0)-(4, 1) the exact height at x = 2 is 0.5, and the tie stays on row 0, so the step
  // comes at x = 3. Stepping from the other end would settle that tie the other way, which is why
  // the reversed case pins down that direction does not matter.
  const std::vector<LineCase> cases = {
      {3, 3, 3, 3, {{3, 3}}},
      {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {4, 8, 4, 6, {{4, 6}, {4, 7}, {4, 8}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      {4, 1, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},  // reversed: the same pixels
      {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
      {2, 2, 5, 5, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {5, 0, 0, 2, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}}},
  };
  for (const auto& c : cases) {
    // lit() looks at the whole screen, so the line before must be gone.
    rf::reset_raster();
    LINE(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(), c.want) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(Raster, CirclesAreMidpointCircles) {
  struct Case { uint16_t r; Pixels want; };
  // For radius 3 the arc visits (0, 3), (1, 3) and (2, 2) from the centre. Mirrored, these give 4
  // + 8 + 4 = 16 pixels, with the shared ones on the axes and diagonals counted once.
  const std::vector<Case> cases = {
      {0, {{100, 100}}},
      {1, {{100, 99}, {99, 100}, {101, 100}, {100, 101}}},
      {3, {{100, 97}, {100, 103}, {97, 100}, {103, 100},
           {99, 97}, {101, 97}, {99, 103}, {101, 103}, {97, 99}, {97, 101}, {103, 99}, {103, 101},
           {98, 98}, {102, 98}, {98, 102}, {102, 102}}},
  };
  for (const auto& c : cases) {
    rf::reset_raster();
    CIRCLE(100, 100, c.r);
    EXPECT_EQ(lit(), c.want) << "r = " << c.r;
  }
  rf::reset_raster();
  SETCOLOR(9);
  CIRCLE(300, 200, 50);
  EXPECT_EQ(at(300, 150), 9);
  EXPECT_EQ(at(350, 200), 9);
  EXPECT_EQ(at(300, 250), 9);
  EXPECT_EQ(at(250, 200), 9);
  EXPECT_EQ(at(300, 200), 0);  // an outline only
}

TEST_F(Raster, DrawingIsRelativeToTheViewportAndClippedAtItsEdges) {
  // Both corners belong to the viewport, so it covers columns 100 to 199 and rows 100 to 149.
  SETVIEWPORT(100, 100, 199, 149, true);
  PUTPIXEL(0, 0, 4);
  EXPECT_EQ(at(100, 100), 4);
  EXPECT_EQ(GETPIXEL(0, 0), 4);
  EXPECT_EQ(GETPIXEL(-100, -100), at(0, 0));  // reading is not clipped to the viewport
  EXPECT_EQ(GETPIXEL(-101, 0), 0);            // off the screen reads 0

  // In screen terms this runs from x 90 to 400 on row 110; only 100 to 199 may be drawn.
  LINE(-10, 10, 300, 10);
  EXPECT_EQ(at(99, 110), 0);
  EXPECT_EQ(at(100, 110), 15);
  EXPECT_EQ(at(199, 110), 15);
  EXPECT_EQ(at(200, 110), 0);

  CIRCLE(0, 25, 10);  // the left half falls outside
  EXPECT_EQ(at(110, 125), 15);
  EXPECT_EQ(at(100, 115), 15);
  EXPECT_EQ(at(90, 125), 0);

  SETFILLSTYLE(SOLIDFILL, 2);
  BAR(95, 45, 120, 60);  // corners beyond the bottom right
  EXPECT_EQ(at(195, 145), 2);
  EXPECT_EQ(at(199, 149), 2);
  EXPECT_EQ(at(200, 149), 0);
  EXPECT_EQ(at(199, 150), 0);

  PUTPIXEL(100, 0, 6);  // just right of the viewport
  EXPECT_EQ(at(200, 100), 0);

  SETVIEWPORT(600, 440, 700, 500, true);  // a viewport reaching off the screen clips there
  SETFILLSTYLE(SOLIDFILL, 5);
  BAR(0, 0, 100, 100);
  EXPECT_EQ(at(639, 479), 5);
  EXPECT_EQ(at(599, 479), 0);
}

TEST_F(Raster, BarsAcceptCornersInEitherOrder) {
  SETFILLSTYLE(SOLIDFILL, 4);
  BAR(20, 30, 10, 25);
  Pixels want;
  for (int y = 25; y <= 30; ++y)
    for (int x = 10; x <= 20; ++x) want.insert({x, y});
  EXPECT_EQ(lit(), want);
}

TEST_F(Raster, Bar3DFillsOutlinesAndDrawsItsSide) {
  SETCOLOR(15);
  SETFILLSTYLE(SOLIDFILL, 4);
  // Depth 3 moves the back edges 3 pixels right and 3 up: the side face ends at x = 23 and the top
  // face at y = 7.
  BAR3D(10, 10, 20, 20, 3, true);
  EXPECT_EQ(at(15, 15), 4);   // inside
  EXPECT_EQ(at(10, 15), 15);  // outline
  EXPECT_EQ(at(20, 20), 15);
  EXPECT_EQ(at(21, 19), 15);  // lower edge of the side face
  EXPECT_EQ(at(23, 12), 15);  // back edge of the side face
  EXPECT_EQ(at(18, 7), 15);   // back edge of the top face
  EXPECT_EQ(at(22, 12), 0);   // faces are not filled

  rf::reset_raster();
  // Without the top, the side face is still drawn; only the top face's back edge is missing.
  BAR3D(10, 10, 20, 20, 3, false);
  EXPECT_EQ(at(23, 12), 15);
  EXPECT_EQ(at(18, 7), 0);
}

// In every row of a convex shape the pixels from the leftmost to the rightmost outline
// pixel are outline or fill, and no fill lies outside them.
void expect_solid_rows(int y1, int y2, uint8_t outline, uint8_t fill) {
  // Expects the shape to be the only thing on its rows, as any other pixel there counts as spill.
  // The function must return void for ASSERT_GE, which leaves this helper but not the calling
  // test.
  for (int y = y1; y <= y2; ++y) {
    int l = -1, r = -1;
    // The first outline pixel sets l and r together, and later ones move only r, so a row with a
    // single outline pixel has l equal to r.
    for (int x = 0; x < rf::SCREEN_W; ++x)
      if (at(x, y) == outline) (l < 0 ? l : r) = x, r = x;
    ASSERT_GE(l, 0) << "row " << y;
    for (int x = 0; x < rf::SCREEN_W; ++x) {
      const bool inside = x >= l && x <= r;
      if (inside) EXPECT_TRUE(at(x, y) == outline || at(x, y) == fill) << x << "," << y;
      else EXPECT_EQ(at(x, y), 0) << x << "," << y;
    }
  }
}

TEST_F(Raster, PolygonsAreFilledThenOutlinedWithTheClosingEdge) {
  SETCOLOR(15);
  SETFILLSTYLE(SOLIDFILL, 4);
  POINTTYPE tri[3] = {{10, 10}, {30, 10}, {20, 30}};
  FILLPOLY(3, tri);
  EXPECT_EQ(at(10, 10), 15);
  EXPECT_EQ(at(30, 10), 15);
  EXPECT_EQ(at(20, 30), 15);
  EXPECT_EQ(at(15, 20), 15);  // on the closing edge (20, 30)-(10, 10)
  EXPECT_EQ(at(25, 20), 15);
  EXPECT_EQ(at(20, 15), 4);
  EXPECT_EQ(at(20, 29), 4);
  EXPECT_EQ(at(9, 10), 0);
  EXPECT_EQ(at(20, 31), 0);
  EXPECT_EQ(at(14, 20), 0);
  expect_solid_rows(10, 30, 15, 4);

  rf::reset_raster();  // edges crossing the rows between pixels
  SETFILLSTYLE(SOLIDFILL, 4);
  POINTTYPE odd[3] = {{10, 10}, {40, 13}, {17, 37}};
  FILLPOLY(3, odd);
  expect_solid_rows(10, 37, 15, 4);

  rf::reset_raster();  // a notch: the pixels in it are outside
  // On row 15 the edges cross at x = 0, 5, 15 and 20, so the inside is 0 to 5 and 15 to 20, and x
  // = 10 falls in the notch.
  POINTTYPE notch[5] = {{0, 0}, {20, 0}, {20, 20}, {10, 10}, {0, 20}};
  SETFILLSTYLE(SOLIDFILL, 2);
  FILLPOLY(5, notch);
  EXPECT_EQ(at(3, 15), 2);
  EXPECT_EQ(at(17, 15), 2);
  EXPECT_EQ(at(10, 15), 0);
  EXPECT_EQ(at(10, 5), 2);
  EXPECT_EQ(at(10, 10), 15);
}

TEST_F(Raster, NeighbouringFieldCellsLeaveNoGaps) {
  // two cells of the field's oblique grid sharing an edge, filled without outline colour
  SETCOLOR(3);
  SETFILLSTYLE(SOLIDFILL, 3);
  for (int x = 0; x < 2; ++x) {
    // The cells start at x 144 and 160, and each row down shifts them one pixel left, so the
    // second cell's left edge is the first one's right edge.
    const int16_t bx = int16_t(16 * x + 144), by = 160;
    POINTTYPE q[4] = {{bx, by}, {int16_t(bx + 16), by}, {int16_t(bx + 8), int16_t(by + 8)},
                      {int16_t(bx - 8), int16_t(by + 8)}};
    FILLPOLY(4, q);
  }
  for (int y = 160; y <= 168; ++y) {
    // Both cells together: row 164, for example, must be filled from 140 to 172 without a break,
    // and the pixels at 139 and 173 must stay black.
    const int l = 144 - (y - 160), r = 176 - (y - 160);
    for (int x = l; x <= r; ++x) EXPECT_EQ(at(x, y), 3) << x << "," << y;
    EXPECT_EQ(at(l - 1, y), 0);
    EXPECT_EQ(at(r + 1, y), 0);
  }
}

TEST_F(Raster, FloodFillStopsAtTheBorderAndOverpaintsOtherColours) {
  SETCOLOR(15);
  LINE(10, 10, 50, 10);
  LINE(50, 10, 50, 50);
  LINE(50, 50, 10, 50);
  LINE(10, 50, 10, 10);
  // A speck of another colour inside the box: only the border colour stops the fill, so this pixel
  // must end up in the fill colour.
  PUTPIXEL(30, 30, 2);
  SETFILLSTYLE(SOLIDFILL, 4);
  FLOODFILL(20, 20, 15);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool edge = (x == 10 || x == 50) && y >= 10 && y <= 50;
      const bool edge2 = (y == 10 || y == 50) && x >= 10 && x <= 50;
      const bool inside = x > 10 && x < 50 && y > 10 && y < 50;
      ASSERT_EQ(at(x, y), edge || edge2 ? 15 : inside ? 4 : 0) << x << "," << y;
    }
}

TEST_F(Raster, FloodFillDoesNotLeakThroughADiagonalLine) {
  SETCOLOR(14);
  // Neighbouring pixels of this line touch only at their corners. A fill that also spread
  // diagonally would slip between them into the lower left half.
  LINE(0, 0, 479, 479);
  SETFILLSTYLE(SOLIDFILL, 1);
  FLOODFILL(300, 10, 14);
  EXPECT_EQ(at(300, 10), 1);
  EXPECT_EQ(at(639, 479), 1);
  EXPECT_EQ(at(10, 300), 0);
  EXPECT_EQ(at(0, 479), 0);
}

TEST_F(Raster, FloodFillIgnoresSeedsOnTheBorderOrOutsideTheViewport) {
  SETCOLOR(15);
  LINE(0, 5, 639, 5);
  SETFILLSTYLE(SOLIDFILL, 4);
  FLOODFILL(3, 5, 15);
  SETVIEWPORT(100, 100, 200, 200, true);
  // This seed is screen pixel (50, 100), on the screen but left of the viewport, so nothing may be
  // filled.
  FLOODFILL(-50, 0, 15);
  EXPECT_EQ(at(3, 0), 0);
  EXPECT_EQ(at(50, 100), 0);
  FLOODFILL(0, 0, 15);  // a fill inside the viewport stays there
  EXPECT_EQ(at(100, 100), 4);
  EXPECT_EQ(at(200, 200), 4);
  EXPECT_EQ(at(99, 100), 0);
  EXPECT_EQ(at(201, 200), 0);
}

// Pattern 3 lights the pixels with (x + y) mod 8 = 7 on the screen, whatever the viewport.
bool slash(int x, int y) { return (x + y) % 8 == 7; }

TEST_F(Raster, FloodFillEndsWhenThePatternWritesTheBorderOrLeavesTheSeedColour) {
  SETCOLOR(15);
  LINE(20, 20, 100, 20);
  LINE(100, 20, 100, 80);
  LINE(100, 80, 20, 80);
  LINE(20, 80, 20, 20);
  SETFILLSTYLE(LTSLASHFILL, 15);  // writes border-coloured pixels inside
  // The pattern leaves some filled pixels black, like unfilled ones, and turns others into the
  // border colour. The fill has to reach the whole inside and still end, so the pixels' colours
  // alone cannot tell it where it has been.
  FLOODFILL(50, 50, 15);
  for (int y = 21; y < 80; ++y)
    for (int x = 21; x < 100; ++x) ASSERT_EQ(at(x, y), slash(x, y) ? 15 : 0) << x << "," << y;
  EXPECT_EQ(at(10, 10), 0);

  SETFILLSTYLE(EMPTYFILL, 4);  // leaves the black seed black
  FLOODFILL(300, 300, 15);
  EXPECT_EQ(at(300, 300), 0);
  EXPECT_EQ(at(60, 20), 15);
}

TEST_F(Raster, PatternThreeIsAlignedToTheScreen) {
  SETFILLSTYLE(LTSLASHFILL, 7);  // the game's background: the whole black screen
  // No pixel of the black screen has colour 2, so there is no border and the fill runs to the
  // screen's edges.
  FLOODFILL(2, 2, 2);
  for (int y = 0; y < rf::SCREEN_H; ++y)
    for (int x = 0; x < rf::SCREEN_W; ++x) ASSERT_EQ(at(x, y), slash(x, y) ? 7 : 0) << x << "," << y;

  rf::reset_raster();
  SETVIEWPORT(3, 5, 60, 60, true);
  SETFILLSTYLE(LTSLASHFILL, 9);
  // The bar covers screen columns 3 to 23 and rows 5 to 25, both ends included.
  BAR(0, 0, 20, 20);
  for (int y = 5; y <= 25; ++y)
    for (int x = 3; x <= 23; ++x) ASSERT_EQ(at(x, y), slash(x, y) ? 9 : 0) << x << "," << y;
}

TEST_F(Raster, PatternsWriteColourZeroForTheirClearBits) {
  SETFILLSTYLE(SOLIDFILL, 6);
  BAR(0, 0, 15, 15);
  SETFILLSTYLE(LTSLASHFILL, 6);
  // Drawn over the solid bar to show that clear bits overwrite: (7, 0) has sum 7 and keeps colour
  // 6, while (0, 0) goes from 6 to 0.
  BAR(0, 0, 15, 15);
  EXPECT_EQ(at(7, 0), 6);
  EXPECT_EQ(at(0, 0), 0);
  SETFILLSTYLE(EMPTYFILL, 6);
  BAR(0, 0, 15, 15);
  EXPECT_EQ(at(7, 0), 0);
}

// The capital A of the font as its rows are drawn.
const char* const letter_a[8] = {"..##....", ".####...", "##..##..", "##..##..",
                                 "######..", "##..##..", "##..##..", "........"};

void expect_letter_a(int x0, int y0, int size, uint8_t ink, uint8_t paper) {
  // Each font pixel becomes a block of size by size, so the division finds its place in the
  // letter: at size 2, pixel (5, 9) is row 4, column 2. Paper is what lay there before, as text
  // leaves the clear pixels of a glyph alone.
  for (int y = 0; y < 8 * size; ++y)
    for (int x = 0; x < 8 * size; ++x)
      ASSERT_EQ(at(x0 + x, y0 + y), letter_a[y / size][x / size] == '#' ? ink : paper)
          << "size " << size << " at " << x << "," << y;
}

TEST_F(Raster, TextIsDrawnAtSizesOneAndTwoOverWhatIsThere) {
  SETFILLSTYLE(SOLIDFILL, 1);
  BAR(0, 0, 100, 100);
  SETCOLOR(14);
  OUTTEXTXY(10, 20, "A");
  expect_letter_a(10, 20, 1, 14, 1);
  SETTEXTSTYLE(0, 0, 2);
  OUTTEXTXY(40, 20, "AA");
  expect_letter_a(40, 20, 2, 14, 1);
  // At size 2 a cell is 16 pixels wide, so the second A starts at 40 + 16 = 56.
  expect_letter_a(56, 20, 2, 14, 1);
}

TEST_F(Raster, CodesOutsideTheFontDrawNothingButKeepTheirCell) {
  // The length is given because the text starts with a zero byte, which would otherwise end it.
  // Four cells of 8 pixels come before the A, putting it at x = 32. The space also ends the escape
  // \xc8, which would otherwise take in the A as a hex digit.
  OUTTEXTXY(0, 0, std::string("\0\x7f\xc8 A", 5));
  expect_letter_a(32, 0, 1, 15, 0);
  Pixels p = lit();
  EXPECT_EQ(p.begin()->first, 32);
}

TEST_F(Raster, EveryPrintableCodeHasAGlyph) {
  // Starts at 33 because the space, 32, sets no pixel.
  for (int c = 33; c <= 126; ++c) {
    rf::reset_raster();
    OUTTEXTXY(0, 0, std::string(1, char(c)));
    EXPECT_FALSE(lit().empty()) << "code " << c;
  }
}

TEST_F(Raster, TextIsClippedAtTheViewport) {
  SETVIEWPORT(0, 0, 12, 100, true);
  OUTTEXTXY(10, 0, "A");  // the A's top is in columns 12 and 13
  EXPECT_EQ(at(12, 0), 15);
  EXPECT_EQ(at(13, 0), 0);
  SETVIEWPORT(0, 50, 639, 479, true);
  SETTEXTSTYLE(0, 0, 2);
  // At size 2, font rows 0 to 3 take screen rows 42 to 49 and are cut away, so row 4 is the first
  // one visible, at 50.
  OUTTEXTXY(100, -8, "A");  // the top half is above the viewport
  for (int x = 100; x < 116; ++x) EXPECT_EQ(at(x, 49), 0);
  EXPECT_EQ(at(100, 50), 15);  // font row 4, "######.."
  EXPECT_EQ(at(111, 51), 15);
  EXPECT_EQ(at(112, 50), 0);
  SETVIEWPORT(100, 0, 639, 103, true);
  SETTEXTSTYLE(0, 0, 1);
  // The A starts at screen x 98, so its columns 0 and 1 are cut; column 4 lands on x 102.
  OUTTEXTXY(-2, 20, "A");  // cut on the left: font row 2 is "##..##.."
  EXPECT_EQ(at(99, 22), 0);
  EXPECT_EQ(at(102, 22), 15);
  SETTEXTSTYLE(0, 0, 2);
  OUTTEXTXY(100, 100, "A");  // cut at the bottom after font row 1
  EXPECT_EQ(at(204, 100), 15);
  EXPECT_EQ(at(202, 103), 15);
  // Font row 2 begins with a set pixel, which would show here if the viewport did not end at row
  // 103.
  EXPECT_EQ(at(200, 104), 0);
  SETVIEWPORT(0, 50, 639, 479, true);
  // The text size is still 2. In the frame buffer the byte after column 639 is the start of the
  // next row, so a missing cut would wrap the text round to the left edge.
  OUTTEXTXY(630, 0, "AAAA");  // runs off the screen: the top of the first A, cut at x 639
  EXPECT_EQ(at(634, 50), 15);
  EXPECT_EQ(at(637, 51), 15);
  EXPECT_EQ(at(638, 50), 0);
}

}  // namespace
