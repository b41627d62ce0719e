// shop_test.cpp -- the shop between games: who gets the shop screen, moving and buying on it
// with keys and clicks, the computer players' buying rules, and the screen at its pixels.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "dos.h"
#include "globals.h"
#include "graph.h"
#include "game_fixture.h"
#include "images.h"
#include "init.h"
#include "shop.h"

namespace {

class ShopTest : public rf::GameFixture {
protected:
  // A catalogue of `weapons` weapons and `options` options. The entries the computer rules
  // name have prices of their own; every other one costs 100 for 5.
  static void catalogue(int weapons = 23, int options = 3) {
    ASSERT_LE(weapons + options, 30) << "the catalogue holds indices 0..30";
    NUMOPTIONS = static_cast<uint8_t>(options);
    NUMWEAPONS = static_cast<uint8_t>(weapons + options);
    for (int k = 0; k <= NUMWEAPONS; ++k) {
      WEAPONREC& w = WEAPON[k];
      w.IDENT = k <= weapons ? "Weapon " + std::to_string(k) : "Option " + std::to_string(k - weapons);
      w.PRICE = 100;
      w.QUANT = 5;
      w.ICH = static_cast<uint8_t>(k);
    }
    WEAPON[0].IDENT = "Nothing";
    WEAPON[0].PRICE = 0;
    WEAPON[0].QUANT = 0;
    if (weapons >= 23) {
      struct Lot { int k; int16_t price; uint8_t quant; } lots[] = {
          {1, 200, 20}, {2, 500, 10}, {3, 900, 10}, {4, 1500, 5}, {5, 2500, 5},
          {19, 1000, 10}, {20, 6000, 1}, {23, 4500, 2}};
      for (const Lot& l : lots) WEAPON[l.k].PRICE = l.price, WEAPON[l.k].QUANT = l.quant;
    }
    if (options >= 2) WEAPON[weapons + 2].PRICE = 2000, WEAPON[weapons + 2].QUANT = 2;
  }

  // Player i with the start-up stock.
  static void player(int i, uint8_t nature, int32_t cash) {
    PLAYERREC& p = PLAYER[i];
    p.NATURE = nature;
    p.CASH = cash;
    p.NAME = "Tank " + std::to_string(i);
    p.OWNS = {};
    p.OWNS[0] = 1;
    p.OWNS[1] = 100;
  }

  // Everything back to the start, for the next case of a table.
  void fresh() {
    rf::reset_globals();
    hb.reset();
    rf::reset_raster();
    rf::reset_keyboard();
    rf::reset_mouse();
    SETTEXTSTYLE(0, 0, 2);
    SETCOLOR(15);
  }

  // Runs the shop with the input queued so far: false when it was still waiting for input
  // after the last action.
  bool shop_ends() {
    hb.set_idle_end(1000);
    try {
      BUY();
      return true;
    } catch (const rf::QuitRequest&) {
      return false;
    }
  }

  void keys(const std::vector<std::string>& names) {
    for (const auto& n : names) ASSERT_TRUE(hb.key(n)) << n;
  }

  // The one catalogue entry of player i whose stock changed from `before`, -1 if none or more.
  static int bought(int i, const rf::Bounded<int16_t, 0, 30>& before) {
    int found = -1;
    for (int k = 0; k <= 30; ++k)
      if (PLAYER[i].OWNS[k] != before[k]) {
        if (found != -1) return -1;
        found = k;
      }
    return found;
  }

  static std::vector<uint8_t> grab(int x, int y, int w, int h) {
    std::vector<uint8_t> v;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) v.push_back(pixel(i, j));
    return v;
  }

