// menus.h -- pop-up menus with a highlight bar, chosen by arrows, letters or the mouse.
#pragma once
#include <cstdint>
#include <string>
#include "bounded.h"

constexpr int16_t NUMMENUS = 15;
constexpr int16_t CENTER_AT_X = -1, CENTER_AT_Y = -1;
extern const std::string EMPTY_ENTRY;  // ends a menu's option list

struct MENUREC {
  rf::Bounded<std::string, 1, 10> MENOP;
  int16_t MENX, MENY, TITLEX, TITLEY;
  uint8_t MENUCHARSIZE;
  int16_t LASTWHERE;
  std::string TITLE;
};
using MENUPTR = MENUREC*;
using MENURECO = rf::Bounded<MENUPTR, 0, NUMMENUS>;

extern MENURECO MENU;
extern char RETURNCODE;  // the key that ended the last menu

void INIT_MENUS();
int16_t MENUR(int16_t MENNUM, bool MOUSE);
void CLEAR_MENUS();

namespace rf {
// Back to the toolkit's start: no window open (their backgrounds freed), LNY 0, RETURNCODE 0.
// Test fixtures call it between cases; the menu records are left as they are.
void reset_toolkit();
}  // namespace rf
