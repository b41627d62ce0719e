// draw_test.cpp -- framed panels, outline rectangles, text lines, the beep, the pause, graphics
// start-up, the Num Lock switch and image handles.
#include <gtest/gtest.h>
#include "crt.h"
#include "draw.h"
#include "graph.h"
#include "images.h"
#include "mouse.h"
#include "toolkit_fixture.h"

namespace rf {
namespace {

using DrawTest = ToolkitTest;

// The panel reaches 16 pixels past the last two arguments: 144 and 112 put its far edges at x =
// 160 and y = 128. Its viewport begins one pixel inside the black area, so it runs from 7 to 153
// across and from 7 to 121 down.
TEST_F(DrawTest, FrameportDrawsSixRingsAroundABlackPanelAndSetsItsViewport) {
  SETFILLSTYLE(LTSLASHFILL, 4);
  SETCOLOR(5);
  // Colour 3 is neither a ring colour nor black, so a pixel that still holds it was not drawn on.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) framebuffer()[y * SCREEN_W + x] = 3;
  FRAMEPORT(0, 0, 144, 112);

  // Indexed by the distance from the outer edge, two pixels to a shade; the far edges count back
  // from 160 and 128.
  const uint8_t ring[6] = {15, 15, 7, 7, 8, 8};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(pixel(80, k), ring[k]);         // top edge
    EXPECT_EQ(pixel(k, 60), ring[k]);         // left edge
    EXPECT_EQ(pixel(80, 128 - k), ring[k]);   // bottom edge
    EXPECT_EQ(pixel(160 - k, 60), ring[k]);   // right edge
    EXPECT_EQ(pixel(k, k), ring[k]);          // corners
    EXPECT_EQ(pixel(160 - k, 128 - k), ring[k]);
  }
  EXPECT_EQ(colours_in(screen_now(), 6, 6, 154, 122), bits({0}));  // black from offset 6
  EXPECT_EQ(pixel(161, 60), 3);  // nothing outside the panel
  EXPECT_EQ(pixel(80, 129), 3);