  // What `text` looks like in `colour` at size `size` on black in a w x h box. Draws in the
  // screen's corner: call it after grabbing what the test looks at.
  static std::vector<uint8_t> text_box(const std::string& text, uint16_t colour, int w, int h,
                                       uint16_t size = 2) {
    SETVIEWPORT(0, 0, 639, 479, true);
    SETFILLSTYLE(SOLIDFILL, 0);
    BAR(0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1));
    SETTEXTSTYLE(0, 0, size);
    SETCOLOR(colour);
    OUTTEXTXY(0, 0, text);
    return grab(0, 0, w, h);
  }

  static int count_colour(int x1, int y1, int x2, int y2, uint8_t c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += pixel(x, y) == c;
    return n;
  }

  static void paint_screen(uint8_t c) {
    SETVIEWPORT(0, 0, 639, 479, true);
    SETFILLSTYLE(SOLIDFILL, c);
    BAR(0, 0, 639, 479);
  }
};

TEST_F(ShopTest, WithoutCashOnlyTheScreenIsCleared) {
  // Nobody has more than nothing: the screen is cleared, the start-up eraser stays, no input
  // is waited for.
  const int32_t cashes[][2] = {{0, 0}, {-500, 0}, {0, -1}};
  for (const auto& c : cashes) {
    fresh();
    catalogue();
    player(1, 0, c[0]);
    player(2, 3, c[1]);
    ERASER = GET_IMAGE(0, 0, 144, 16);
    paint_screen(5);
    EXPECT_TRUE(shop_ends()) << c[0] << " " << c[1];
    EXPECT_EQ(count_colour(0, 0, 639, 479, 0), 640 * 480);
    EXPECT_EQ(ERASER->SIZE, IMAGESIZE(0, 0, 144, 16));
    EXPECT_EQ(PLAYER[1].OWNS[0], 1);
    EXPECT_EQ(PLAYER[2].OWNS[1], 100);
  }
}

TEST_F(ShopTest, ComputersAloneShopWithoutAScreen) {
  catalogue();
  NUMPLAYERS = 3;
  player(1, 1, 10000);
  player(2, 3, 10000);
  player(3, 5, 0);
  ERASER = GET_IMAGE(0, 0, 144, 16);
  paint_screen(5);
  EXPECT_TRUE(shop_ends());
  EXPECT_EQ(count_colour(0, 0, 639, 479, 0), 640 * 480);
  EXPECT_EQ(ERASER->SIZE, IMAGESIZE(0, 0, 144, 16));
  EXPECT_LT(PLAYER[1].CASH, 10000);
  EXPECT_LT(PLAYER[2].CASH, 10000);
}

TEST_F(ShopTest, HumanLeavesWhenTheCashIsUsedUpOrOnRequest) {
  // Weapon 1 costs 200 for 20. Enter, space and a click each buy one lot; only cash of
  // exactly 0, Escape or the finish button end the shopping.
  struct Case {
    int32_t cash;
    std::vector<std::string> keys;
    bool click_finish;
    bool ends;
    int32_t cash_after;
    int16_t owns_after;
  } cases[] = {
      {200, {"Enter"}, false, true, 0, 120},
      {200, {"Space"}, false, true, 0, 120},
      {400, {"Enter", "Space"}, false, true, 0, 140},
      {201, {"Enter"}, false, false, 1, 120},
      {201, {"Enter", "Esc"}, false, true, 1, 120},
      {201, {"Enter"}, true, true, 1, 120},
      {199, {"Enter", "Enter"}, false, false, 199, 100},  // refused, and no sound
      {5000, {}, true, true, 5000, 100},
  };
  for (const Case& c : cases) {
    fresh();
    catalogue();
    player(1, 0, c.cash);
    player(2, 0, 0);
    keys(c.keys);
    if (c.click_finish) hb.click(320, 240);
    EXPECT_EQ(shop_ends(), c.ends) << c.cash << " " << c.keys.size();
    EXPECT_EQ(PLAYER[1].CASH, c.cash_after) << c.cash;
    EXPECT_EQ(PLAYER[1].OWNS[1], c.owns_after) << c.cash;
    EXPECT_TRUE(hb.speaker_log().empty());
  }
}

