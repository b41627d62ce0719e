// menus_test.cpp -- MENUR: where its windows stand, the highlight bar, keys and clicks, and what
// it leaves in RETURNCODE and LASTWHERE.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "crt.h"
#include "graph.h"
#include "menus.h"
#include "mouse.h"
#include "toolkit_fixture.h"

namespace rf {
namespace {

class MenuTest : public ToolkitTest {
protected:
  // Fills menu k as the game's users do, at text size 2, centred.
  static MENUREC& fill(int k, const std::vector<std::string>& options) {
    MENUREC& m = *MENU[k];
    for (long i = 1; i <= 10; ++i)
      m.MENOP[i] = i <= static_cast<long>(options.size()) ? options[i - 1] : EMPTY_ENTRY;
    m.MENUCHARSIZE = 2;
    return m;
  }
  // The settings main menu: five options, the longest 16 characters.
  static MENUREC& main_menu() {
    return fill(0, {"   Players...   ", "   Terrain...", "   Economy...", "   Options...", "   BEGIN "});
  }
};

// Its option window: TX = 168, TY = 192, WIDTH = 288; content from (175, 199), lines 16 high.
constexpr int TX = 168, TY = 192, CX = TX + 7, CY = TY + 7, WIDTH = 288;

TEST_F(MenuTest, TheSettingsMainMenuStandsWhereItsSizesPutIt) {
  main_menu();
  paint_pattern();
  const Screen before = screen_now();
  hb.call([&] {
    snap = screen_now();
    shot("menu_settings_main");
  }, true);
  hb.key("Esc");
  EXPECT_EQ(MENUR(0, false), 0);

  // the panel (168, 192)-(472, 288)
  EXPECT_EQ(at(snap, 168, 192), 15);
  EXPECT_EQ(at(snap, 472, 288), 15);
  EXPECT_EQ(at(snap, 167, 192), at(before, 167, 192));
  EXPECT_EQ(at(snap, 473, 288), at(before, 473, 288));
  EXPECT_EQ(at(snap, 300, 289), at(before, 300, 289));
  // the bar covers x 0..WIDTH of the first line; the two columns right of it stay black
  EXPECT_EQ(at(snap, CX, CY), 9);
  EXPECT_EQ(at(snap, CX + WIDTH, CY + 15), 9);
  EXPECT_EQ(at(snap, CX + WIDTH + 1, CY + 8), 0);
  EXPECT_EQ(at(snap, CX, CY + 16), 0);
  // one blank, then the three blanks of the text: "Players..." starts in the fifth cell
  EXPECT_EQ(colours_in(snap, CX, CY, CX + 63, CY + 15), bits({9}));
  EXPECT_EQ(colours_in(snap, CX + 64, CY, CX + 79, CY + 15), bits({9, 14}));
  EXPECT_EQ(colours_in(snap, CX, CY + 4 * 16, CX + 63, CY + 5 * 16 - 1), bits({0}));
  EXPECT_EQ(colours_in(snap, CX + 64, CY + 4 * 16, CX + 79, CY + 5 * 16 - 1), bits({0, 7}));

  EXPECT_TRUE(screen_now() == before);
  EXPECT_EQ(WHICHWIN, 0);
  EXPECT_EQ(RETURNCODE, 27);
}

TEST_F(MenuTest, TheHighlightTurnsItsLineLightBlueAndYellow) {
  main_menu().LASTWHERE = 3;
  snap_when_waiting();
  hb.key("Esc");
  MENUR(0, false);
  for (int k = 1; k <= 5; ++k) {
    const uint16_t want = k == 3 ? bits({9, 14}) : bits({0, 7});
    EXPECT_EQ(colours_in(snap, CX, CY + (k - 1) * 16, CX + WIDTH, CY + k * 16 - 1), want) << "option " << k;
  }
}

TEST_F(MenuTest, AGivenPositionIsRoundedDownToAMultipleOfEight) {
  MENUREC& m = fill(3, {"Flat", "Bumpy"});
  m.MENX = 100;
  m.MENY = 53;
  snap_when_waiting();
  hb.key("Esc");
  MENUR(3, false);
  EXPECT_EQ(at(snap, 96, 48), 15);
  EXPECT_EQ(at(snap, 95, 48), 0);
  EXPECT_EQ(at(snap, 96, 47), 0);
  // WIDTH = 7 x 16 = 112: the panel ends at 96 + 112 + 16, two lines below 48 + 16
  EXPECT_EQ(at(snap, 224, 96), 15);
  EXPECT_EQ(at(snap, 225, 96), 0);
  EXPECT_EQ(at(snap, 224, 97), 0);
}

TEST_F(MenuTest, AnEmptyMenuReturnsAtOnceAndDrawsNothing) {
  fill(5, {});
  paint_pattern();
  const Screen before = screen_now();
  SETTEXTSTYLE(0, 0, 1);
  RETURNCODE = 'q';
  hb.key("Enter");
  EXPECT_EQ(MENUR(5, true), 0);
  EXPECT_TRUE(screen_now() == before);
  EXPECT_EQ(hb.pending(), 1u);  // nothing was read
  EXPECT_EQ(RETURNCODE, 'q');
  EXPECT_EQ(WHICHWIN, 0);
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.CHARSIZE, 1);
}

TEST_F(MenuTest, OptionsAfterTheFirstEmptyEntryAreNeitherShownNorCounted) {
  MENUREC& m = fill(2, {"Flat", "Bumpy", "Rocky"});
  m.MENOP[5] = "Hellish";
  m.MENX = 0;
  m.MENY = 0;
  snap_when_waiting();
  hb.key("Up");
  hb.key("Enter");
  EXPECT_EQ(MENUR(2, false), 3);  // Up from the first wraps to the third
  EXPECT_EQ(at(snap, 0, 3 * 16 + 16), 15);  // the panel is three lines high
  EXPECT_EQ(at(snap, 0, 3 * 16 + 17), 0);
}

// The highlight moves with the arrows, wrapping at both ends; other extended keys do nothing.
TEST_F(MenuTest, ArrowsMoveTheHighlightAndWrap) {
  struct Case { int16_t start; const char* key; int16_t chosen; };
  for (Case c : {Case{5, "Down", 1}, {1, "Up", 5}, {2, "Down", 3}, {3, "Up", 2}, {2, "F1", 2}, {4, "Right", 4}}) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.key);
    main_menu().LASTWHERE = c.start;
    hb.key(c.key);
    hb.key("Enter");
    EXPECT_EQ(MENUR(0, false), c.chosen);
    EXPECT_EQ(MENU[0]->LASTWHERE, c.chosen);
    EXPECT_EQ(RETURNCODE, 13);
    EXPECT_FALSE(KEYPRESSED());
  }
}

