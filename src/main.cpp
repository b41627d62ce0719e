// main.cpp -- the ridgefire executable: the whole game, settings screen to closing line, in
// its SDL window.
#include "datadir.h"
#include "dos.h"
#include "match.h"
#include "sdl_backend.h"

int main() {
  // Started from a desktop menu the current directory is anywhere: the data files are
  // then looked for where the game was built or installed.
  rf::set_data_dir(rf::find_data_dir());
  return rf::run_with_sdl(rf::game_main);
}
