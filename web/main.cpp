// main.cpp -- the game in the browser page: its data files fetched from beside the page, then
// the whole game, settings screen to closing line, on the page's canvas, with its tapes.
#include <sys/stat.h>
#include <string>
#include "dos.h"
#include "match.h"
#include "archive.h"
#include "reset.h"
#include "web_backend.h"
#include "web_tape.h"

int main() {
  const std::string dir = "/data";
  ::mkdir(dir.c_str(), 0755);
  // A file that cannot be fetched is left to the game's own message, as a missing one is.
  for (const char* name : {"data.dat", "pix.dat", "intro.dat"}) rf::fetch_file(name, dir + "/" + name);
  rf::set_data_dir(dir);
  rf::set_stop_hook([](int, const std::string& message) { rf::stop_on_page(message); });
  return rf::run_web_game(rf::game_main, rf::reset_all);
}
