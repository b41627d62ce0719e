// settings_test.cpp -- the settings screen: tank cards, the main menu and its keys, players,
// economy, the quick set-ups, the tank editor, the rules menu, the summary and start-up's
// settings steps.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "crt.h"
#include "draw.h"
#include "globals.h"
#include "graph.h"
#include "game_fixture.h"
#include "init.h"
#include "menus.h"
#include "mouse.h"
#include "settings.h"
#include "windows.h"

namespace rf {
namespace {

// What OUTTEXTXY draws for text at screen (x, y) over black, compared with the rectangle the
// text covers on s and `more` character cells right of it (where a longer text was wiped).
bool shows(const Screen& s, int x, int y, const std::string& text, uint8_t colour, int size = 2,
           int more = 0) {
  // The expected text is drawn into the live framebuffer and read back from there, so the picture
  // is saved first and copied back at the end. A test can call this in the middle of a run without
  // disturbing what the program has drawn.
  const Screen keep = screen_now();
  VIEWPORTTYPE vp;
  GETVIEWSETTINGS(vp);
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  const uint16_t was = GETCOLOR();
  // A character cell is 8 pixels times the text size. " Active" at size 2 with more = 0 covers 7 *
  // 16 = 112 pixels across and 16 down.
  const int c = 8 * size, w = static_cast<int>(text.size() + more) * c;
  // The program may have left a window's viewport set, and x and y are screen positions, so the
  // whole screen is selected before drawing.
  SETVIEWPORT(0, 0, 639, 479, true);
  // Black goes down first over the text and the extra cells. Any pixel that an older, longer text
  // left on s in those cells then counts as a difference.
  SETFILLSTYLE(SOLIDFILL, 0);
  BAR(x, y, x + w - 1, y + c - 1);
  SETTEXTSTYLE(0, 0, size);
  SETCOLOR(colour);
  OUTTEXTXY(x, y, text);
  bool same = true;
  // Columns past the right edge are skipped, because an index beyond SCREEN_W would read the start
  // of the next row.
  for (int yy = y; yy < y + c; ++yy)
    for (int xx = x; xx < x + w && xx < SCREEN_W; ++xx)
      same = same && framebuffer()[yy * SCREEN_W + xx] == s[yy * SCREEN_W + xx];
  std::copy(keep.begin(), keep.end(), framebuffer());
  // Viewport, text size and colour go back to what the program had, since its next drawing depends
  // on them.
  SETVIEWPORT(vp.X1, vp.Y1, vp.X2, vp.Y2, vp.CLIP);
  SETTEXTSTYLE(0, 0, ts.CHARSIZE);
  SETCOLOR(was);
  return same;
}

// Where tank i's card writes its line k (0 = "Tank #"), from the card's content corner.
int card_x(int i) { return BX[i] * 160 + 7; }
int card_y(int i, int k) { return BY[i] * 160 + 7 + 16 * k; }

// Builds the settings screen's state step by step instead of through INIT, so no data file is
// needed. Tests queue keys, clicks and callbacks on hb first and then call SETTINGS, SET_OPTIONS
// or EDIT, which consume them in that order.
class SettingsTest : public GameFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    INIT_GRAPH();
    // The corners are inclusive, so this saves 145 x 17 pixels. It is taken straight after
    // INIT_GRAPH, before the later steps can draw in that corner.
    ERASER = GET_IMAGE(0, 0, 144, 16);
    INIT_MENUS();
    SETTEXTSTYLE(0, 0, 2);
    SETCOLOR(15);
    INIT_PLAYERS();
    INIT_MENU_DATA();
    INIT_SETTINGS();
  }

  // Leaves the main menu with Escape and answers the question: SETTINGS returns the answer.
  void then_begin(bool yes) {
    // These keys are only queued here. They have to be the last input before the call to SETTINGS,
    // because the answer is what makes it return.
    hb.key("Esc");
    hb.key(yes ? "y" : "n");
  }
  // The screen as it stands the next time the program waits for input.
  void snap_into(Screen& s) {
    // The callback writes through a reference while the program runs, so s must outlive the call
    // that consumes the queue.
    hb.call([&s] { s = screen_now(); }, true);
  }
  bool beeped() const {
    // The 220 Hz tone is the sign of a refused choice. The log gathers tones over a whole test, so
    // a test with several cases clears it before each one.
    for (const Tone& t : hb.speaker_log())
      if (t.hz == 220) return true;
    return false;
  }
};

