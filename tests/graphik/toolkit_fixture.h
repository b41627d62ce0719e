// toolkit_fixture.h -- the fixture of the toolkit's tests: a fresh platform and toolkit, text
// size 2 in white, and helpers to look at the screen while a dialog waits for input.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "draw.h"
#include "headless_fixture.h"
#include "menus.h"
#include "windows.h"

namespace rf {

inline uint8_t at(const Screen& s, int x, int y) { return s[y * SCREEN_W + x]; }

// Fills the screen with a pattern of every colour, so that a restored pixel is told from a
// pixel drawn over in black.
inline void paint_pattern() {
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x) framebuffer()[y * SCREEN_W + x] = (x / 3 + y * 5) % 16;
}

inline VIEWPORTTYPE viewport() {
  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  return vp;
}

inline bool same_viewport(const VIEWPORTTYPE& a, const VIEWPORTTYPE& b) {
  return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2 && a.CLIP == b.CLIP;
}

// The colours found in the screen rectangle (x1, y1)-(x2, y2), one bit per colour.
inline uint16_t colours_in(const Screen& s, int x1, int y1, int x2, int y2) {
  uint16_t seen = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) seen |= 1u << at(s, x, y);
  return seen;
}
constexpr uint16_t bits(std::initializer_list<int> cs) {
  uint16_t b = 0;
  for (int c : cs) b |= 1u << c;
  return b;
}

// A backend that hands everything to the headless one and keeps the screen as it stood at
// the last retrace, for what is shown only between a present and the next poll.
class RetraceSpy : public RelayBackend {
public:
  explicit RetraceSpy(HeadlessBackend& inner) : RelayBackend(inner), hb(inner) {}
  void retrace() override {
    shown = screen_now();
    ++count;
    hb.retrace();
  }

  HeadlessBackend& hb;
  Screen shown;
  int count = 0;
};

class ToolkitTest : public HeadlessFixture {
protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    reset_toolkit();
    INIT_MENUS();
    SETTEXTSTYLE(0, 0, 2);
    SETCOLOR(15);
  }
  void TearDown() override {
    CLEAR_MENUS();
    reset_toolkit();
    HeadlessFixture::TearDown();
  }

  // The screen as it is when the program next waits for input, taken at that moment.
  Screen snap;
  void snap_when_waiting() {
    hb.call([this] { snap = screen_now(); }, true);
  }
};

}  // namespace rf
