// saved_rect_test.cpp -- saved rectangles: sizes, the byte layout, puts in every mode,
// reads off the screen and the refusal of rectangles too big to save.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "graph.h"

namespace {
// Reads by screen position, ignoring the viewport, which lets the tests check pixels that clipping
// should have left alone.
uint8_t at(int x, int y) { return rf::framebuffer()[y * rf::SCREEN_W + x]; }

// The reset gives each test a black screen, a full viewport and known colours, which the expected
// pixels below depend on.
class SavedRect : public ::testing::Test {
protected:
  void SetUp() override { rf::reset_raster(); }
};

// The size is 6 header bytes plus rows * 4 * the width in bytes, rounded up. Nine pixels need 2
// bytes a plane: 6 + 4 * 2 = 14. The cursor's 304 by 33 gives 6 + 33 * 4 * 38 = 5022. A total that
// doesn't fit in 16 bits is reported as 0, so callers must check for 0 before they allocate.
TEST_F(SavedRect, ImageSizeCountsFourPlanesOfWholeBytesPerRow) {
  struct Case { int16_t x1, y1, x2, y2; uint16_t want; };
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 10},
      {0, 0, 7, 0, 10},
      {0, 0, 8, 0, 14},
      {0, 0, 15, 15, 134},
      {10, 10, 0, 0, 94},      // corners in either order
      {0, 0, 303, 32, 5022},   // the shop's cursor
      {0, 0, 639, 203, 65286},  // the largest full-width rectangle
      {0, 0, 639, 204, 0},     // 65,606 bytes: too big
      {0, 0, 639, 479, 0},
      {-300, -300, 300, 300, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IMAGESIZE(c.x1, c.y1, c.x2, c.y2), c.want) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
}

TEST_F(SavedRect, GetImageWritesTheHeaderAndBitPlanes) {
  // Colours 0 to 9 in a row make each plane's bits differ, and ten pixels run over into a second
  // byte.
  for (int x = 0; x < 10; ++x) PUTPIXEL(int16_t(x), 0, uint16_t(x));
  PUTPIXEL(0, 1, 15);
  std::vector<uint8_t> buf(IMAGESIZE(0, 0, 9, 1));
  ASSERT_EQ(buf.size(), 22u);
  GETIMAGE(0, 0, 9, 1, buf.data());
  // The leftmost pixel is the highest bit. Plane 0 holds the lowest colour bit: colours 0 to 7
  // give 01010101, or 0x55, and 8 and 9 give 01, or 0x40 once padded with zeros. The two sizes are
  // 16-bit words with the low byte first.
  const std::vector<uint8_t> want = {
      9, 0, 1, 0, 0, 0,                                // width - 1, height - 1, zero
      0x55, 0x40, 0x33, 0x00, 0x0F, 0x00, 0x00, 0xC0,  // row 0: planes 0..3, two bytes each
      0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00,  // row 1: colour 15 at the left
  };
  EXPECT_EQ(buf, want);
}

// Both formulas vary along x and y and stay within 4 bits, so a shifted, swapped or skipped row or
// column shows up as wrong colours.
uint8_t picture(int x, int y) { return uint8_t((x * 3 + y * 5 + x * y) & 15); }
uint8_t ground(int x, int y) { return uint8_t((x ^ (y * 7)) & 15); }

TEST_F(SavedRect, PutImageCombinesInEveryMode) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) PUTPIXEL(int16_t(x), int16_t(y), picture(x, y));
  std::vector<uint8_t> img(IMAGESIZE(0, 0, 15, 15));
  GETIMAGE(0, 0, 15, 15, img.data());

  // The first argument of op is the screen's pixel, the second the image's. With 15 on the screen
  // and 3 in the image, the modes give 3 for copy, 12 for xor, 15 for or, 3 for and, and 12 for
  // not.
  struct Case { uint8_t mode; std::function<uint8_t(uint8_t, uint8_t)> op; };
  const std::vector<Case> cases = {
      {COPYPUT, [](uint8_t, uint8_t p) { return p; }},
      {XORPUT, [](uint8_t d, uint8_t p) { return uint8_t(d ^ p); }},
      {ORPUT, [](uint8_t d, uint8_t p) { return uint8_t(d | p); }},
      {ANDPUT, [](uint8_t d, uint8_t p) { return uint8_t(d & p); }},
      {NOTPUT, [](uint8_t, uint8_t p) { return uint8_t(p ^ 15); }},
  };
  const int ox = 203, oy = 101;  // not on a byte boundary of the screen
  for (const auto& c : cases) {
    // The ground is painted again for each mode, since the last put changed it. It reaches one
    // pixel beyond the image on each side, to catch a put that writes too far.
    for (int y = oy - 1; y <= oy + 16; ++y)
      for (int x = ox - 1; x <= ox + 16; ++x) PUTPIXEL(int16_t(x), int16_t(y), ground(x, y));
    PUTIMAGE(ox, oy, img.data(), c.mode);
    for (int y = oy - 1; y <= oy + 16; ++y)
      for (int x = ox - 1; x <= ox + 16; ++x) {
        const bool in = x >= ox && x < ox + 16 && y >= oy && y < oy + 16;
        const uint8_t want = in ? c.op(ground(x, y), picture(x - ox, y - oy)) : ground(x, y);
        ASSERT_EQ(at(x, y), want) << "mode " << int(c.mode) << " at " << x << "," << y;
      }
  }
}