TEST_F(SettingsTest, CardsAreWhiteWhileActiveAndGreyOtherwise) {
  // Values that differ from tank 2's starting ones make the redraw visible. Only card 2 is drawn
  // again here; the other cards checked below are still as SetUp left them.
  PLAYER[2].CASH = 750;
  PLAYER[2].NATURE = 3;
  DISPLAY(2);
  const Screen s = screen_now();
  // With two players at the start, 1 and 2 are the active cards, 3 is the first inactive one and
  // 10 the last.
  for (int i : {1, 2, 3, 10}) {
    SCOPED_TRACE(i);
    const bool active = i <= NUMPLAYERS;
    const uint8_t v = active ? 15 : 8;
    // the panel's outer ring is white at the cell's corner
    EXPECT_EQ(s[BY[i] * 160 * SCREEN_W + BX[i] * 160], 15);
    EXPECT_TRUE(shows(s, card_x(i), card_y(i, 0), "Tank #" + std::to_string(i), 4));
    EXPECT_TRUE(shows(s, card_x(i), card_y(i, 1), "NAME:", 4));
    EXPECT_TRUE(shows(s, card_x(i), card_y(i, 2), " " + PLAYER[i].NAME, v));
    EXPECT_TRUE(shows(s, card_x(i), card_y(i, 3), "TYPE:", 4));
    EXPECT_TRUE(shows(s, card_x(i), card_y(i, 4), " " + NATURENAME[PLAYER[i].NATURE], v));
    EXPECT_TRUE(shows(s, card_x(i), card_y(i, 5), "CASH:", 4));
    EXPECT_TRUE(shows(s, card_x(i), card_y(i, 6), " $" + std::to_string(PLAYER[i].CASH), v));
    EXPECT_TRUE(shows(s, card_x(i), card_y(i, 7), "STATE:", 4));
    EXPECT_TRUE(shows(s, card_x(i), card_y(i, 8), active ? " Active" : " Inactive", v));
  }
  EXPECT_TRUE(shows(s, card_x(2), card_y(2, 4), " Standard", 15));
}

TEST_F(SettingsTest, TheMenusHoldTheirTextsAndTheRulesAsTheyStand) {
  NUMGAMES = 12;
  SOUND_ON = true;
  ALL_FIRE_AT_ONCE = true;
  // The texts are composed from the globals at the time of the call. SetUp's call saw the starting
  // values, so a second one is needed to pick up the three changed rules.
  INIT_MENU_DATA();
  const std::vector<std::string> main = {"   Players...   ", "   Terrain...", "   Economy...",
                                         "   Options...", "   BEGIN "};
  for (long k = 1; k <= 5; ++k) EXPECT_EQ(MENU[0]->MENOP[k], main[k - 1]);
  EXPECT_EQ(MENU[0]->MENOP[6], EMPTY_ENTRY);
  EXPECT_EQ(MENU[0]->TITLE, "");
  EXPECT_EQ(MENU[4]->MENOP[5], "Number of Games : 12");
  EXPECT_EQ(MENU[4]->MENOP[6], "Sound : ON");
  EXPECT_EQ(MENU[4]->MENOP[7], "All tanks fire at once");
  // The eighth line of the rules menu stays empty on the settings screen. Start-up fills it with
  // "DONE" once the settings are confirmed.
  EXPECT_EQ(MENU[4]->MENOP[8], EMPTY_ENTRY);
  // The number of options in each menu, by menu number: menu 4, the rules, has 7 and menu 9, the
  // tank types, has 6.
  const int options[10] = {5, 2, 4, 5, 7, 2, 2, 3, 3, 6};
  for (int m = 0; m <= 9; ++m) {
    SCOPED_TRACE(m);
    const MENUREC& M = *MENU[m];
    EXPECT_EQ(M.MENUCHARSIZE, 2);
    EXPECT_EQ(M.MENX, CENTER_AT_X);
    EXPECT_EQ(M.MENY, CENTER_AT_Y);
    if (m > 0) {
      EXPECT_FALSE(M.TITLE.empty());
      EXPECT_EQ(M.TITLEX, 160);
      EXPECT_EQ(M.TITLEY, 160);
    }
    // EMPTY_ENTRY ends a menu's list. The bound is tested before the slot is read, so the count
    // looks no further than slot 10 even if no end mark turns up.
    int n = 0;
    while (n < 10 && M.MENOP[n + 1] != EMPTY_ENTRY) ++n;
    EXPECT_EQ(n, options[m]);
  }
  EXPECT_EQ(MENU[9]->MENOP[4], "Standard");
}