TEST_F(ShopTest, ClickingARowBuysItAtOnce) {
  catalogue(20, 3);
  player(1, 0, 100000);
  auto before = PLAYER[1].OWNS;
  hb.click(150, 3 * 32 + 16);   // weapon row 4
  hb.click(480, 1 * 32 + 2);    // option row 2
  hb.click(320, 100);           // the bar between the buttons: nothing
  hb.key("Esc");
  ASSERT_TRUE(shop_ends());
  EXPECT_EQ(PLAYER[1].OWNS[4], before[4] + 5);
  EXPECT_EQ(PLAYER[1].OWNS[22], before[22] + 2);  // the shield: 2 for 2000
  EXPECT_EQ(PLAYER[1].CASH, 100000 - 100 - 2000);
}

TEST_F(ShopTest, MovingTheCursorOverRowsPagesAndLists) {
  // Keys (and clicks on the page buttons) move the cursor; Enter then buys the entry under it.
  // Clicks are given as screen points.
  struct Step { std::string key; int x = -1, y = -1; };
  auto K = [](const char* k) { return Step{k}; };
  auto C = [](int x, int y) { return Step{"", x, y}; };
  const Step page_up = C(320, 20), page_down = C(320, 428);
  struct Case {
    const char* what;
    int weapons, options;
    std::vector<Step> steps;
    int entry;
    uint8_t wp, op;
  } cases[] = {
      {"14 weapons: Down on row 14 stays", 14, 3, std::vector<Step>(14, K("Down")), 14, 1, 1},
      {"15 weapons: Down on row 14 turns the page", 15, 3, std::vector<Step>(14, K("Down")), 15, 2, 1},
      {"Up on row 1 of page 1 stays", 23, 3, {K("Up"), K("Up")}, 1, 1, 1},
      {"PgUp on page 1 stays on row 1", 23, 3, {K("Down"), K("PgUp")}, 1, 1, 1},
      {"PgDn turns to row 1 of the next page", 23, 3, {K("PgDn")}, 15, 2, 1},
      {"PgDn on the last page goes to its last entry", 23, 3, {K("PgDn"), K("PgDn")}, 23, 2, 1},
      {"PgDn with one page goes to the last entry", 9, 3, {K("PgDn")}, 9, 1, 1},
      {"Up on row 1 of page 2 goes to row 14 of page 1", 23, 3, {K("PgDn"), K("Up")}, 14, 1, 1},
      {"PgUp on page 2 goes to row 14 of page 1", 23, 3, {K("PgDn"), K("Down"), K("PgUp")}, 14, 1, 1},
      {"Right keeps the row", 23, 3, {K("Down"), K("Right")}, 25, 1, 1},
      {"Right past the last option", 23, 3, {K("PgDn"), K("Up"), K("Right")}, 26, 1, 1},
      {"Down stops on the last option", 23, 3, {K("Right"), K("Down"), K("Down"), K("Down")}, 26, 1, 1},
      {"Left back to the weapons", 23, 3, {K("Right"), K("Down"), K("Left")}, 2, 1, 1},
      {"Left onto a short last page", 15, 3, {K("PgDn"), K("Right"), K("Down"), K("Down"), K("Left")},
       15, 2, 1},
      {"the option list has pages too", 10, 15, {K("Right"), K("PgDn")}, 25, 1, 2},
      {"PgUp in the options turns their page back", 10, 15, {K("Right"), K("PgDn"), K("PgUp")}, 24, 1, 1},
      {"page-down button: next weapon page, cursor on row 1", 23, 3, {page_down}, 15, 2, 1},
      {"page-down button from the options", 23, 3, {K("Right"), page_down}, 15, 2, 1},
      // Past the last weapon, then past the last option: row 3 of the weapons.
      {"page-down button on the last page", 23, 3, {page_down, page_down}, 17, 2, 1},
      {"page-down button never turns the options", 5, 20, {page_down}, 5, 1, 1},
      {"page-up button on page 1", 23, 3, {K("Down"), K("Down"), page_up}, 1, 1, 1},
      {"page-up button turns back both lists", 15, 15, {K("Right"), K("PgDn"), page_down, page_up},
       14, 1, 1},
      // The option list has one page, so it sends the cursor to row 1 after the weapons turn.
      {"page-up button with one page of options", 23, 3, {K("PgDn"), page_up}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    fresh();
    catalogue(c.weapons, c.options);
    player(1, 0, 1000000);
    const auto before = PLAYER[1].OWNS;
    for (const Step& s : c.steps)
      if (s.x >= 0)
        hb.click(s.x, s.y);
      else
        ASSERT_TRUE(hb.key(s.key)) << s.key;
    keys({"Enter", "Esc"});
    ASSERT_TRUE(shop_ends()) << c.what;
    EXPECT_EQ(bought(1, before), c.entry) << c.what;
    EXPECT_EQ(WEAPON_PAGE, c.wp) << c.what;
    EXPECT_EQ(OPTION_PAGE, c.op) << c.what;
  }
}

TEST_F(ShopTest, AClickOnAnEmptyRowBuysTheLastEntryOfThatPage) {
  struct Case { std::vector<std::string> keys; int x, row, entry; } cases[] = {
      {{"PgDn"}, 150, 12, 23},  // weapon page 2 holds 15..23
      {{}, 480, 9, 26},         // three options
      {{}, 480, 14, 26},
  };
  for (const Case& c : cases) {
    fresh();
    catalogue(23, 3);
    player(1, 0, 1000000);
    const auto before = PLAYER[1].OWNS;
    keys(c.keys);
    hb.click(c.x, (c.row - 1) * 32 + 20);
    hb.key("Esc");
    ASSERT_TRUE(shop_ends());
    EXPECT_EQ(bought(1, before), c.entry) << c.row;
  }
}

TEST_F(ShopTest, AKeyTogetherWithAClickReplacesIt) {
  // The page-down click and the key arrive together: the key is the command, and the cursor
  // stays where it was, on a row that can be bought.
  catalogue(23, 3);
  player(1, 0, 1000000);
  const auto before = PLAYER[1].OWNS;
  hb.key("Down");
  hb.call([] {
    rf::input::key({'a', 0});
    rf::input::mouse_move(320, 428);
    rf::input::mouse_button(1, true);
  }, true);
  hb.call([] { rf::input::mouse_button(1, false); }, false, 20);
  keys({"Enter", "Esc"});
  ASSERT_TRUE(shop_ends());
  EXPECT_EQ(bought(1, before), 2);
  EXPECT_EQ(WEAPON_PAGE, 1);
}

TEST_F(ShopTest, EveryHumanShopsOnTheSameScreenFromPageOne) {
  catalogue(23, 3);
  NUMPLAYERS = 4;
  player(1, 0, 1000);
  player(2, 2, 3000);
  player(3, 0, 0);      // no cash: skipped
  player(4, 0, 100000);
  const auto b1 = PLAYER[1].OWNS, b4 = PLAYER[4].OWNS;
  keys({"PgDn", "Enter", "Esc"});  // player 1: weapon 15
  keys({"Enter", "Esc"});          // player 4: weapon 1, from page 1 again
  ASSERT_TRUE(shop_ends());
  EXPECT_EQ(bought(1, b1), 15);
  EXPECT_EQ(bought(4, b4), 1);
  EXPECT_LT(PLAYER[2].CASH, 3000);
  EXPECT_EQ(PLAYER[3].CASH, 0);
  EXPECT_LT(count_colour(0, 0, 639, 479, 0), 640 * 480);
  EXPECT_EQ(ERASER->SIZE, IMAGESIZE(0, 0, 53, 16));
}

TEST_F(ShopTest, APurchaseNeverCarriesAStockPastItsLimit) {
  // 32767 units is the most a stock holds; a lot that would pass it is refused like one the
  // cash does not cover.
  struct Case { int16_t owned; int16_t after; int32_t cash_after; } cases[] = {
      {32747, 32767, 800}, {32748, 32748, 1000}, {32767, 32767, 1000}};
  for (const Case& c : cases) {
    fresh();
    catalogue(23, 3);
    player(1, 0, 1000);
    PLAYER[1].OWNS[1] = c.owned;
    keys({"Enter", "Esc"});
    ASSERT_TRUE(shop_ends());
    EXPECT_EQ(PLAYER[1].OWNS[1], c.after) << c.owned;
    EXPECT_EQ(PLAYER[1].CASH, c.cash_after) << c.owned;
  }
}

TEST_F(ShopTest, ComputerPlayersBuyByTheirRules) {
  // Each rule that applies overrides the ones before: cheap shells, the heavy shot, from
  // Standard the bouncing shower and the shield, from Hotshot the straight shot. They stop
  // below 1000 or below half their starting cash.
  struct Case {
    const char* what;
    uint8_t nature;
    int32_t cash;
    std::vector<std::pair<int, int16_t>> owns;  // entries bought, and how many units
    int32_t cash_after;
    uint8_t optsel;
    int16_t shells = 100;  // units of weapon 1 held before
  } cases[] = {
      // Weapon 1 for 200 would still be affordable after the first lot.
      {"under 1000: one choice only", 1, 800, {{2, 10}}, 300, 0, 0},
      {"under 1000, nothing affordable", 3, 150, {}, 150, 0},
      {"a Moron prefers the heavy shot", 1, 10000, {{20, 1}}, 4000, 0},
      {"shells down to half the cash, and on while not below it", 1, 5000, {{5, 10}}, 0, 0},
      {"Standard takes the shield and selects it", 3, 10000, {{25, 6}}, 4000, 25},
      {"Ace: shields, straight shots, showers, heavy shots", 5, 100000,
       {{25, 10}, {19, 10}, {23, 10}, {20, 3}}, 48500, 25},
  };
  for (const Case& c : cases) {
    fresh();
    catalogue(23, 3);
    player(1, c.nature, c.cash);
    PLAYER[1].OWNS[1] = c.shells;
    player(2, 4, 0);
    const auto before = PLAYER[1].OWNS;
    ASSERT_TRUE(shop_ends()) << c.what;
    auto expected = before;
    for (auto [k, n] : c.owns) expected[k] = static_cast<int16_t>(expected[k] + n);
    for (int k = 0; k <= 30; ++k) EXPECT_EQ(PLAYER[1].OWNS[k], expected[k]) << c.what << " entry " << k;
    EXPECT_EQ(PLAYER[1].CASH, c.cash_after) << c.what;
    EXPECT_EQ(PLAYER[1].OPTSEL, c.optsel) << c.what;
  }
}

TEST_F(ShopTest, WeakComputersNeverBuyTheStrongestThings) {
  // Moron and Myopic never buy the straight shot, the bouncing shower or the shield;
  // Standard never the straight shot. Hotshot and Ace do, given the money.
  const int32_t cashes[] = {999, 1500, 5000, 20000, 100000, 1000000, 2000000000};
  for (uint8_t nature = 1; nature <= 5; ++nature)
    for (int32_t cash : cashes) {
      fresh();
      catalogue(23, 3);
      player(1, nature, cash);
      player(2, 1, 0);
      ASSERT_TRUE(shop_ends());
      const PLAYERREC& p = PLAYER[1];
      if (nature <= 3) {
        EXPECT_EQ(p.OWNS[19], 0) << int(nature) << " " << cash;
      }
      if (nature <= 2) {
        EXPECT_EQ(p.OWNS[23], 0) << int(nature) << " " << cash;
        EXPECT_EQ(p.OWNS[25], 0) << int(nature) << " " << cash;
        EXPECT_EQ(p.OPTSEL, 0);
      }
      // The rules are not empty for the strong ones.
      if (nature >= 4 && cash >= 100000) {
        EXPECT_GT(p.OWNS[19], 0) << int(nature) << " " << cash;
      }
      if (nature >= 3 && cash >= 100000) {
        EXPECT_GT(p.OWNS[23], 0) << int(nature) << " " << cash;
      }
      if (nature >= 3 && cash >= 5000) {
        EXPECT_GT(p.OWNS[25], 0) << int(nature) << " " << cash;
      }
      EXPECT_LE(p.CASH, cash);
    }
}

TEST_F(ShopTest, ComputersStopWhenAPassLeavesTheCashAsItWas) {
  // Everything they want is free, or nothing they want can be had: the rules would repeat
  // for ever.
  catalogue(23, 3);
  for (int k = 1; k <= 26; ++k) WEAPON[k].PRICE = 0;
  player(1, 5, 50000);
  player(2, 5, 0);
  ASSERT_TRUE(shop_ends());
  EXPECT_EQ(PLAYER[1].CASH, 50000);
  EXPECT_EQ(PLAYER[1].OWNS[25], 2);  // one free lot, then the pass changed nothing

  fresh();
  catalogue(23, 3);
  for (int k : {1, 2, 3, 4, 5, 20}) WEAPON[k].PRICE = 30000;
  player(1, 2, 20000);
  player(2, 2, 0);
  const auto before = PLAYER[1].OWNS;
  ASSERT_TRUE(shop_ends());
  EXPECT_EQ(PLAYER[1].CASH, 20000);
  EXPECT_EQ(bought(1, before), -1);
}

TEST_F(ShopTest, CountsOfLotsAndTheBottomBar) {
  catalogue(23, 3);
  WEAPON[2].PRICE = 0;   // free: no count can say how many
  WEAPON[24].PRICE = 7;  // option 1
  player(1, 0, 20000);
  PLAYER[1].NAME = "Ronja";
  keys({"Enter", "Esc"});  // one lot of weapon 1: 19800 left
  ASSERT_TRUE(shop_ends());
  EXPECT_EQ(PLAYER[1].CASH, 19800);
  // Row r's count is at (48, (r - 1) * 32 + 8) and (384, ...), in red at size 2, blanked
  // 54 x 17 before it is written.
  struct Box { int x, y; std::string text; } boxes[] = {
      {48, 8, "99"},        // 19800 div 200: the third digit of 100 is gone
      {48, 40, "-"},
      {48, 72, "22"},       // 19800 div 900
      {48, 13 * 32 + 8, "198"},
      {384, 8, "2828"},     // 19800 div 7: four digits, past the blank
      {384, 40, "9"},       // the shield, 2000
      {384, 72, "198"},
  };
  std::vector<std::vector<uint8_t>> seen;
  for (const Box& b : boxes) seen.push_back(grab(b.x, b.y, 54, 17));
  // The bottom bar: frame (0, 448)-(640, 480), the name at (15, 455), the cash ending at 631.
  const auto name = grab(15, 455, 80, 16);
  const auto amount = grab(631 - 6 * 16, 455, 6 * 16, 16);
  const uint8_t frame_top = pixel(300, 448), frame_ring = pixel(300, 452), inside = pixel(300, 474);
  const int red_right_of_amount = count_colour(632, 455, 633, 473, 4);
  for (size_t i = 0; i < std::size(boxes); ++i) {
    const auto want = boxes[i].text.size() > 3 ? text_box(boxes[i].text.substr(0, 3), 4, 54, 17)
                                               : text_box(boxes[i].text, 4, 54, 17);
    if (boxes[i].text.size() > 3) {
      // Only the blank's width is looked at: the fourth digit runs into the name.
      auto a = seen[i], b = want;
      for (int y = 0; y < 17; ++y)
        for (int x = 48; x < 54; ++x) a[y * 54 + x] = b[y * 54 + x] = 0;
      EXPECT_EQ(a, b) << boxes[i].text;
    } else {
      EXPECT_EQ(seen[i], want) << boxes[i].text;
    }
  }
  EXPECT_EQ(name, text_box("Ronja", 4, 80, 16));
  EXPECT_EQ(amount, text_box("$19800", 4, 96, 16));
  EXPECT_EQ(frame_top, 15);
  EXPECT_EQ(frame_ring, 8);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(red_right_of_amount, 0);
}

TEST_F(ShopTest, TheShopScreenAtItsPixels) {
  catalogue(15, 3);
  player(1, 0, 20000);
  std::vector<uint8_t> cursor_row, option_row, after_down;
  uint8_t middle[4] = {};
  int up_red = 0, down_red = 0;
  std::vector<uint8_t> letters;
  uint8_t page1_row2 = 0, page2_row2 = 0;
  bool pointer_while_waiting = false;
  hb.call([&] {
    cursor_row = grab(0, 0, 305, 33);
    option_row = grab(336, 0, 305, 33);
    middle[0] = pixel(309, 100), middle[1] = pixel(310, 100), middle[2] = pixel(320, 100);
    middle[3] = pixel(330, 300);
    up_red = count_colour(311, 7, 329, 33, 4);
    down_red = count_colour(311, 415, 329, 441, 4);
    letters = grab(311, 207, 16, 64);
    page1_row2 = pixel(150, 34);  // the light grey ring of row 2's frame
    pointer_while_waiting = rf::mouse_visible();
  }, true);
  keys({"PgDn"});
  hb.call([&] { page2_row2 = pixel(150, 34); }, true);  // page 2 has one row
  hb.key("Esc");
  ASSERT_TRUE(shop_ends());
  EXPECT_TRUE(pointer_while_waiting);
  EXPECT_FALSE(rf::mouse_visible());

  // The cursor over weapon row 1: the row's white, light grey and dark grey rings put by
  // exclusive-or with light blue, its thin inner outline light blue on the black inside.
  auto at = [](const std::vector<uint8_t>& v, int x, int y) { return v[y * 305 + x]; };
  EXPECT_EQ(at(cursor_row, 0, 16), 15 ^ 9);
  EXPECT_EQ(at(cursor_row, 2, 16), 7 ^ 9);
  EXPECT_EQ(at(cursor_row, 5, 16), 8 ^ 9);
  EXPECT_EQ(at(cursor_row, 6, 16), 9);
  EXPECT_EQ(at(cursor_row, 150, 6), 9);
  EXPECT_EQ(at(cursor_row, 298, 26), 9);
  EXPECT_EQ(at(cursor_row, 250, 20), 0);
  EXPECT_EQ(at(cursor_row, 304, 16), 15);  // one column past the cursor
  EXPECT_EQ(at(option_row, 0, 16), 15);
  EXPECT_EQ(at(option_row, 6, 16), 0);
  // The bar between the lists and its buttons.
  EXPECT_EQ(middle[0], 8);
  EXPECT_EQ(middle[1], 9);
  EXPECT_EQ(middle[2], 9);
  EXPECT_EQ(middle[3], 9);
  EXPECT_GT(up_red, 50);
  EXPECT_GT(down_red, 50);
  EXPECT_EQ(letters, [&] {
    std::vector<uint8_t> v;
    for (const char* l : {"D", "O", "N", "E"}) {
      auto b = text_box(l, 4, 16, 16);
      v.insert(v.end(), b.begin(), b.end());
    }
    return v;
  }());
  EXPECT_EQ(page1_row2, 7);
  EXPECT_EQ(page2_row2, 0);
}

TEST_F(ShopTest, PictureOfTheShop) {
  // The real catalogue and pictures; the picture is kept for a look at it.
  rf::set_data_dir(RF_BINARY_DIR);
  INIT_WEAPONS();
  player(1, 0, 20000);
  player(2, 3, 20000);
  PLAYER[1].NAME = "Ronja";
  hb.call([&] { EXPECT_TRUE(shot("shop")); }, true);
  keys({"Esc"});
  ASSERT_TRUE(shop_ends());
}

}  // namespace
