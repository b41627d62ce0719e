// ending_test.cpp -- the question "  End game?": its window, its answers, and the pointer it
// leaves hidden.
#include <gtest/gtest.h>
#include <functional>
#include "crt.h"
#include "draw.h"
#include "ending.h"
#include "globals.h"
#include "graph.h"
#include "game_fixture.h"
#include "menus.h"
#include "mouse.h"
#include "windows.h"

namespace rf {
namespace {

using EndingTest = GameFixture;

TEST_F(EndingTest, AsksInItsOwnWindowAndPutsTheScreenBack) {
  // Runs of seven pixels change colour in turn, so an area left black under the closed window
  // shows up in the final comparison.
  for (int i = 0; i < SCREEN_W * SCREEN_H; ++i) framebuffer()[i] = (i / 7) % 16;
  const auto before = screen();
  // the window as it should be drawn: WINOP(208, 192, 416, 224), two light red lines
  FRAMEPORT(208, 192, 416, 224);
  SETCOLOR(12);
  OUTTEXTXY(0, 0, "  End game?");
  OUTTEXTXY(0, 16, " [YES]  [NO]");
  const auto expected = screen();
  // Copying the pixels back does not undo the viewport and colour set for the expected picture, so
  // both are reset as well.
  std::copy(before.begin(), before.end(), framebuffer());
  SETVIEWPORT(0, 0, 639, 479, true);
  SETCOLOR(15);

  SHOWMOUSE();  // the question does not hide the pointer first; it leaves it hidden
  std::vector<uint8_t> asked;
  bool visible_while_asking = false;
  // Queued ahead of the n, this runs while the question waits and sees its window before the
  // answer closes it.
  hb.call([&] {
    asked = screen();
    visible_while_asking = mouse_visible();
    shot("ending_game");
  }, true);
  hb.key("n");
  EXPECT_FALSE(ENDING_GAME());
  EXPECT_TRUE(asked == expected);
  EXPECT_TRUE(visible_while_asking);
  EXPECT_TRUE(screen() == before);
  EXPECT_FALSE(mouse_visible());
  EXPECT_EQ(WHICHWIN, 0);
}

TEST_F(EndingTest, Answers) {
  struct Case { const char* name; std::function<void()> before; std::function<void()> input; bool yes; };
  // The text starts at (215, 199) in cells of 16 by 16 pixels, so [YES] covers x 231..310, y
  // 215..230, and [NO] starts at x 343.
  const Case cases[] = {
      {"Y", nullptr, [&] { hb.key("Y"); }, true},
      {"y", nullptr, [&] { hb.key("y"); }, true},
      {"Escape", nullptr, [&] { hb.key("Esc"); }, false},
      {"F1", nullptr, [&] { hb.key("F1"); }, false},
      {"click on [YES]", nullptr, [&] { hb.click(240, 220); }, true},
      {"click on [NO]", nullptr, [&] { hb.click(350, 220); }, false},
      {"right click on [YES], then n", nullptr, [&] { hb.click(240, 220, 2); hb.key("n"); }, false},
      {"y typed ahead, then n", [] { input::key({'y', 21}); }, [&] { hb.key("n"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input::clear_keys();
    // A key given here is already waiting when the question opens; the y typed ahead must be
    // dropped, or it would answer yes before the scripted n is read.
    if (c.before) c.before();
    c.input();
    EXPECT_EQ(ENDING_GAME(), c.yes);
    // This leaves time for the button release of a scripted click, so that nothing of this case is
    // still pending when the next begins.
    DELAY(100);
    EXPECT_EQ(hb.pending(), 0u);
    EXPECT_FALSE(KEYPRESSED());
  }
}

}  // namespace
}  // namespace rf