TEST_F(SettingsTest, ThePlayersMenuStopsAtTwoAndTenWithABeep) {
  struct Case {
    uint8_t players;
    int option;
    uint8_t after;
    bool beep;
    int card;
  };
  // Card 0 means that no card changes and none is checked. In the third case 3 players become 2,
  // so card 3 must turn grey; in the fourth 2 become 3 and the same card turns white.
  const Case cases[] = {
      {2, 1, 2, true, 0},    // remove below two
      {10, 2, 10, true, 0},  // add above ten
      {3, 1, 2, false, 3},   // the dropped tank's card turns grey
      {2, 2, 3, false, 3},   // the added tank's card turns white
      {9, 2, 10, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.players) << " players, option " << c.option);
    NUMPLAYERS = c.players;
    // The count was set directly, behind the program's back, so all cards are redrawn to match it
    // before the menu changes it again.
    for (uint8_t i = 1; i <= 10; ++i) DISPLAY(i);
    hb.clear_speaker_log();
    // LASTWHERE is the option a menu opens on. Setting it here lets one Enter pick the wanted line
    // without any arrow keys: the first Enter opens the players menu, the second takes the option.
    MENU[0]->LASTWHERE = 1;
    MENU[1]->LASTWHERE = static_cast<int16_t>(c.option);
    hb.key("Enter");
    hb.key("Enter");
    then_begin(false);
    EXPECT_FALSE(SETTINGS());
    EXPECT_EQ(NUMPLAYERS, c.after);
    EXPECT_EQ(beeped(), c.beep);
    if (c.card) {
      const bool active = c.card <= NUMPLAYERS;
      EXPECT_TRUE(shows(screen_now(), card_x(c.card), card_y(c.card, 8),
                        active ? " Active" : " Inactive", active ? 15 : 8));
      EXPECT_TRUE(shows(screen_now(), card_x(c.card), card_y(c.card, 2), " " + PLAYER[c.card].NAME,
                        active ? 15 : 8));
    }
  }
}

