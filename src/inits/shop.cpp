// shop.cpp -- the shop between games: the shop screen on which human players buy weapons and
// options lot by lot, and the fixed rules by which computer players spend their cash.
#include "shop.h"
#include <cstdint>
#include <string>
#include "crt.h"
#include "draw.h"
#include "field.h"
#include "graph.h"
#include "images.h"
#include "mouse.h"
#include "session.h"
#include "weapons.h"

namespace {

constexpr int ROWS = 14;          // list rows a page
constexpr int16_t ROW_H = 32;     // a row's frame is 33 pixels tall; the next one shares its edge
constexpr int16_t OPTION_X = 336; // left edge of the option list
constexpr int16_t WEAPON_COUNT_X = 48, OPTION_COUNT_X = 384;

// Commands of a mouse click, in the range of the extended key codes.
constexpr char CLICK_WEAPON = static_cast<char>(175), CLICK_OPTION = static_cast<char>(177);
constexpr char ESCAPE = 27, ENTER = 13, SPACE = 32;

IMAGEPTR CURSOR = nullptr;  // the highlight ring, made for one call of BUY

// Frees the ring however BUY is left, a quit in the middle of shopping included.
struct CursorOwner {
  ~CursorOwner() {
    DISPOSEIMAGE(CURSOR);
    CURSOR = nullptr;
  }
};

int weapon_total() { return W_LAST(); }

// The catalogue index of list row `row` on `page` of the weapon (column 1) or option list, or
// 0 when that row shows nothing.
int entry_at(uint8_t column, uint8_t page, int row) {
  const int k = (page - 1) * ROWS + row;
  if (column == 1) return k >= 1 && k <= weapon_total() ? k : 0;
  if (column == 2) return k >= 1 && k <= NUMOPTIONS ? weapon_total() + k : 0;
  return 0;
}

// One lot of the entry, if the player's cash covers it. A stock that the lot would carry past
// what a count can hold is refused the same way, so a count never turns negative.
bool buy_lot(PLAYERREC& p, const WEAPONREC& WEAPSTOR) {
  if (static_cast<int32_t>(WEAPSTOR.PRICE) > p.CASH) return false;
  const int32_t owned = p.OWNS[WEAPSTOR.ICH] + static_cast<int32_t>(WEAPSTOR.QUANT);
  if (owned > INT16_MAX) return false;
  p.OWNS[WEAPSTOR.ICH] = static_cast<int16_t>(owned);
  p.CASH -= WEAPSTOR.PRICE;
  return true;
}

// How many lots the cash pays for, as the list shows it. A free entry has no limit, which a
// count cannot say: it shows a dash.
std::string lots_text(int32_t cash, int16_t price) {
  if (price == 0) return "-";
  return std::to_string(static_cast<int64_t>(cash) / price);
}

void counts_column(int16_t x, uint8_t column, uint8_t page) {
  for (int r = 1; r <= ROWS; ++r) {
    const int k = entry_at(column, page, r);
    if (k == 0) continue;
    const int16_t y = static_cast<int16_t>((r - 1) * ROW_H + 8);
    PUT_IMAGE(x, y, ERASER, COPYPUT);
    OUTTEXTXY(x, y, lots_text(PLAYER[WHO].CASH, WEAPON[k].PRICE));
  }
}

void draw_list(int16_t x, uint8_t column, uint8_t page) {
  FRAMEPORT(x, 0, static_cast<int16_t>(x + 288), 432);
  for (int r = 1; r <= ROWS; ++r) {
    const int k = entry_at(column, page, r);
    if (k == 0) continue;
    const int16_t y = static_cast<int16_t>((r - 1) * ROW_H);
    FRAMEPORT(x, y, static_cast<int16_t>(x + 288), static_cast<int16_t>(y + 16));
    SETUP(WEAPON[k]);
  }
  SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
}

// The screen every human player shops on: lists are drawn per player, the rest once.
void build_shop_screen() {
  SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
  DISPOSEIMAGE(ERASER);
  ERASER = GET_IMAGE(0, 0, 53, 16);  // wide enough for a three-digit count

  // A light-blue ring six pixels wide round a black middle: put by exclusive-or over a row it
  // recolours the row's frame and leaves the row's contents alone.
  SETFILLSTYLE(SOLIDFILL, 9);
  SETCOLOR(9);
  BAR3D(0, 0, 304, 32, 1, true);
  SETFILLSTYLE(SOLIDFILL, 0);
  BAR3D(6, 6, 298, 26, 1, true);
  CURSOR = GET_IMAGE(0, 0, 303, 32);
  PUT_IMAGE(0, 0, CURSOR, XORPUT);
  SETCOLOR(15);

  // The bar between the lists, light blue up to its dark grey ring.
  FRAMEPORT(304, 0, 320, 432);
  SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
  SETFILLSTYLE(SOLIDFILL, 9);
  FLOODFILL(310, 6, 8);
  ARROW(304, 0, 3);
  ARROW(304, 408, 7);
  FRAMEPORT(304, 200, 320, 264);
  SETTEXTSTYLE(0, 0, 2);
  SETCOLOR(4);
  OUTTEXTXY(0, 0, "D");
  OUTTEXTXY(0, 16, "O");
  OUTTEXTXY(0, 32, "N");
  OUTTEXTXY(0, 48, "E");
  SETCOLOR(15);
  SETTEXTSTYLE(0, 0, 1);
  SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
}

// Brings row PY back to the list's last entry when it lies past it (row 1 of an empty list).
void clamp_to(uint8_t& PY, uint8_t page, int total) {
  const int here = (page - 1) * ROWS;
  if (here + PY > total) PY = static_cast<uint8_t>(total - here < 1 ? 1 : total - here);
}

// After a step down: PY back to the list's last entry, or onto the next page when it lies
// past the page's last row and the list goes on.
void down_in(uint8_t& PY, uint8_t& page, int total, void (*show)(), uint8_t which) {
  clamp_to(PY, page, total);
  if (PY > ROWS) {
    ++page;
    show();
    SHOW_PRICES(which);
    PY = 1;
  }
}

// After a step up past row 1: row 14 of the previous page, or row 1 on the first.
void up_in(uint8_t& PY, uint8_t& page, void (*show)(), uint8_t which) {
  if (page > 1) {
    --page;
    show();
    SHOW_PRICES(which);
    PY = ROWS;
  } else {
    PY = 1;
  }
}

void shop_human() {
  PLAYERREC& p = PLAYER[WHO];
  const int W = weapon_total();
  WEAPON_PAGE = 1;
  OPTION_PAGE = 1;
  SHOW_WEAPONS();
  SHOW_OPTIONS();
  uint8_t PX = 1, PY = 1;
  SHOW_PRICES(1);

  for (;;) {
    const int16_t cx = static_cast<int16_t>((PX - 1) * OPTION_X);
    const int16_t cy = static_cast<int16_t>((PY - 1) * ROW_H);
    PUT_IMAGE(cx, cy, CURSOR, XORPUT);
    SHOWMOUSE();
    while (!KEYPRESSED() && !MOUSEPRESSED()) {
    }

    // The command is read while the cursor and the pointer are still up: with a button held
    // the loop comes straight back here, and the screen must not be shown without them.
    char CHAR1 = 0, CHAR2 = 0;
    const uint8_t was_x = PX, was_y = PY;
    uint16_t W_ = 0;
    uint8_t A = 0, B = 0;
    if (MOUSEBUTTONPRESSED(1, W_, A, B)) {
      const uint8_t col = MOUSEWHEREX(), row = MOUSEWHEREY();
      auto in = [&](int c1, int r1, int c2, int r2) {
        return col >= c1 && col <= c2 && row >= r1 && row <= r2;
      };
      const uint8_t row_py = static_cast<uint8_t>((row - 1) / 4 + 1);
      if (in(39, 1, 42, 5)) {
        CHAR2 = rf::SC_UP, PY = 1, PX = 0;
      } else if (in(39, 52, 42, 56)) {
        CHAR2 = rf::SC_DOWN, PY = 16, PX = 0;
      } else if (in(39, 26, 42, 35)) {
        CHAR1 = ESCAPE;
      } else if (in(1, 1, 38, 56)) {
        CHAR2 = CLICK_WEAPON, PY = row_py;
      } else if (in(43, 1, 80, 56)) {
        CHAR2 = CLICK_OPTION, PY = row_py;
      }
    }
    if (KEYPRESSED()) {
      // A key replaces the click whole: a page click it overrides must not leave the cursor
      // on no column or off the list.
      PX = was_x, PY = was_y, CHAR2 = 0;
      CHAR1 = READKEY();
      if (CHAR1 == 0) CHAR2 = READKEY();
    }
    HIDEMOUSE();
    PUT_IMAGE(cx, cy, CURSOR, XORPUT);

    if (CHAR1 == ESCAPE) {
      CHAR1 = SPACE;
      PX = 0;
    } else if (CHAR1 == ENTER) {
      CHAR1 = SPACE;
    } else if (CHAR1 == 0 && (CHAR2 == rf::SC_DOWN || CHAR2 == rf::SC_PGDN)) {
      PY = static_cast<uint8_t>(PY + 1);
      if (CHAR2 == rf::SC_PGDN) PY = ROWS + 1;
      if (PX == 0 || PX == 1) down_in(PY, WEAPON_PAGE, W, SHOW_WEAPONS, 0);
      if (PX == 0 || PX == 2) down_in(PY, OPTION_PAGE, NUMOPTIONS, SHOW_OPTIONS, 2);
      if (PX == 0) PX = 1;
    } else if (CHAR1 == 0 && (CHAR2 == rf::SC_UP || CHAR2 == rf::SC_PGUP)) {
      PY = static_cast<uint8_t>(PY - 1);
      if (CHAR2 == rf::SC_PGUP) PY = 0;
      if (PY == 0) {
        // The page-up button steps both lists back; the option list then has the last word
        // on the row.
        if (PX == 0 || PX == 1) up_in(PY, WEAPON_PAGE, SHOW_WEAPONS, 0);
        if (PX == 0 || PX == 2) up_in(PY, OPTION_PAGE, SHOW_OPTIONS, 2);
      }
      if (PX == 0) PX = 1;
    } else if (CHAR1 == 0 && (CHAR2 == rf::SC_LEFT || CHAR2 == CLICK_WEAPON)) {
      PX = 1;
      clamp_to(PY, WEAPON_PAGE, W);
      if (CHAR2 == CLICK_WEAPON) CHAR1 = SPACE;  // a click buys at once
    } else if (CHAR1 == 0 && (CHAR2 == rf::SC_RIGHT || CHAR2 == CLICK_OPTION)) {
      PX = 2;
      clamp_to(PY, OPTION_PAGE, NUMOPTIONS);
      if (CHAR2 == CLICK_OPTION) CHAR1 = SPACE;
    }

    if (CHAR1 != SPACE) continue;

    if (PX > 0) {
      const int k = entry_at(PX, PX == 1 ? WEAPON_PAGE : OPTION_PAGE, PY);
      if (k != 0) {
        const WEAPONREC WEAPSTOR = WEAPON[k];
        if (buy_lot(p, WEAPSTOR)) SHOW_PRICES(1);
      }
    }
    if (PX == 0 || p.CASH == 0) break;
  }
}

bool exists(int k) { return k >= 0 && k <= NUMWEAPONS; }

bool affordable(const PLAYERREC& p, int k) {
  return exists(k) && static_cast<int32_t>(WEAPON[k].PRICE) <= p.CASH;
}

// Computer players buy by their skill: cheap shells first, then the heavy shot, and from
// Standard up the bouncing shower and the shield, from Hotshot the straight shot. Each rule
// that applies overrides the ones before it.
void shop_computer() {
  PLAYERREC& p = PLAYER[WHO];
  const int32_t STARTCASH = p.CASH;
  const int shield = OPT_SHIELD();
  for (;;) {
    const int32_t before = p.CASH;
    int choice = 0;
    for (int i = BLAST_1; i <= BLAST_5; ++i)
      if (affordable(p, i) && p.OWNS[i] < 10) choice = i;
    if (affordable(p, BURST_OF_BLASTS) && p.OWNS[BURST_OF_BLASTS] < 5) choice = BURST_OF_BLASTS;
    if (affordable(p, BURST_OF_BOUNCES) && p.NATURE >= 3 && p.OWNS[BURST_OF_BOUNCES] < 10)
      choice = BURST_OF_BOUNCES;
    if (affordable(p, STRAIGHT_SHOT) && p.NATURE >= 4 && p.OWNS[STRAIGHT_SHOT] < 10)
      choice = STRAIGHT_SHOT;
    if (NUMOPTIONS >= 2 && affordable(p, shield) && p.NATURE >= 3 && p.OWNS[shield] < 10) {
      choice = shield;
      p.OPTSEL = static_cast<uint8_t>(shield);
    }
    if (affordable(p, choice)) buy_lot(p, WEAPON[choice]);
    if (p.CASH < 1000 || p.CASH < STARTCASH / 2) break;
    // A pass that buys nothing, or buys something free, would repeat for ever.
    if (p.CASH >= before) break;
  }
}

}  // namespace