TEST_F(SavedRect, TwoExclusiveOrPutsRestoreTheScreen) {
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 21; ++x) PUTPIXEL(int16_t(x), int16_t(y), picture(x, y));
  // Rows of 21 pixels take 3 bytes a plane and leave 3 bits over, which the puts must not draw.
  std::vector<uint8_t> img(IMAGESIZE(0, 0, 20, 12));
  GETIMAGE(0, 0, 20, 12, img.data());
  SETFILLSTYLE(LTSLASHFILL, 11);
  BAR(300, 300, 400, 400);
  // The whole screen is copied, so the comparison also catches a stray write far from the image.
  std::vector<uint8_t> before(rf::framebuffer(), rf::framebuffer() + 640 * 480);
  PUTIMAGE(310, 305, img.data(), XORPUT);
  PUTIMAGE(310, 305, img.data(), XORPUT);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), rf::framebuffer()));
}

TEST_F(SavedRect, GetImageReadsBeyondTheViewportAndZeroOffTheScreen) {
  SETFILLSTYLE(SOLIDFILL, 12);
  BAR(0, 0, 3, 3);
  std::vector<uint8_t> img(IMAGESIZE(-4, -4, 3, 3));
  // Half of each row and column lies off the screen: the bar's pixels arrive in the last four
  // columns and rows of the image, the rest as 0.
  GETIMAGE(-4, -4, 3, 3, img.data());
  SETVIEWPORT(100, 100, 200, 200, true);
  std::vector<uint8_t> far(IMAGESIZE(0, 0, 7, 0));
  GETIMAGE(-100, -100, -93, -100, far.data());  // screen (0, 0)-(7, 0), outside the viewport
  // The full viewport returns before the puts, which would otherwise be moved by (100, 100).
  SETVIEWPORT(0, 0, 639, 479, true);
  PUTIMAGE(50, 50, img.data(), COPYPUT);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(50 + x, 50 + y), x >= 4 && y >= 4 ? 12 : 0) << x << "," << y;
  PUTIMAGE(60, 60, far.data(), COPYPUT);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(60 + x, 60), x < 4 ? 12 : 0);
}

TEST_F(SavedRect, TooBigARectangleIsRefusedWithoutWriting) {
  // The whole screen would need 6 + 480 * 4 * 80 = 153,606 bytes. The marker value shows that the
  // refusal comes before the header is written, as a caller's buffer may be this small.
  std::vector<uint8_t> buf(64, 0xAB);
  GETIMAGE(0, 0, 639, 479, buf.data());
  EXPECT_EQ(buf, std::vector<uint8_t>(64, 0xAB));
}

TEST_F(SavedRect, PutImageIsClippedToTheViewportAndTheScreen) {
  SETFILLSTYLE(SOLIDFILL, 10);
  BAR(0, 0, 15, 15);
  std::vector<uint8_t> img(IMAGESIZE(0, 0, 15, 15));
  GETIMAGE(0, 0, 15, 15, img.data());
  // The source square has to go, or its pixels near the top left would pass for those of the put
  // at (-10, -10).
  CLEARDEVICE();
  SETVIEWPORT(100, 100, 199, 199, true);
  // The image would cover screen 190 to 205 each way, and 190 to 199 remain.
  PUTIMAGE(90, 90, img.data(), COPYPUT);
  EXPECT_EQ(at(199, 199), 10);
  EXPECT_EQ(at(200, 199), 0);
  EXPECT_EQ(at(199, 200), 0);
  // The image starts at screen (92, 92), so its first 8 columns and rows are cut and the rest ends
  // at (107, 107).
  PUTIMAGE(-8, -8, img.data(), COPYPUT);
  EXPECT_EQ(at(100, 100), 10);
  EXPECT_EQ(at(107, 107), 10);
  EXPECT_EQ(at(108, 108), 0);
  EXPECT_EQ(at(99, 99), 0);
  SETVIEWPORT(0, 0, 639, 479, true);
  PUTIMAGE(630, 470, img.data(), COPYPUT);
  // A negative start must skip into the image: columns 10 to 15 land on x 0 to 5.
  PUTIMAGE(-10, -10, img.data(), COPYPUT);
  EXPECT_EQ(at(639, 479), 10);
  EXPECT_EQ(at(5, 5), 10);
  EXPECT_EQ(at(6, 6), 0);
  const uint64_t v = rf::frame_version();
  PUTIMAGE(300, 300, img.data(), 5);  // no such mode: nothing is drawn
  EXPECT_EQ(at(300, 300), 0);
  // The version may stay or move here, but it must not go back.
  EXPECT_GE(rf::frame_version(), v);
}

}  // namespace
