// windows_test.cpp -- the window stack restoring what it covered, its refusals, the viewports
// and line counter it leaves, and the yes/no question.
#include <gtest/gtest.h>
#include "crt.h"
#include "draw.h"
#include "graph.h"
#include "mouse.h"
#include "toolkit_fixture.h"
#include "windows.h"

namespace rf {
namespace {

using WindowTest = ToolkitTest;

TEST_F(WindowTest, OpeningAndClosingRestoresTheScreenPixelForPixel) {
  paint_pattern();
  const Screen before = screen_now();
  SETVIEWPORT(10, 10, 50, 50, true);  // whatever was in force does not matter
  WINOP(100, 100, 300, 200);
  EXPECT_EQ(WHICHWIN, 1);
  EXPECT_EQ(X_1[1], 108);
  EXPECT_EQ(Y_1[1], 108);
  EXPECT_EQ(X_2[1], 308);
  EXPECT_EQ(Y_2[1], 208);
  // the panel (100, 100)-(316, 216), its content the viewport
  EXPECT_EQ(pixel(100, 100), 15);
  EXPECT_EQ(pixel(316, 216), 15);
  EXPECT_EQ(pixel(99, 100), at(before, 99, 100));
  EXPECT_EQ(pixel(317, 216), at(before, 317, 216));
  EXPECT_EQ(colours_in(screen_now(), 106, 106, 310, 210), bits({0}));
  const VIEWPORTTYPE vp = viewport();
  EXPECT_EQ(vp.X1, 107);
  EXPECT_EQ(vp.Y1, 107);
  EXPECT_EQ(vp.X2, 309);
  EXPECT_EQ(vp.Y2, 209);

  WRITELN2("inside", 14);
  WINCL();
  EXPECT_TRUE(screen_now() == before);
  EXPECT_EQ(WHICHWIN, 0);
  EXPECT_TRUE(same_viewport(viewport(), VIEWPORTTYPE{0, 0, 639, 479, true}));
}

TEST_F(WindowTest, NestedWindowsCloseInTurnAndLeaveTheViewportsOfTheirRules) {
  paint_pattern();
  const Screen before = screen_now();
  WINOP(100, 100, 300, 200);
  const Screen one_open = screen_now();
  WINOP(250, 150, 500, 300);  // overlaps the first window's frame and the screen beyond
  WINCL();
  EXPECT_TRUE(screen_now() == one_open);
  // one pixel right of and below the origin FRAMEPORT gave the window beneath
  EXPECT_TRUE(same_viewport(viewport(), VIEWPORTTYPE{108, 108, 308, 208, true}));
  WINCL();
  EXPECT_TRUE(screen_now() == before);
  EXPECT_TRUE(same_viewport(viewport(), VIEWPORTTYPE{0, 0, 639, 479, true}));
}

TEST_F(WindowTest, LnyIsSavedByOpeningAndRestoredByClosing) {
  LNY = 7;
  WINOP(100, 100, 300, 200);
  EXPECT_EQ(LNY, 0);
  WRITELN2("a", 15);
  WINOP(120, 120, 200, 180);
  EXPECT_EQ(LNY, 0);
  WINCL();
  EXPECT_EQ(LNY, 1);
  WINCL();
  EXPECT_EQ(LNY, 7);
}

TEST_F(WindowTest, ASixthWindowBeepsAndChangesNothing) {
  for (int k = 0; k < 5; ++k) WINOP(10 * k, 10 * k, 10 * k + 100, 10 * k + 50);
  ASSERT_EQ(WHICHWIN, 5);
  WRITELN2("top", 15);
  const Screen before = screen_now();
  const VIEWPORTTYPE vp = viewport();
  hb.clear_speaker_log();
  WINOP(300, 300, 400, 400);
  EXPECT_EQ(WHICHWIN, 5);
  EXPECT_EQ(LNY, 1);
  EXPECT_TRUE(screen_now() == before);
  EXPECT_TRUE(same_viewport(viewport(), vp));
  ASSERT_EQ(hb.speaker_log().size(), 2u);
  EXPECT_EQ(hb.speaker_log()[0].hz, 220);
  EXPECT_EQ(hb.speaker_log()[1].t_ms - hb.speaker_log()[0].t_ms, 100u);
  EXPECT_EQ(X_1[5], 48);  // the top window's record is untouched
}

// With no heap to measure, a window is refused when its background cannot be saved as one
// image: the whole screen is over 65,535 bytes.
TEST_F(WindowTest, AWindowWhoseBackgroundCannotBeSavedIsRefused) {
  paint_pattern();
  const Screen before = screen_now();
  WINOP(0, 0, 623, 463);
  EXPECT_EQ(WHICHWIN, 0);
  EXPECT_TRUE(screen_now() == before);
  EXPECT_EQ(hb.speaker_log().size(), 2u);
}

TEST_F(WindowTest, ClosingWithNothingOpenChangesNothing) {
  paint_pattern();
  const Screen before = screen_now();
  SETVIEWPORT(10, 20, 30, 40, false);
  LNY = 3;
  WINCL();
  EXPECT_TRUE(screen_now() == before);
  EXPECT_TRUE(same_viewport(viewport(), VIEWPORTTYPE{10, 20, 30, 40, false}));
  EXPECT_EQ(LNY, 3);
  EXPECT_EQ(WHICHWIN, 0);
}

// ---- SURE

// The question's window as it is drawn: the frame of WINOP(192, 192, 432, 224) with the two
// lines in light red at size 2.
Screen drawn_question(const Screen& under) {
  std::copy(under.begin(), under.end(), framebuffer());
  FRAMEPORT(192, 192, 432, 224);
  SETTEXTSTYLE(0, 0, 2);
  SETCOLOR(12);
  OUTTEXTXY(0, 0, " Are you sure?");
  OUTTEXTXY(0, 16, "  [YES]  [NO]");
  Screen s = screen_now();
  std::copy(under.begin(), under.end(), framebuffer());
  return s;
}

TEST_F(WindowTest, SureDrawsItsQuestionAndPutsTheScreenBack) {
  paint_pattern();
  const Screen before = screen_now();
  const Screen expected = drawn_question(before);
  SETTEXTSTYLE(0, 0, 1);
  SETCOLOR(6);
  hb.call([&] {
    snap = screen_now();
    shot("sure_question");
  }, true);
  hb.key("n");
  EXPECT_FALSE(SURE());
  EXPECT_TRUE(snap == expected);
  // "[YES]" covers x 231..310, y 215..230
  EXPECT_NE(colours_in(snap, 231, 215, 238, 230) & bits({12}), 0);
  EXPECT_NE(colours_in(snap, 303, 215, 310, 230) & bits({12}), 0);
  EXPECT_EQ(colours_in(snap, 199, 215, 230, 230), bits({0}));
  EXPECT_TRUE(screen_now() == before);
  EXPECT_TRUE(mouse_visible());
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.CHARSIZE, 1);
  EXPECT_EQ(GETCOLOR(), 6);
  EXPECT_EQ(WHICHWIN, 0);
}

struct Answer {
  const char* name;
  std::function<void(HeadlessBackend&)> before;  // done just before the question is asked
  std::function<void(HeadlessBackend&)> input;   // scripted while it waits
  bool yes;
};

const std::vector<Answer>& answers() {
  static const std::vector<Answer> table = {
      {"Y", nullptr, [](HeadlessBackend& hb) { hb.key("Y"); }, true},
      {"y", nullptr, [](HeadlessBackend& hb) { hb.key("y"); }, true},
      {"N", nullptr, [](HeadlessBackend& hb) { hb.key("N"); }, false},
      {"Enter", nullptr, [](HeadlessBackend& hb) { hb.key("Enter"); }, false},
      {"Escape", nullptr, [](HeadlessBackend& hb) { hb.key("Esc"); }, false},
      {"F1", nullptr, [](HeadlessBackend& hb) { hb.key("F1"); }, false},
      {"click on [YES], first cell", nullptr, [](HeadlessBackend& hb) { hb.click(232, 216); }, true},
      {"click on [YES], last cell", nullptr, [](HeadlessBackend& hb) { hb.click(311, 231); }, true},
      {"click just left of [YES]", nullptr, [](HeadlessBackend& hb) { hb.click(231, 220); }, false},
      {"click just below [YES]", nullptr, [](HeadlessBackend& hb) { hb.click(260, 232); }, false},
      {"click on [NO]", nullptr, [](HeadlessBackend& hb) { hb.click(360, 222); }, false},
      {"click elsewhere", nullptr, [](HeadlessBackend& hb) { hb.click(20, 20); }, false},
      // a right click on [YES] does not answer; the N after it does
      {"right click", nullptr,
       [](HeadlessBackend& hb) {
         hb.click(260, 222, 2);
         hb.key("n");
       },
       false},
      {"Y typed ahead", [](HeadlessBackend&) { input::key({'y', 21}); },
       [](HeadlessBackend& hb) { hb.key("n"); }, false},
      {"F1 typed ahead", [](HeadlessBackend&) { input::key({0, SC_F1}); },
       [](HeadlessBackend& hb) { hb.key("y"); }, true},
      // a press on [YES] before the question does not answer it
      {"press before", [](HeadlessBackend&) {
         input::mouse_move(260, 222);
         input::mouse_button(1, true);
         input::mouse_button(1, false);
       },
       [](HeadlessBackend& hb) { hb.key("n"); }, false},
  };
  return table;
}

TEST_F(WindowTest, SureAnswers) {
  for (const Answer& a : answers()) {
    SCOPED_TRACE(a.name);
    input::clear_keys();
    if (a.before) a.before(hb);
    a.input(hb);
    EXPECT_EQ(SURE(), a.yes);
    // A click's button is up again by the answer, so it cannot also end what waits next.
    EXPECT_FALSE(MOUSEPRESSED());
    EXPECT_EQ(hb.pending(), 0u);
    EXPECT_FALSE(KEYPRESSED());  // no half of an extended key left behind
    EXPECT_EQ(WHICHWIN, 0);
    EXPECT_TRUE(mouse_visible());
  }
}

TEST_F(WindowTest, SureOverAnOpenWindowLeavesItsViewport) {
  WINOP(172, 252, 452, 340);
  hb.key("y");
  EXPECT_TRUE(SURE());
  EXPECT_EQ(WHICHWIN, 1);
  EXPECT_TRUE(same_viewport(viewport(), VIEWPORTTYPE{180, 260, 460, 348, true}));
}

}  // namespace
}  // namespace rf
