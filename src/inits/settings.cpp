// settings.cpp -- the settings screen before the match (tank cards, main menu, tank editor,
// summary) and the rules menu that is also opened during a game.
#include "settings.h"
#include <algorithm>
#include <cctype>
#include <string>
#include "crt.h"
#include "datafile.h"
#include "draw.h"
#include "globals.h"
#include "graph.h"
#include "images.h"
#include "lineinput.h"
#include "menus.h"
#include "mouse.h"
#include "windows.h"

namespace {

constexpr int16_t TITLE_AT = 160;    // menu titles stand between the cards while setting up
constexpr char WIND_VISITED = 25;    // SET_OPTIONS: the wind menu was opened
constexpr char MENU_LEFT = 28;       // SET_OPTIONS: the rules menu was left
constexpr int16_t MOST_GAMES = 255;  // NUMGAMES is 8-bit

void set_options(int m, std::initializer_list<std::string> texts) {
  MENUREC& M = *MENU[m];
  long k = 1;
  for (const std::string& t : texts) M.MENOP[k++] = t;
  for (; k <= 10; ++k) M.MENOP[k] = EMPTY_ENTRY;
}

void set_title(int m, const std::string& title) {
  MENU[m]->TITLE = title;
  MENU[m]->TITLEX = TITLE_AT;
  MENU[m]->TITLEY = TITLE_AT;
}

std::string games_text() { return "Number of Games : " + std::to_string(NUMGAMES); }
std::string sound_text() { return SOUND_ON ? "Sound : ON" : "Sound : OFF"; }
std::string firing_text() {
  return ALL_FIRE_AT_ONCE ? "All tanks fire at once" : "Firing is individual";
}

// A tank named after its type and number, as the quick set-ups and the editor's type menu
// name it; only 8 characters fit, so tanks 3, 4, 8 and 9 lose their numbers.
std::string typed_name(uint8_t nature, int who) {
  return (NATURENAME[nature] + " " + std::to_string(who)).substr(0, 8);
}

// A click chooses a menu option while the button is still down; the menu that opens next
// must not take that same press for a choice of its own.
int16_t menu(int16_t m) {
  const int16_t k = MENUR(m, false);
  rf::wait_for_release();
  return k;
}

// A rule that is on or off, and the texts its menu entry shows in each state.
struct Switch {
  bool& flag;
  const char* on;
  const char* off;
};

// Menus 5 and 6 each hold two switches: the entry chosen flips its switch and from then on
// names the switch's new state.
void flip_switch(int16_t m, Switch first, Switch second) {
  const int16_t k = menu(m);
  if (k != 1 && k != 2) return;
  const Switch& s = k == 1 ? first : second;
  s.flag = !s.flag;
  MENU[m]->MENOP[k] = s.flag ? s.on : s.off;
}

// The card's cash line, rewritten in place after the starting cash changes.
void rewrite_cash(int i) {
  const int16_t x = static_cast<int16_t>(BX[i] * 160 + 8),
                y = static_cast<int16_t>(BY[i] * 160 + 103);
  PUT_IMAGE(x, y, ERASER, COPYPUT);
  SETCOLOR(i <= NUMPLAYERS ? 15 : 8);
  OUTTEXTXY(x, y, " $" + std::to_string(PLAYER[i].CASH));
}

// H, C and A on the main menu: all ten tanks play, as humans, as mixed computers or as
// computers of the highest skill.
void quick_setup(char key) {
  NUMPLAYERS = 10;
  for (int i = 1; i <= 10; ++i) {
    PLAYERREC& p = PLAYER[i];
    if (key == 'H') p.NATURE = 0;
    if (key == 'C') p.NATURE = static_cast<uint8_t>((i - 1) % 5 + 1);
    if (key == 'A') p.NATURE = 5;
    if (key != 'H') p.NAME = typed_name(p.NATURE, i);
    DISPLAY(static_cast<uint8_t>(i));
  }
}

void players_menu() {
  const int16_t k = menu(1);
  if (k == 1) {
    if (NUMPLAYERS > 2) {
      --NUMPLAYERS;
      DISPLAY(static_cast<uint8_t>(NUMPLAYERS + 1));
    } else {
      BEEP();
    }
  } else if (k == 2) {
    if (NUMPLAYERS < 10) {
      ++NUMPLAYERS;
      DISPLAY(NUMPLAYERS);
    } else {
      BEEP();
    }
  }
}

void economy_menu() {
  const int16_t k = menu(3);
  if (k <= 0) return;
  for (int i = 1; i <= 10; ++i) {
    PLAYER[i].CASH = (k - 1) * 5000;
    rewrite_cash(i);
  }
  SETCOLOR(15);
}

// The main menu was left by a key or a click: Escape begins, a digit (0 for tank 10) or a
// click on a card opens that tank's editor.
void main_menu_key(int16_t& choice) {
  if (RETURNCODE == 27) {
    choice = 5;
    return;
  }
  if (RETURNCODE == '0') RETURNCODE = ':';
  if (RETURNCODE == 2) {
    for (int i = 1; i <= 10; ++i) {
      const int c = BX[i] * 20, r = BY[i] * 20;
      if (MOUSEINWINDOW(static_cast<uint8_t>(c + 1), static_cast<uint8_t>(r + 1),
                        static_cast<uint8_t>(c + 20), static_cast<uint8_t>(r + 20)))
        RETURNCODE = static_cast<char>(48 + i);
    }
  }
  if (RETURNCODE >= 49 && RETURNCODE <= 58) EDIT(static_cast<uint8_t>(RETURNCODE - 48));
}

// One line of the summary; empty when the setting holds a value it has no word for.
template <size_t N>
std::string pick(const char* const (&words)[N], int v) {
  return v >= 1 && v <= static_cast<int>(N) ? words[v - 1] : "";
}

void summary() {
  static const char* const wind[] = {"OFF", "ON", "Random"};
  static const char* const walls[] = {"None", "Bounce", "Wrap"};
  static const char* const terrain[] = {"Flat", "Bumpy", "Rocky", "Hellish"};
  const std::string w = pick(wind, WIND), l = pick(walls, WALLS), t = pick(terrain, TERRAIN);
  const std::string lines[] = {
      "Number of players : " + std::to_string(NUMPLAYERS),
      "Number of games   : " + std::to_string(NUMGAMES),
      std::string("Sound             : ") + (SOUND_ON ? "ON" : "OFF"),
      w.empty() ? "" : "Wind              : " + w,
      l.empty() ? "" : "Walls             : " + l,
      t.empty() ? "" : "Terrain           : " + t,
      firing_text(),
      E_GROUND ? "Explosions destroy ground" : "Explosions do not destroy ground",
      E_TANKS ? "Explosions destroy tanks" : "Explosions do not destroy tanks",
      CANMOVE ? "Tanks can move" : "Tanks can not move",
      SELFDESTRUCT ? "Tanks can self-destruct" : "Tanks can not self-destruct",
  };
  for (const std::string& s : lines)
    if (!s.empty()) WRITELN2(s, 15);
}

}  // namespace