void SETUP(WEAPONREC WHAT) {
  PUT_IMAGE(4, 0, WHAT.ICON, COPYPUT);
  SETCOLOR(15);
  OUTTEXTXY(96, 0, WHAT.IDENT);
  OUTTEXTXY(96, 8, std::to_string(WHAT.QUANT) + " for $" + std::to_string(WHAT.PRICE));
}

void SHOW_WEAPONS() { draw_list(0, 1, WEAPON_PAGE); }

void SHOW_OPTIONS() { draw_list(OPTION_X, 2, OPTION_PAGE); }

void SHOW_PRICES(uint8_t WHAT) {
  SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
  SETTEXTSTYLE(0, 0, 2);
  SETCOLOR(4);
  if (WHAT == 0 || WHAT == 1) counts_column(WEAPON_COUNT_X, 1, WEAPON_PAGE);
  if (WHAT == 1 || WHAT == 2) counts_column(OPTION_COUNT_X, 2, OPTION_PAGE);
  if (WHAT == 1) {
    FRAMEPORT(0, 448, 624, 464);
    SETCOLOR(4);
    OUTTEXTXY(8, 0, PLAYER[WHO].NAME);
    const std::string cash = std::to_string(PLAYER[WHO].CASH);
    OUTTEXTXY(static_cast<int16_t>(608 - 16 * static_cast<int>(cash.size())), 0, "$" + cash);
    SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
  }
  SETCOLOR(15);
  SETTEXTSTYLE(0, 0, 1);
}

void BUY() {
  CLEARDEVICE();
  bool any_cash = false, HUMAN = false;
  for (int i = 1; i <= NUMPLAYERS; ++i) {
    if (PLAYER[i].CASH > 0) any_cash = true;
    if (PLAYER[i].NATURE == 0) HUMAN = true;
  }
  if (!any_cash) return;

  CursorOwner owner;
  if (HUMAN) build_shop_screen();
  for (WHO = 1; WHO <= NUMPLAYERS; ++WHO) {
    if (PLAYER[WHO].NATURE != 0)
      shop_computer();
    else if (PLAYER[WHO].CASH > 0) {
      rf::input_for_tank(WHO);  // each human shops for itself, wherever its player sits
      shop_human();
      rf::input_for_host();
    }
  }
  WHO = NUMPLAYERS;
  if (HUMAN) SETTEXTSTYLE(0, 0, 2);
}
