// init.cpp -- start-up: the graphics screen, the shared pictures, the catalogue and pictures
// from the data files, the starting values of the settings and tanks, the settings screens.
#include "init.h"
#include <istream>
#include "archive.h"
#include "crt.h"
#include "data_reader.h"
#include "datadir.h"
#include "datafile.h"
#include "dos.h"
#include "draw.h"
#include "globals.h"
#include "graph.h"
#include "menus.h"
#include "settings.h"

void INIT() {
  RANDOMIZE();
  CHECKBREAK = false;
  INIT_GRAPH();
  ERASER = GET_IMAGE(0, 0, 144, 16);
  // The turn marker is drawn once and captured; putting it back by exclusive-or clears it.
  SQUARE(0, 0, 15, 15);
  BOITE = GET_IMAGE(0, 0, 15, 15);
  PUT_IMAGE(0, 0, BOITE, XORPUT);
  OUTTEXTXY(0, 0, "Initialising data...");
  INIT_MENUS();
  INIT_WEAPONS();
  SETTEXTSTYLE(0, 0, 2);
  SETCOLOR(15);

  NUMPLAYERS = 2;
  NUMGAMES = 5;
  MODE = 1;
  COMPASS_INITED = false;
  TERRAIN = 1;
  SOUND_ON = false;
  E_GROUND = true;
  E_TANKS = true;
  CANMOVE = true;
  SELFDESTRUCT = true;
  ALL_FIRE_AT_ONCE = false;
  WIND = 1;
  CHEATING = 0;
  WALLS = 1;
  GAME = 0;

  INIT_PLAYERS();
  INIT_MENU_DATA();
  INIT_SETTINGS();
  while (!SETTINGS()) {
  }
  // During a game the Options menu also offers a way back to play, and the menus' titles
  // move to the top of the screen, above the field instead of between the tank cards.
  MENU[4]->MENOP[8] = "DONE";
  for (int i = 1; i <= 9; ++i) MENU[i]->TITLEY = 0;
  SETNUMLOCK(true);
}

void INIT_WEAPONS() {
  const std::string name = "data.dat";
  // Without its catalogue the game cannot start: a missing file and one that cannot be read
  // both end it with the run-time's "file not found", 2.
  if (!FILE_EXISTS(name))
    rf::stop_program(rf::EXIT_FILE_NOT_FOUND,
                     name + ": not found in " + rf::data_dir_places_text());
  rf::DataReader file(rf::data_path(name));
  if (!file.fault().empty()) rf::stop_program(rf::EXIT_FILE_NOT_FOUND, name + ": " + file.fault());
  std::istream in(&file);
  rf::DataFile data;
  const auto fault = rf::read_data_file(in, data);
  if (in.bad()) rf::stop_program(rf::EXIT_FILE_NOT_FOUND, name + ": cannot be read");
  // Refused before anything is stored, so a bad file never writes past the catalogue.
  if (fault)
    rf::stop_program(rf::EXIT_RANGE_FAULT,
                     name + " line " + std::to_string(fault->line) + ": " + fault->what);

  NAMESTRING = data.title;
  NUMOPTIONS = data.options;
  NUMWEAPONS = static_cast<uint8_t>(data.weapons + data.options);
  for (int i = 0; i <= NUMWEAPONS; ++i) {
    WEAPON[i].IDENT = data.entries[i].name;
    WEAPON[i].PRICE = data.entries[i].price;
    WEAPON[i].QUANT = data.entries[i].quant;
    WEAPON[i].ICH = static_cast<uint8_t>(i);
  }
  for (int i = 0; i <= NUMWEAPONS; ++i) {
    DISPOSEIMAGE(WEAPON[i].ICON);
    WEAPON[i].ICON = RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(i));
  }
  for (int k = NUMWEAPONS + 1; k <= NUMWEAPONS + 10; ++k) {
    DISPOSEIMAGE(PLAYER[k - NUMWEAPONS].PICT);
    PLAYER[k - NUMWEAPONS].PICT = RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(k));
  }
  DISPOSEIMAGE(TANKBLANK);
  TANKBLANK = RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(NUMWEAPONS + 17));
}

void INIT_PLAYERS() {
  NATURENAME = {{"Human", "Moron", "Myopic", "Standard", "Hotshot", "Ace"}};
  // Four cards a row; tank 6 jumps to the right end of the middle row, leaving its middle
  // for the title picture.
  int c = -1, r = 0;
  for (int i = 1; i <= 10; ++i) {
    ++c;
    if (c == 4) c = 0, ++r;
    if (i == 6) c = 3;
    BX[i] = static_cast<uint8_t>(c);
    BY[i] = static_cast<uint8_t>(r);
  }
  for (int i = 1; i <= 10; ++i) {
    PLAYERREC& p = PLAYER[i];
    p.SEL = 1;
    p.OPTSEL = 0;
    p.OWNS = {};
    p.OWNS[0] = 1;
    p.OWNS[1] = 100;
    p.WINS = 0;
    p.CASH = 0;
    p.NATURE = 0;
    p.SCORE = 0;
    p.NAME = "Tank " + std::to_string(i);
    // The first drawing of a tank frees the patch it saved before; give it one to free.
    DISPOSEIMAGE(p.SITTINGON);
    p.SITTINGON = GET_IMAGE(0, 0, 1, 1);
  }
}

void INIT_SETTINGS() {
  CLEARDEVICE();
  for (uint8_t i = 1; i <= 10; ++i) DISPLAY(i);
  SETFILLSTYLE(SOLIDFILL, 15);
  SETVIEWPORT(0, 0, GETMAXX(), GETMAXY(), true);
  IMAGEPTR title = RETRIEVE_IMAGE("intro.dat");
  PUT_IMAGE(160, 160, title, COPYPUT);
  DISPOSEIMAGE(title);
}