void INIT_MENU_DATA() {
  for (int m = 0; m <= 9; ++m) MENU[m]->MENUCHARSIZE = 2;
  set_options(0,
              {"   Players...   ", "   Terrain...", "   Economy...", "   Options...", "   BEGIN "});
  set_title(1, "Players:");
  set_options(1, {"Remove a player", "Add a player"});
  set_title(2, "Terrain:");
  set_options(2, {"Flat", "Bumpy", "Rocky", "Hellish"});
  set_title(3, "Economy:");
  set_options(3, {"Start at $0", "Start at $5,000", "Start at $10,000", "Start at $15,000",
                  "Start at $20,000"});
  set_title(4, "Options:");
  set_options(4, {"Explosions...", "Tanks...", "Wind...", "Walls...", games_text(), sound_text(),
                  firing_text()});
  // These two start as the rules start; SET_OPTIONS rewrites them as they toggle.
  set_title(5, "Explosions:");
  set_options(5, {"Destroy the ground", "Destroy tanks"});
  set_title(6, "Tanks:");
  set_options(6, {"Can move", "Can self-Destruct"});
  set_title(7, "Wind:");
  set_options(7, {"OFF", "ON", "Random"});
  set_title(8, "Walls:");
  set_options(8, {"None", "Bounce", "Wrap-around"});
  set_title(9, "Type:");
  set_options(9, {NATURENAME[0], NATURENAME[1], NATURENAME[2], NATURENAME[3], NATURENAME[4],
                  NATURENAME[5]});
}

void DISPLAY(uint8_t WHO) {
  const int16_t x0 = static_cast<int16_t>(BX[WHO] * 160), y0 = static_cast<int16_t>(BY[WHO] * 160);
  FRAMEPORT(x0, y0, static_cast<int16_t>(x0 + 144), static_cast<int16_t>(y0 + 144));
  LNY = 0;
  const bool active = WHO <= NUMPLAYERS;
  const int16_t value = active ? 15 : 8, label = 4;
  const PLAYERREC& p = PLAYER[WHO];
  WRITELN2("Tank #" + std::to_string(WHO), label);
  WRITELN2("NAME:", label);
  WRITELN2(" " + p.NAME, value);
  WRITELN2("TYPE:", label);
  WRITELN2(" " + NATURENAME[p.NATURE], value);
  WRITELN2("CASH:", label);
  WRITELN2(" $" + std::to_string(p.CASH), value);
  WRITELN2("STATE:", label);
  WRITELN2(active ? " Active" : " Inactive", value);
}