TEST_F(SettingsTest, QuickSetUpsFillAllTenTanks) {
  struct Case {
    const char* key;
    std::vector<std::string> names;
    std::vector<int> natures;
  };
  // "Bob" differs from the default names, so the case that keeps names would show if they were
  // reset to "Tank 3" and the like.
  const std::vector<std::string> kept = {"Tank 1", "Tank 2", "Bob",    "Tank 4", "Tank 5",
                                         "Tank 6", "Tank 7", "Tank 8", "Tank 9", "Tank 10"};
  // "c" deals the types 1 to 5 in turn, so tank 6 gets 1 again and tank 10 gets 5. Names hold
  // eight characters: "Standard 3" is cut to "Standard" and "Hotshot 4" to "Hotshot " with its
  // space, while "Ace 10" fits whole. "H" sets type 0 and leaves the names alone.
  const Case cases[] = {
      {"c",
       {"Moron 1", "Myopic 2", "Standard", "Hotshot ", "Ace 5", "Moron 6", "Myopic 7", "Standard",
        "Hotshot ", "Ace 10"},
       {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}},
      {"H", kept, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a",
       {"Ace 1", "Ace 2", "Ace 3", "Ace 4", "Ace 5", "Ace 6", "Ace 7", "Ace 8", "Ace 9", "Ace 10"},
       {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    NUMPLAYERS = 2;
    for (int i = 1; i <= 10; ++i) {
      PLAYER[i].NAME = kept[i - 1];
      // Type 2 on every tank differs from what the "H" and "a" cases must produce, so a tank that
      // was passed over is noticed.
      PLAYER[i].NATURE = 2;
      DISPLAY(static_cast<uint8_t>(i));
    }
    hb.key(c.key);
    then_begin(false);
    EXPECT_FALSE(SETTINGS());
    EXPECT_EQ(NUMPLAYERS, 10);
    const Screen s = screen_now();
    for (int i = 1; i <= 10; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(PLAYER[i].NAME, c.names[i - 1]);
      EXPECT_EQ(PLAYER[i].NATURE, c.natures[i - 1]);
      EXPECT_TRUE(shows(s, card_x(i), card_y(i, 2), " " + c.names[i - 1], 15));
      EXPECT_TRUE(shows(s, card_x(i), card_y(i, 8), " Active", 15));
    }
  }
}

TEST_F(SettingsTest, DigitsTheColonAndClicksOnCardsOpenTheEditor) {
  struct Case {
    const char* name;
    std::function<void()> input;
    int tank;
  };
  // The colon follows "9" in ASCII, so ':' - '0' is 10, the same tank as "0". Clicks go by the 160
  // pixel cell: (50, 400) is column 0, row 2, card 7, and (639, 319) is the last pixel of column
  // 3, row 1, card 6.
  const Case cases[] = {
      {"0", [&] { hb.key("0"); }, 10},
      {":", [&] { hb.key(":"); }, 10},
      {"1", [&] { hb.key("1"); }, 1},
      {"9", [&] { hb.key("9"); }, 9},
      {"click on card 7, inactive", [&] { hb.click(50, 400); }, 7},
      {"click on card 6's corner", [&] { hb.click(639, 319); }, 6},
      {"click on card 2", [&] { hb.click(200, 20); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string title;
    int windows = 0;
    Screen s;
    c.input();
    // Runs while the editor waits for input, the one moment when its title, its windows and its
    // picture can all be seen.
    hb.call(
        [&] {
          title = MENU[10]->TITLE;
          windows = WHICHWIN;
          s = screen_now();
        },
        true);
    hb.key("Esc");  // leaves the editor
    then_begin(false);
    // Nothing queued above has run yet. Emptying the title now means that the text captured in the
    // callback was set by this case's editor and not by the one before.
    MENU[10]->TITLE.clear();
    EXPECT_FALSE(SETTINGS());
    const bool active = c.tank <= NUMPLAYERS;
    // Both endings are 11 characters long, so the title has the same width for an active and an
    // inactive tank.
    EXPECT_EQ(title, " TANK #" + std::to_string(c.tank) + (active ? "    Active " : "  Inactive "));
    EXPECT_EQ(windows, 2) << "the editor's title and options are open, waiting";
    EXPECT_TRUE(shows(s, 167, 167, title, 15));  // its title window stands at (160, 160)
  }
}

TEST_F(SettingsTest, EscapeAsksAndNoReturnsToTheLastOption) {
  // The bare cards before any window opens; once SETTINGS returns, the screen must match them
  // pixel for pixel.
  const Screen cards = screen_now();
  Screen asked, reopened;
  // Two steps down from option 1 leave the highlight on option 3, which the second call to
  // SETTINGS must open on again.
  hb.key("Down");
  hb.key("Down");
  hb.key("Esc");
  snap_into(asked);
  hb.key("n");
  EXPECT_FALSE(SETTINGS());
  EXPECT_EQ(WHICHWIN, 0);
  EXPECT_TRUE(screen_now() == cards);
  EXPECT_FALSE(mouse_visible());
  // the summary window with the question above it
  EXPECT_TRUE(shows(asked, 179, 259, "Number of players : 2", 15, 1));
  EXPECT_TRUE(shows(asked, 199, 199, " Are you sure?", 12));

  snap_into(reopened);
  hb.key("Enter");  // option 3, economy
  hb.key("Esc");
  then_begin(true);
  EXPECT_TRUE(SETTINGS());
  // the main menu's third line carries the highlight: light blue behind yellow letters
  int blue = 0, yellow = 0;
  // Option lines are 16 pixels high from y = 199, so the third starts at 231. Its top row is
  // nearly all background and is counted for blue; the row 8 lower runs through the letters and is
  // counted for yellow.
  for (int x = 175; x < 175 + 288; ++x) {
    blue += reopened[(199 + 32) * SCREEN_W + x] == 9;
    yellow += reopened[(199 + 32 + 8) * SCREEN_W + x] == 14;
  }
  EXPECT_GT(blue, 200);
  EXPECT_GT(yellow, 10);
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  // The summary is written at size 1, so the size has to be back at 2 afterwards for the menus and
  // cards.
  EXPECT_EQ(ts.CHARSIZE, 2);
}

TEST_F(SettingsTest, TheSummaryNamesEverySetting) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<std::string> lines;
  };
  // Line k of the summary is expected at y = 259 + 8k. In the last case WIND is 0 and its line is
  // left out altogether, so "Walls" moves up from the fifth place to the fourth.
  const Case cases[] = {
      {"start",
       [] {},
       {"Number of players : 2", "Number of games   : 5", "Sound             : OFF",
        "Wind              : OFF", "Walls             : None", "Terrain           : Flat",
        "Firing is individual", "Explosions destroy ground", "Explosions destroy tanks",
        "Tanks can move", "Tanks can self-destruct"}},
      {"everything turned",
       [] {
         NUMPLAYERS = 10;
         NUMGAMES = 0;
         SOUND_ON = true;
         WIND = 3;
         WALLS = 3;
         TERRAIN = 4;
         ALL_FIRE_AT_ONCE = true;
         E_GROUND = false;
         E_TANKS = false;
         CANMOVE = false;
         SELFDESTRUCT = false;
       },
       {"Number of players : 10", "Number of games   : 0", "Sound             : ON",
        "Wind              : Random", "Walls             : Wrap", "Terrain           : Hellish",
        "All tanks fire at once", "Explosions do not destroy ground",
        "Explosions do not destroy tanks", "Tanks can not move", "Tanks can not self-destruct"}},
      {"a wind it has no word for",
       [] {
         WIND = 0;
         WALLS = 2;
         TERRAIN = 2;
       },
       {"Number of players : 2", "Number of games   : 5", "Sound             : OFF",
        "Walls             : Bounce", "Terrain           : Bumpy", "Firing is individual"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the default rules. The reset also covers the players, so they are set
    // up again before the case makes its own changes.
    reset_globals();
    INIT_PLAYERS();
    c.set();
    Screen s;
    hb.key("Esc");
    snap_into(s);
    hb.key("n");
    SETTINGS();
    for (size_t k = 0; k < c.lines.size(); ++k)
      EXPECT_TRUE(shows(s, 179, static_cast<int>(259 + 8 * k), c.lines[k], 15, 1)) << c.lines[k];
  }
}

TEST_F(SettingsTest, EconomyRewritesEveryCashLineInPlace) {
  struct Case {
    int option;
    int32_t cash;
  };
  // Option 5 gives 20000, option 2 gives 5000 and option 1 gives nothing, so the new texts have
  // different lengths.
  for (const Case c : {Case{5, 20000}, Case{2, 5000}, Case{1, 0}}) {
    SCOPED_TRACE(c.option);
    for (uint8_t i = 1; i <= 10; ++i) {
      PLAYER[i].CASH = 1234567;  // a longer text than the new one, to be wiped
      DISPLAY(i);
    }
    MENU[0]->LASTWHERE = 3;
    MENU[3]->LASTWHERE = static_cast<int16_t>(c.option);
    hb.key("Enter");
    hb.key("Enter");
    then_begin(false);
    SETTINGS();
    const Screen s = screen_now();
    // The old text " $1234567" fills 9 cells. " $20000" fills 7, so 2 more cells must be black;
    // for " $0" it is 6.
    const std::string text = " $" + std::to_string(c.cash);
    for (int i = 1; i <= 10; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(PLAYER[i].CASH, c.cash);
      // one pixel right of the card's own cash line, and the old, longer amount gone
      EXPECT_TRUE(shows(s, card_x(i) + 1, card_y(i, 6), text, i <= NUMPLAYERS ? 15 : 8, 2,
                        9 - static_cast<int>(text.size())));
    }
  }
}

TEST_F(SettingsTest, TheEditorsNameCashAndType) {
  struct Case {
    const char* name;
    int option;
    std::function<void()> input;
    std::string name_after;
    int32_t cash_after;
    int nature_after;
  };
  // The values after each case are name, cash and type. Tank 3 starts every case as "Tank 3" with
  // 700 and type 0, so an entry left empty or abandoned shows as exactly these.
  const Case cases[] = {
      {"a ten-letter name keeps eight", 1,
       [&] {
         hb.type("Thunderbox");
         hb.key("Enter");
       },
       "Thunderb", 700, 0},
      {"an empty name keeps the old", 1, [&] { hb.key("Enter"); }, "Tank 3", 700, 0},
      {"Backspace", 1,
       [&] {
         hb.type("Abc");
         hb.key("Backspace");
         hb.key("Enter");
       },
       "Ab", 700, 0},
      {"minus 500", 2,
       [&] {
         hb.type("-500");
         hb.key("Enter");
       },
       "Tank 3", -500, 0},
      {"letters give 0", 2,
       [&] {
         hb.type("12ab");
         hb.key("Enter");
       },
       "Tank 3", 0, 0},
      {"empty keeps the cash", 2, [&] { hb.key("Enter"); }, "Tank 3", 700, 0},
      {"a tab before the number gives 0", 2,
       [&] {
         // The Tab goes into the field as a character and spoils the number, so the result is 0
         // and not 25.
         hb.key("Tab");
         hb.type("25");
         hb.key("Enter");
       },
       "Tank 3", 0, 0},
      {"five digits at most", 2,
       [&] {
         // The field stops taking characters after the fifth, so the value is 12345 and the last
         // two digits are lost.
         hb.type("1234567");
         hb.key("Enter");
       },
       "Tank 3", 12345, 0},
      {"type Hotshot", 3,
       [&] {
         hb.key("Down");
         hb.key("Down");
         hb.key("Down");
         hb.key("Down");
         hb.key("Enter");
       },
       "Hotshot ", 700, 4},
      {"type menu left", 3, [&] { hb.key("Esc"); }, "Tank 3", 700, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PLAYER[3].NAME = "Tank 3";
    PLAYER[3].CASH = 700;
    PLAYER[3].NATURE = 0;
    MENU[10]->LASTWHERE = static_cast<int16_t>(c.option);
    MENU[9]->LASTWHERE = 1;
    std::vector<std::string> options;
    hb.key("Enter");
    c.input();
    // Queued after the case's input, so it runs when the editor has dealt with that input and
    // waits again with its option texts rebuilt.
    hb.call(
        [&] {
          for (long k = 1; k <= 4; ++k) options.push_back(MENU[10]->MENOP[k]);
        },
        true);
    hb.key("Esc");
    // EDIT is called directly, without the main menu around it, so a single Escape ends the run.
    EDIT(3);
    EXPECT_EQ(PLAYER[3].NAME, c.name_after);
    EXPECT_EQ(PLAYER[3].CASH, c.cash_after);
    EXPECT_EQ(PLAYER[3].NATURE, c.nature_after);
    // the editor shows the new values on its next pass, and the card is redrawn
    EXPECT_EQ(options, (std::vector<std::string>{"Name: " + c.name_after,
                                                 "Cash: $" + std::to_string(c.cash_after),
                                                 "Type: " + NATURENAME[c.nature_after], "DONE"}));
    EXPECT_TRUE(shows(screen_now(), card_x(3), card_y(3, 2), " " + c.name_after, 8));
    EXPECT_EQ(WHICHWIN, 0);
  }
}

TEST_F(SettingsTest, TheNameFieldTakesNineCharactersAndShowsThem) {
  Screen s;
  MENU[10]->LASTWHERE = 1;
  hb.key("Enter");
  hb.type("Thunderbox");
  // Taken before Enter, while the field is still open. It takes one letter more than a name keeps:
  // nine show on the screen, eight are stored.
  snap_into(s);
  hb.key("Enter");
  hb.key("Esc");
  EDIT(4);
  // the prompt in the window's content area, the nine letters from its seventh cell on
  EXPECT_TRUE(shows(s, 199, 239, "Name: ", 15));
  // The prompt is 6 cells of 16 pixels, so the letters start at 199 + 96 = 295. The extra cell
  // checks that the tenth letter left nothing behind.
  EXPECT_TRUE(shows(s, 199 + 6 * 16, 239, "Thunderbo", 15, 2, 1));
  EXPECT_EQ(PLAYER[4].NAME, "Thunderb");
}

TEST_F(SettingsTest, EveryToggleRewritesItsText) {
  struct Case {
    const char* name;
    int option;
    int sub;
    bool* flag;
    int menu;
    long slot;
    const char* first;
    const char* second;
  };
  // A sub of 0 means the option toggles its flag in the rules menu itself; otherwise it opens the
  // menu in which line sub does so. The texts are those after the first and the second toggle from
  // the starting rules.
  const Case cases[] = {
      {"ground", 1, 1, &E_GROUND, 5, 1, "Do not destroy the ground", "Destroy the ground"},
      {"tanks", 1, 2, &E_TANKS, 5, 2, "Do not destroy tanks", "Destroy tanks"},
      {"move", 2, 1, &CANMOVE, 6, 1, "Can not move", "Can move"},
      {"self-destruct", 2, 2, &SELFDESTRUCT, 6, 2, "Can not self-destruct", "Can self-destruct"},
      {"sound", 6, 0, &SOUND_ON, 4, 6, "Sound : ON", "Sound : OFF"},
      {"firing", 7, 0, &ALL_FIRE_AT_ONCE, 4, 7, "All tanks fire at once", "Firing is individual"},
  };
  EXPECT_EQ(MENU[6]->MENOP[2], "Can self-Destruct");  // until the first toggle
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool start = *c.flag;
    // Two rounds bring the flag back to where it began, so both texts are seen and the next case
    // finds the rules unchanged.
    for (int round = 1; round <= 2; ++round) {
      MENU[4]->LASTWHERE = static_cast<int16_t>(c.option);
      hb.key("Enter");
      if (c.sub) {
        MENU[c.menu]->LASTWHERE = static_cast<int16_t>(c.sub);
        hb.key("Enter");
      }
      // Handles one choice and returns, also when the choice was made in a submenu, so no Escape
      // is queued.
      SET_OPTIONS();
      EXPECT_EQ(*c.flag, round == 1 ? !start : start);
      EXPECT_EQ(MENU[c.menu]->MENOP[c.slot], round == 1 ? c.first : c.second);
    }
  }
}

TEST_F(SettingsTest, TheNumberOfGames) {
  struct Case {
    const char* typed;
    uint8_t games;
  };
  // The field takes three characters and the value is held to 0..255: "7777" is read as 777 and
  // becomes 255, "1234" is read as 123. An empty entry, letters and a negative number all give 0.
  const Case cases[] = {{"", 0},   {"12", 12}, {"255", 255},  {"256", 255}, {"999", 255},
                        {"-5", 0}, {"ab", 0},  {"7777", 255}, {"1234", 123}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A start value of 5 is none of the expected results, so a count left unchanged fails the
    // case.
    NUMGAMES = 5;
    MENU[4]->LASTWHERE = 5;
    hb.key("Enter");
    hb.type(c.typed);
    hb.key("Enter");
    SET_OPTIONS();
    EXPECT_EQ(NUMGAMES, c.games);
    EXPECT_EQ(MENU[4]->MENOP[5], "Number of Games : " + std::to_string(c.games));
    EXPECT_EQ(WHICHWIN, 0);
  }
}

TEST_F(SettingsTest, WhatTheRulesMenuLeavesInReturnCode) {
  // Without this line the menu has seven options and the "DONE" case would have nothing to choose.
  MENU[4]->MENOP[8] = "DONE";  // as during a game
  struct Case {
    const char* name;
    int option;
    std::vector<const char*> keys;
    char code;
    uint8_t wind;
    uint8_t walls;
  };
  // Leaving the menu gives 28, by Escape or by DONE. Entering a submenu with Enter gives 25 even
  // if nothing is chosen there, and with the space bar it gives the space. "Up" from the first
  // wall type wraps round to the third, so WALLS becomes 3.
  const Case cases[] = {
      {"Escape", 1, {"Esc"}, 28, 1, 1},
      {"DONE", 8, {"Enter"}, 28, 1, 1},
      {"wind left with Escape", 3, {"Enter", "Esc"}, 25, 1, 1},
      {"wind Random", 3, {"Enter", "Down", "Down", "Enter"}, 25, 3, 1},
      {"walls Wrap-around by space", 4, {" ", "Up", " "}, ' ', 1, 3},
      {"a letter", 1, {"q"}, 'q', 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WIND = WALLS = 1;
    MENU[4]->LASTWHERE = static_cast<int16_t>(c.option);
    MENU[7]->LASTWHERE = MENU[8]->LASTWHERE = 1;
    for (const char* k : c.keys) hb.key(k);
    SET_OPTIONS();
    EXPECT_EQ(RETURNCODE, c.code);
    EXPECT_EQ(WIND, c.wind);
    EXPECT_EQ(WALLS, c.walls);
  }
}

TEST_F(SettingsTest, AClickOnAMenuOptionIsNotAlsoAChoiceInTheMenuItOpens) {
  // "Economy..." chosen by a click held for a while: the economy menu opens right under the
  // pointer, on its "Start at $10,000", and must wait for a choice of its own.
  MENU[0]->LASTWHERE = 3;
  // The third option covers y = 231 to 246, so the press lands on "Economy...".
  hb.move(300, 238);
  hb.down(1);
  hb.wait(300);
  hb.up(1);
  // Two windows, the economy menu's title and its options, show that it is open and waiting. Had
  // the click counted twice, it would already be closed.
  int windows = 0;
  hb.call([&] { windows = WHICHWIN; }, true);
  hb.key("Esc");  // leaves the economy menu
  then_begin(false);
  SETTINGS();
  EXPECT_EQ(windows, 2);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(PLAYER[i].CASH, 0) << i;
}

TEST_F(SettingsTest, AClickOnNoReopensTheMainMenuAndNothingElse) {
  // [NO] lies over the main menu's second option; the reopened menu must not take the press
  // for a choice of "Terrain...".
  hb.key("Esc");
  // The main menu's second option covers y = 215 to 230, so this point belongs to both the button
  // and that option.
  hb.move(350, 220);
  hb.down(1);
  hb.wait(200);
  hb.up(1);
  EXPECT_FALSE(SETTINGS());
  // SETTINGS has returned once with "no", and the callback runs in the second call. One open
  // window is the main menu by itself, and LASTWHERE still at 1 shows that the click moved
  // nothing.
  int windows = 0;
  hb.call([&] { windows = WHICHWIN; }, true);
  then_begin(true);
  EXPECT_TRUE(SETTINGS());
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(MENU[0]->LASTWHERE, 1);
}

// The settings steps of start-up, with a small catalogue of our own in a scratch directory.
TEST_F(SettingsTest, StartUpLoopsUntilConfirmedThenMovesTheMenusForTheGame) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() /
      ("rf_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  // A title, one weapon and no options, followed by the two entries this calls for: the none
  // entry, then the weapon with price 10 and quantity 5.
  std::ofstream(dir / "data.dat") << "TESTGAME\n1\n0\nnone\n0\n0\nPebble\n10\n5\n";
  set_data_dir(dir.string());
  // INIT builds menus and players itself, so what SetUp made is cleared away first.
  CLEAR_MENUS();
  reset_globals();
  // Switched off beforehand so that the check at the end proves INIT turns it on.
  set_numlock(false);
  int asked = 0;
  hb.key("Esc");
  // Counts the times the question is reached: the first answer is no and brings the menu back, the
  // second is yes and ends the settings.
  hb.call([&] { ++asked; }, true);
  hb.key("n");
  hb.key("Esc");
  hb.call([&] { ++asked; }, true);
  hb.key("y");
  INIT();
  fs::remove_all(dir);
  EXPECT_EQ(asked, 2);
  // An empty queue shows that INIT used every key, so the first answer did not end the settings
  // early.
  EXPECT_EQ(hb.pending(), 0u);
  EXPECT_EQ(MENU[4]->MENOP[8], "DONE");
  EXPECT_EQ(MENU[4]->MENOP[9], EMPTY_ENTRY);
  // The titles stood at (160, 160) for the settings screen. For the game they move to the top
  // edge, and only y changes.
  for (int m = 1; m <= 9; ++m) {
    EXPECT_EQ(MENU[m]->TITLEY, 0) << m;
    EXPECT_EQ(MENU[m]->TITLEX, 160) << m;
  }
  EXPECT_TRUE(numlock());
  EXPECT_EQ(NAMESTRING, "TESTGAME");
}

}  // namespace
}  // namespace rf