TEST_F(MenuTest, TheKeyThatEndsTheMenuIsLeftInReturncode) {
  struct Case { const char* name; std::vector<KeyWord> keys; int16_t result; char code; };
  const Case cases[] = {
      {"Escape", {{27, 1}}, 0, 27},
      {"lower-case h", {{'h', 35}}, 0, 'h'},
      {"digit", {{'7', 8}}, 0, '7'},
      {"Space", {{' ', 57}}, 2, ' '},
      {"Enter", {{13, 28}}, 2, 13},
      {"Ctrl-A is ignored", {{1, 30}, {13, 28}}, 2, 13},
      {"Ctrl-B ends like a click outside", {{2, 48}}, 0, 2},
      {"Up then Space", {{0, SC_UP}, {' ', 57}}, 1, ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_menu().LASTWHERE = 2;
    for (KeyWord k : c.keys) hb.key(k);
    EXPECT_EQ(MENUR(0, false), c.result);
    EXPECT_EQ(RETURNCODE, c.code);
    EXPECT_EQ(hb.pending(), 0u);
    EXPECT_EQ(WHICHWIN, 0);
  }
}

// Pointer rows of a size-2 menu: y - TY 0..23 is option 1, 16k - 8 .. 16k + 7 option k.
TEST_F(MenuTest, AClickOnAnotherOptionChoosesIt) {
  struct Case { int y; int16_t chosen; };
  for (Case c : {Case{TY + 40, 3}, {TY + 55, 3}, {TY + 24, 2}, {TY + 23, 1}, {TY + 2, 1}, {TY + 72, 5}, {TY + 87, 5}}) {
    SCOPED_TRACE(c.y);
    main_menu().LASTWHERE = 4;
    hb.click(300, c.y);
    EXPECT_EQ(MENUR(0, false), c.chosen);
    EXPECT_EQ(RETURNCODE, ' ');
    DELAY(50);  // the release
  }
}

// A press and its release that both come before the menu looks (a quick click, a tap) still
// move the highlight and choose, as a click held for a while does.
TEST_F(MenuTest, AClickReleasedBeforeTheMenuLooksChoosesToo) {
  for (int16_t was : {4, 3}) {
    SCOPED_TRACE(was);
    main_menu().LASTWHERE = was;
    input::mouse_move(300, TY + 40);  // option 3
    input::mouse_button(1, true);
    input::mouse_button(1, false);
    EXPECT_EQ(MENUR(0, false), 3);
    EXPECT_EQ(RETURNCODE, ' ');
  }
}

TEST_F(MenuTest, AClickOnTheRightmostCellOfTheWindowIsInside) {
  main_menu().LASTWHERE = 1;
  hb.click(TX + WIDTH + 7, TY + 30);
  EXPECT_EQ(MENUR(0, false), 2);
}

TEST_F(MenuTest, AClickOutsideEndsWithCode2AndKeepsTheHighlightedOption) {
  // the text cells of the window end at x = 463 and y = 279, inside the frame
  for (auto [x, y] : {std::pair{10, 10}, {TX - 1, 220}, {TX + WIDTH + 8, 220}, {300, TY + 5 * 16 + 8}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    main_menu().LASTWHERE = 3;
    hb.click(x, y);
    EXPECT_EQ(MENUR(0, false), 0);
    EXPECT_EQ(RETURNCODE, 2);
    EXPECT_EQ(MENU[0]->LASTWHERE, 3);
    DELAY(50);
  }
}

TEST_F(MenuTest, AButtonHeldWhenTheMenuOpensCountsAtOnce) {
  main_menu().LASTWHERE = 2;
  input::mouse_move(300, TY + 30);  // over option 2, the highlighted one
  input::mouse_button(1, true);
  EXPECT_EQ(MENUR(0, false), 2);
  EXPECT_EQ(RETURNCODE, ' ');

  input::mouse_move(20, 20);  // outside
  EXPECT_EQ(MENUR(0, false), 0);
  EXPECT_EQ(RETURNCODE, 2);
  EXPECT_EQ(MENU[0]->LASTWHERE, 2);
  input::mouse_button(1, false);
}

TEST_F(MenuTest, AMenuReopensOnItsLastOption) {
  main_menu();
  hb.key("Down");
  hb.key("Down");
  hb.key("Enter");
  EXPECT_EQ(MENUR(0, false), 3);
  snap_when_waiting();
  hb.key("Esc");
  EXPECT_EQ(MENUR(0, false), 0);
  EXPECT_EQ(colours_in(snap, CX, CY + 32, CX + WIDTH, CY + 47), bits({9, 14}));
  EXPECT_EQ(colours_in(snap, CX, CY, CX + WIDTH, CY + 15), bits({0, 7}));
  EXPECT_EQ(MENU[0]->LASTWHERE, 3);
}

TEST_F(MenuTest, ATitleGetsItsOwnWindowAtItsExactPosition) {
  MENUREC& m = fill(1, {"Remove a player", "Add a player"});
  m.TITLE = "Players:";
  m.TITLEX = 160;
  m.TITLEY = 160;
  paint_pattern();
  const Screen before = screen_now();
  hb.call([&] {
    snap = screen_now();
    shot("menu_players_titled");
  }, true);
  hb.key("Enter");
  EXPECT_EQ(MENUR(1, false), 1);
  // WINOP(160, 160, 288, 176): the panel (160, 160)-(304, 192), the title in white
  EXPECT_EQ(at(snap, 160, 160), 15);
  EXPECT_EQ(at(snap, 304, 192), 15);
  EXPECT_EQ(at(snap, 305, 192), at(before, 305, 192));
  EXPECT_EQ(at(snap, 304, 193), at(before, 304, 193));
  EXPECT_EQ(colours_in(snap, 167, 167, 167 + 127, 167 + 15), bits({0, 15}));
  // the option list below it: WIDTH 17 x 16 = 272, TX 176, TY 216
  EXPECT_EQ(at(snap, 176, 216), 15);
  EXPECT_EQ(at(snap, 176 + 272 + 16, 216 + 32 + 16), 15);
  EXPECT_TRUE(screen_now() == before);
  EXPECT_EQ(WHICHWIN, 0);
}

TEST_F(MenuTest, TextStyleAndPointerOnReturn) {
  for (bool mouse : {false, true}) {
    MENUREC& m = fill(4, {"OFF", "ON", "Random"});
    m.MENUCHARSIZE = 1;
    SETTEXTSTYLE(0, 0, 2);
    SHOWMOUSE();
    hb.key("Enter");
    EXPECT_EQ(MENUR(4, mouse), 1);
    TEXTSETTINGSTYPE ts;
    GETTEXTSETTINGS(ts);
    EXPECT_EQ(ts.CHARSIZE, 2);
    EXPECT_EQ(mouse_visible(), mouse);
  }
}

// Closing the game's window while a menu waits ends the program from inside the menu; the
// highlight bar must not be lost on the way (the sanitizer build reports it if it is).
TEST_F(MenuTest, ClosingTheGameWhileItWaitsFreesTheHighlight) {
  main_menu();
  hb.set_idle_end(100);
  EXPECT_THROW(MENUR(0, false), QuitRequest);
}

TEST_F(MenuTest, ClearAndInitLeaveFreshRecords) {
  main_menu().LASTWHERE = 4;
  CLEAR_MENUS();
  for (const MENUPTR p : MENU) EXPECT_EQ(p, nullptr);
  INIT_MENUS();
  for (const MENUPTR p : MENU) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->LASTWHERE, 1);
    EXPECT_EQ(p->MENUCHARSIZE, 1);
    EXPECT_EQ(p->MENX, CENTER_AT_X);
    EXPECT_EQ(p->MENY, CENTER_AT_Y);
    EXPECT_TRUE(p->TITLE.empty());
    for (const std::string& op : p->MENOP) EXPECT_EQ(op, EMPTY_ENTRY);
  }
  // no text of the game's length can be taken for the marker
  EXPECT_GT(EMPTY_ENTRY.size(), 255u);
}

}  // namespace
}  // namespace rf