  const VIEWPORTTYPE vp = viewport();
  EXPECT_EQ(vp.X1, 7);
  EXPECT_EQ(vp.Y1, 7);
  EXPECT_EQ(vp.X2, 153);
  EXPECT_EQ(vp.Y2, 121);
  EXPECT_TRUE(vp.CLIP);
  // colour and fill as they were
  EXPECT_EQ(GETCOLOR(), 5);
  FILLSETTINGSTYPE fs;
  GETFILLSETTINGS(fs);
  EXPECT_EQ(fs.PATTERN, LTSLASHFILL);
  EXPECT_EQ(fs.COLOR, 4);
}

// With coordinates taken from the viewport, the frame's corner would land at (100, 100) and leave
// (0, 0) unpainted.
TEST_F(DrawTest, FrameportIgnoresTheViewportInForce) {
  SETVIEWPORT(100, 100, 200, 200, true);
  FRAMEPORT(0, 0, 144, 112);
  EXPECT_EQ(pixel(0, 0), 15);
  EXPECT_EQ(viewport().X1, 7);
}

TEST_F(DrawTest, RectOutlinesInWhiteAndKeepsTheColour) {
  SETCOLOR(4);
  RECT(10, 20, 30, 40);
  const Screen s = screen_now();
  // The four corners, then the middle of each side.
  for (auto [x, y] : {std::pair{10, 20}, {30, 20}, {10, 40}, {30, 40}, {20, 20}, {20, 40}, {10, 30}, {30, 30}})
    EXPECT_EQ(at(s, x, y), 15) << x << "," << y;
  EXPECT_EQ(at(s, 20, 30), 0);  // not filled
  EXPECT_EQ(at(s, 31, 30), 0);
  EXPECT_EQ(GETCOLOR(), 4);
  // Unlike RECT, SQUARE draws in the current colour, here 4. The swapped corners give x 40..50 and
  // y 45..50, so (45, 45) lies on the top side.
  SQUARE(50, 50, 40, 45);  // corners in any order
  EXPECT_EQ(pixel(40, 45), 4);
  EXPECT_EQ(pixel(50, 50), 4);
  EXPECT_EQ(pixel(45, 45), 4);
}

// What WRITELN2 draws is exactly OUTTEXTXY at the left edge of line LNY, in the colour its rules
// give; the current colour is kept.
TEST_F(DrawTest, Writeln2ColourRulesAndLinePositions) {
  struct Case { int size, lny; int16_t colour; uint16_t current, drawn; };
  const Case cases[] = {
      {2, 3, 20, 4, 15},   // above 15: white
      {2, 3, -1, 4, 4},    // negative: the current colour
      {2, 0, 12, 4, 12},
      {1, 3, 2, 9, 2},     // size 1: lines 8 pixels apart
      {2, 5, 15, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " line " << c.lny << " colour " << c.colour);
    reset_raster();
    SETTEXTSTYLE(0, 0, c.size);
    SETVIEWPORT(20, 30, 300, 200, true);
    SETCOLOR(c.drawn);
    OUTTEXTXY(0, static_cast<int16_t>(c.lny * 8 * c.size), "Tank #1");
    const Screen expected = screen_now();

    reset_raster();
    SETTEXTSTYLE(0, 0, c.size);
    SETVIEWPORT(20, 30, 300, 200, true);
    SETCOLOR(c.current);
    LNY = static_cast<uint8_t>(c.lny);
    WRITELN2("Tank #1", c.colour);
    EXPECT_TRUE(screen_now() == expected);
    // WRITELN2 moves LNY on by one itself, so successive calls fill successive lines.
    EXPECT_EQ(LNY, c.lny + 1);
    EXPECT_EQ(GETCOLOR(), c.current);
  }
}

TEST_F(DrawTest, Writeln2LineThreeAtSizeTwoIsAtY48) {
  SETVIEWPORT(7, 7, 153, 121, true);
  LNY = 3;
  WRITELN2("XXXX", 15);
  const Screen s = screen_now();
  EXPECT_EQ(colours_in(s, 0, 0, 639, 7 + 47), bits({0}));
  EXPECT_EQ(colours_in(s, 0, 7 + 64, 639, 479), bits({0}));
  EXPECT_EQ(colours_in(s, 7, 7 + 48, 7 + 63, 7 + 63), bits({0, 15}));
  EXPECT_EQ(LNY, 4);
}

// Rows follow the screen's 8-pixel grid, not the exact viewport top: 199 / 8 = 24 is row 1, so y
// 192..199 share it and y = 200 is already row 2. Above the viewport the row falls to 0 and below:
// y = 0 gives 0 - 24 + 1 = -23.
TEST_F(DrawTest, MouseyCountsRowsFromTheViewportTop) {
  SETVIEWPORT(175, 199, 463, 287, true);  // a menu's content area, top edge 199
  struct Case { int y; int16_t row; };
  for (Case c : {Case{199, 1}, {192, 1}, {200, 2}, {207, 2}, {208, 3}, {191, 0}, {0, -23}}) {
    input::mouse_move(300, c.y);
    EXPECT_EQ(MOUSEY(), c.row) << "y " << c.y;
  }
}

TEST_F(DrawTest, BeepIsA220HzToneOf100Ms) {
  const uint64_t t0 = hb.now();
  BEEP();
  // The log holds two entries, the tone and the 0 Hz that silences it.
  ASSERT_EQ(hb.speaker_log().size(), 2u);
  EXPECT_EQ(hb.speaker_log()[0].hz, 220);
  EXPECT_EQ(hb.speaker_log()[1].hz, 0);
  EXPECT_EQ(hb.speaker_log()[1].t_ms - hb.speaker_log()[0].t_ms, 100u);
  EXPECT_GE(hb.speaker_log()[0].t_ms, t0);
}

TEST_F(DrawTest, PauseThrowsAwayAKeyTypedAheadAndWaitsForTheNext) {
  struct Case { const char* name; std::vector<KeyWord> ahead; };
  const Case cases[] = {
      {"plain key", {{'a', 30}}},
      {"extended key", {{0, SC_F1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input::clear_keys();
    for (KeyWord k : c.ahead) input::key(k);
    // The queued wait holds back the Up key for 500 ms, so a pause ended by the key typed ahead
    // would fail the elapsed-time check.
    hb.wait(500);
    hb.key("Up");  // the key that ends the pause, an extended one: both halves go
    const uint64_t t0 = hb.now();
    PAUSE();
    EXPECT_GE(hb.now() - t0, 500u);
    EXPECT_EQ(hb.pending(), 0u);
    EXPECT_FALSE(KEYPRESSED());
  }
}

// The click alone must end the pause: the x queued after it has not been delivered when PAUSE
// returns.
TEST_F(DrawTest, PauseEndsOnAClickAndConsumesIt) {
  hb.click(100, 100);
  hb.key("x");
  PAUSE();
  EXPECT_FALSE(MOUSEPRESSED());
  uint16_t n;
  uint8_t col, row;
  EXPECT_FALSE(MOUSEBUTTONPRESSED(1, n, col, row));
  EXPECT_EQ(hb.pending(), 1u);  // the key is still to come
}

TEST_F(DrawTest, SetNumlockSwitchesThePlatformState) {
  SETNUMLOCK(true);
  EXPECT_TRUE(numlock());
  EXPECT_EQ(HeadlessBackend::key_word("KP8", numlock())->ch, '8');
  SETNUMLOCK(false);
  EXPECT_FALSE(numlock());
  // With Num Lock off, the same keypad key gives the scan code of the up arrow instead of a digit.
  EXPECT_EQ(HeadlessBackend::key_word("KP8", numlock())->scan, SC_UP);
}

TEST_F(DrawTest, InitGraphStartsScreenAndMouseAndReportsFailure) {
  testing::internal::CaptureStdout();
  INIT_GRAPH();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(MOUSE_INSTALLED);
  EXPECT_EQ(GETMAXX(), 639);
  EXPECT_EQ(GETMAXY(), 479);

  // The start-up failure is reported on standard output, and INIT_GRAPH still returns to its
  // caller.
  fail_next_initgraph();
  testing::internal::CaptureStdout();
  INIT_GRAPH();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "The graphics just went screwy.\n");
}

TEST_F(DrawTest, ImageHandlesSaveAndPutTheirRectangle) {
  paint_pattern();
  IMAGEPTR p = GET_IMAGE(0, 0, 15, 15);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->SIZE, IMAGESIZE(0, 0, 15, 15));
  // A 6-byte header, then 16 rows of 4 colour planes with 2 bytes each for 16 pixels: 134 bytes.
  EXPECT_EQ(p->SIZE, 6 + 16 * 4 * 2);
  const Screen before = screen_now();
  PUT_IMAGE(100, 50, p, COPYPUT);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(100 + x, 50 + y), at(before, x, y));
  // The first column right of the copy keeps its old colour.
  EXPECT_EQ(pixel(116, 50), at(before, 116, 50));
  // XOR of a picture with itself gives 0 everywhere, so the second put blacks out exactly what the
  // first drew.
  PUT_IMAGE(100, 50, p, XORPUT);
  EXPECT_EQ(colours_in(screen_now(), 100, 50, 115, 65), bits({0}));
  DISPOSEIMAGE(p);

  // By the same sum the full screen needs 6 + 480 * 4 * 80 = 153606 bytes. The handle is still
  // returned, with SIZE 0, and putting it must leave the screen unchanged.
  IMAGEPTR whole = GET_IMAGE(0, 0, 639, 479);  // too large for one saved buffer
  EXPECT_EQ(whole->SIZE, 0);
  paint_pattern();
  const Screen painted = screen_now();
  PUT_IMAGE(0, 0, whole, COPYPUT);
  EXPECT_TRUE(screen_now() == painted);
  DISPOSEIMAGE(whole);
  DISPOSEIMAGE(nullptr);
  // A record without picture data is not freed by DISPOSEIMAGE; if it were, the delete below would
  // free it twice.
  auto* bare = new IMAGEREC{0, nullptr};
  DISPOSEIMAGE(bare);  // left alone: its holder still owns it
  delete bare;
}

}  // namespace
}  // namespace rf
