// lineinput_test.cpp -- GRAPHREADLN: where the characters and the cursor are drawn, the limit,
// Backspace, keys typed ahead and the codes taken as characters.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "crt.h"
#include "graph.h"
#include "lineinput.h"
#include "toolkit_fixture.h"

namespace rf {
namespace {

class LineInputTest : public ToolkitTest {
protected:
  RetraceSpy spy{hb};
  void SetUp() override {
    ToolkitTest::SetUp();
    set_backend(&spy);
  }
  // The screen as it should be: the one given, the cell at x0 blacked out, each text drawn at
  // its x in white at size 2.
  static Screen expected(const Screen& s, int x0,
                         const std::vector<std::pair<int, std::string>>& texts) {
    const Screen now = screen_now();
    std::copy(s.begin(), s.end(), framebuffer());
    for (int y = 0; y < 16; ++y)
      for (int x = x0; x < x0 + 16; ++x) PUTPIXEL(x, y, 0);
    for (const auto& [x, t] : texts) OUTTEXTXY(x, 0, t);
    Screen e = screen_now();
    std::copy(now.begin(), now.end(), framebuffer());
    return e;
  }
  static void fill_cell(int x0, uint8_t c) {
    for (int y = 0; y < 16; ++y)
      for (int x = x0; x < x0 + 16; ++x) PUTPIXEL(x, y, c);
  }
  static bool cell_is(const Screen& s, int x0, uint16_t colours) {
    return colours_in(s, x0, 0, x0 + 15, 15) == colours;
  }
  // A picture of the screen as last presented, cursor shown; the screen itself stays.
  void shot_of_shown(const std::string& name) {
    const Screen now = screen_now();
    std::copy(spy.shown.begin(), spy.shown.end(), framebuffer());
    shot(name);
    std::copy(now.begin(), now.end(), framebuffer());
  }
};

TEST_F(LineInputTest, TheWorkedExample) {
  fill_cell(96, 5);  // made black, whatever it held
  const Screen start = screen_now();
  int first_shown = -1;
  Screen at_start;
  hb.call([&] { at_start = spy.shown; first_shown = spy.count; }, true);
  hb.type("Bob");
  hb.call([&] { shot_of_shown("text_field_bob"); }, true);
  hb.key("Enter");
  EXPECT_EQ(GRAPHREADLN(6, 0, 9), "Bob");

  // the cursor, shown at a present: a white 16 x 16 block at (96, 0), later at (144, 0)
  ASSERT_GT(first_shown, 0);
  EXPECT_TRUE(cell_is(at_start, 96, bits({15})));
  EXPECT_TRUE(cell_is(at_start, 80, bits({0})));
  EXPECT_TRUE(cell_is(at_start, 112, bits({0})));
  EXPECT_TRUE(cell_is(spy.shown, 144, bits({15})));
  // B, o, b at x = 96, 112, 128, and the cursor gone again
  const Screen want = expected(start, 96, {{96, "B"}, {112, "o"}, {128, "b"}});
  EXPECT_TRUE(screen_now() == want);
  for (int x : {96, 112, 128}) EXPECT_TRUE(cell_is(screen_now(), x, bits({0, 15}))) << x;
  EXPECT_TRUE(cell_is(screen_now(), 144, bits({0})));
}

// As the tank editor asks for a name: the field follows the prompt in the window's content.
TEST_F(LineInputTest, InAWindowAfterItsPrompt) {
  paint_pattern();
  WINOP(192, 232, 448, 248);
  WRITELN2("Name: ", 15);
  hb.type("Ace");
  hb.call([&] { shot_of_shown("text_field_name_window"); }, true);
  hb.key("Enter");
  EXPECT_EQ(GRAPHREADLN(6, 0, 9), "Ace");
  // content from (199, 239): the cursor after three letters at 199 + 144
  EXPECT_EQ(colours_in(spy.shown, 199 + 144, 239, 199 + 159, 254), bits({15}));
  EXPECT_EQ(colours_in(spy.shown, 199 + 96, 239, 199 + 143, 254), bits({0, 15}));
  WINCL();
}

TEST_F(LineInputTest, TheCursorIsShownAtAPresentOnEveryPass) {
  hb.wait(500);
  hb.key("Enter");
  GRAPHREADLN(0, 0, 5);
  // 500 ms of waiting at one present a frame: some thirty of them, not one
  EXPECT_GE(spy.count, 25);
  EXPECT_LE(spy.count, 40);
}

TEST_F(LineInputTest, TheLimitKeepsTheFirstCharacters) {
  paint_pattern();
  const Screen start = screen_now();
  hb.type("abcdefghij");
  hb.key("Enter");
  EXPECT_EQ(GRAPHREADLN(0, 0, 9), "abcdefghi");
  EXPECT_TRUE(screen_now() == expected(start, 0, {{0, "abcdefghi"}}));  // no j at x = 144
  EXPECT_EQ(hb.speaker_log().size(), 0u);  // silently

  hb.type("xy");
  hb.key("Enter");
  EXPECT_EQ(GRAPHREADLN(0, 0, 0), "");
}

TEST_F(LineInputTest, BackspaceBlacksOutTheCellItEmpties) {
  paint_pattern();
  const Screen start = screen_now();
  hb.type("Bob");
  hb.key("Backspace");
  hb.key("Enter");
  EXPECT_EQ(GRAPHREADLN(6, 0, 9), "Bo");
  const Screen after = screen_now();
  EXPECT_TRUE(cell_is(after, 128, bits({0})));
  Screen want = expected(start, 96, {{96, "B"}, {112, "o"}});
  for (int y = 0; y < 16; ++y)
    for (int x = 128; x < 144; ++x) want[y * SCREEN_W + x] = 0;
  EXPECT_TRUE(after == want);
}

TEST_F(LineInputTest, BackspaceOnAnEmptyFieldChangesNothingVisible) {
  paint_pattern();
  const Screen start = screen_now();
  hb.key("Backspace");
  hb.key("Backspace");
  hb.key("Enter");
  EXPECT_EQ(GRAPHREADLN(6, 0, 9), "");
  EXPECT_TRUE(screen_now() == expected(start, 96, {}));
}

TEST_F(LineInputTest, EnterAtOnceGivesTheEmptyText) {
  hb.key("Enter");
  EXPECT_EQ(GRAPHREADLN(2, 3, 9), "");
  EXPECT_FALSE(KEYPRESSED());
}

// Up to two key codes typed before the field is drawn are thrown away.
TEST_F(LineInputTest, KeysTypedAheadAreNotInput) {
  struct Case { const char* name; std::vector<KeyWord> ahead; std::string result; };
  const Case cases[] = {
      {"one key", {{'x', 45}}, "ab"},
      {"two keys", {{'x', 45}, {'y', 21}}, "ab"},
      {"an extended key", {{0, SC_F1}}, "ab"},
      {"three keys: the third is typed", {{'x', 45}, {'y', 21}, {'z', 44}}, "zab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input::clear_keys();
    for (KeyWord k : c.ahead) input::key(k);
    hb.type("ab");
    hb.key("Enter");
    EXPECT_EQ(GRAPHREADLN(0, 0, 9), c.result);
  }
}

// Nothing cancels the field: Escape and the halves of an extended key are characters.
TEST_F(LineInputTest, EveryOtherCodeIsACharacter) {
  const Screen start = screen_now();
  hb.key("Esc");
  hb.key("Up");
  hb.key("Tab");
  hb.key("a");
  hb.key("Enter");
  EXPECT_EQ(GRAPHREADLN(0, 0, 9), std::string("\x1b\0H\ta", 5));
  // Escape, the 0 and Tab draw nothing; the scan code 72 is drawn as H in the third cell
  EXPECT_TRUE(screen_now() == expected(start, 0, {{32, "H"}, {64, "a"}}));
}

// Closing the game's window while the field waits for a key must not lose the cursor (the
// sanitizer build reports it if it does).
TEST_F(LineInputTest, ClosingTheGameWhileItWaitsFreesTheCursor) {
  hb.set_idle_end(100);
  EXPECT_THROW(GRAPHREADLN(6, 0, 9), QuitRequest);
}

}  // namespace
}  // namespace rf