bool SETTINGS() {
  SHOWMOUSE();
  int16_t choice;
  do {
    RETURNCODE = 1;
    choice = menu(0);
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(RETURNCODE)));
    if (key == 'H' || key == 'C' || key == 'A') quick_setup(key);
    switch (choice) {
      case 1: players_menu(); break;
      case 2: {
        const int16_t k = menu(2);
        if (k != 0) TERRAIN = static_cast<uint8_t>(k);
        break;
      }
      case 3: economy_menu(); break;
      case 4: SET_OPTIONS(); break;
      case 0: main_menu_key(choice); break;
      default: break;
    }
  } while (choice < 5);

  SETTEXTSTYLE(0, 0, 1);
  WINOP(172, 252, 452, 340);
  summary();
  const bool answer = SURE();  // waits for its click's release itself
  HIDEMOUSE();
  SETTEXTSTYLE(0, 0, 2);
  WINCL();
  return answer;
}

void EDIT(uint8_t WHO) {
  SETCOLOR(15);
  MENUREC& M = *MENU[10];
  M.MENUCHARSIZE = 2;
  M.MENOP[4] = "DONE";
  M.MENOP[5] = EMPTY_ENTRY;
  M.TITLE = " TANK #" + std::to_string(WHO) + (WHO <= NUMPLAYERS ? "    Active " : "  Inactive ");
  M.TITLEX = TITLE_AT;
  M.TITLEY = TITLE_AT;
  PLAYERREC& p = PLAYER[WHO];
  for (bool done = false; !done;) {
    M.MENOP[1] = "Name: " + p.NAME;
    M.MENOP[2] = "Cash: $" + std::to_string(p.CASH);
    M.MENOP[3] = "Type: " + NATURENAME[p.NATURE];
    switch (menu(10)) {
      case 1: {
        WINOP(192, 232, 448, 248);
        WRITELN2("Name: ", 15);
        // Nine characters may be typed; a name holds eight.
        const std::string s = GRAPHREADLN(6, 0, 9);
        if (!s.empty()) p.NAME = s.substr(0, 8);
        WINCL();
        break;
      }
      case 2: {
        WINOP(224, 232, 416, 248);
        WRITELN2("Cash: ", 15);
        // Five characters: at most 99,999 or -9,999, well inside the cash's range.
        const std::string s = GRAPHREADLN(6, 0, 5);
        if (!s.empty()) p.CASH = static_cast<int32_t>(rf::number_line_value(s));
        WINCL();
        break;
      }
      case 3: {
        const int16_t k = menu(9);
        if (k > 0) {
          p.NATURE = static_cast<uint8_t>(k - 1);
          p.NAME = typed_name(p.NATURE, WHO);
        }
        break;
      }
      default: done = true; break;
    }
  }
  DISPLAY(WHO);
}

void SET_OPTIONS() {
  const int16_t choice = menu(4);
  char code = RETURNCODE;
  if (code == 27) code = MENU_LEFT;
  MENUREC& options = *MENU[4];
  switch (choice) {
    case 1:
      flip_switch(5, {E_GROUND, "Destroy the ground", "Do not destroy the ground"},
                  {E_TANKS, "Destroy tanks", "Do not destroy tanks"});
      break;
    case 2:
      flip_switch(6, {CANMOVE, "Can move", "Can not move"},
                  {SELFDESTRUCT, "Can self-destruct", "Can not self-destruct"});
      break;
    case 3: {
      const int16_t k = menu(7);
      if (k != 0) WIND = static_cast<uint8_t>(k);
      code = WIND_VISITED;  // even when left with Escape: the caller renews the wind
      break;
    }
    case 4: {
      const int16_t k = menu(8);
      if (k != 0) WALLS = static_cast<uint8_t>(k);
      break;
    }
    case 5: {
      WINOP(152, 232, 488, 248);
      SETCOLOR(15);
      WRITELN2("Number of games : ", 15);
      // Three digits allow 999, more than the 8-bit count holds: the most it holds is kept.
      const int64_t n = rf::number_line_value(GRAPHREADLN(18, 0, 3));
      NUMGAMES = static_cast<uint8_t>(std::clamp<int64_t>(n, 0, MOST_GAMES));
      options.MENOP[5] = games_text();
      WINCL();
      break;
    }
    case 6:
      SOUND_ON = !SOUND_ON;
      options.MENOP[6] = sound_text();
      break;
    case 7:
      ALL_FIRE_AT_ONCE = !ALL_FIRE_AT_ONCE;
      options.MENOP[7] = firing_text();
      break;
    case 8: code = MENU_LEFT; break;  // "DONE", offered during a game
    default: break;
  }
  RETURNCODE = code;
}
