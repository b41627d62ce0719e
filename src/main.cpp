// main.cpp -- the ridgefire executable: the whole game, settings screen to closing line, in
// its SDL window.
#include "command_line.h"
#include "datadir.h"
#include "dos.h"
#include "match.h"
#include "sdl_backend.h"

namespace {
const rf::ProgramOptions OPTIONS{
    "ridgefire",
    "usage: ridgefire [-h | --help] [-V | --version]\n"
    "Plays RIDGEFIRE, the turn-based tank artillery game for two to ten tanks, in a window.\n"
    "It reads data.dat, pix.dat and intro.dat from the current directory when data.dat is\n"
    "there, and otherwise from its data directory; see ridgefire(6).\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n",
    {}, {}};
}  // namespace

int main(int argc, char** argv) {
  if (const int code = rf::check_command_line(argc, argv, OPTIONS); code >= 0) return code;
  // Started from a desktop menu the current directory is anywhere: the data files are
  // then looked for where the game was built or installed.
  rf::set_data_dir(rf::find_data_dir());
  return rf::run_with_sdl(rf::game_main);
}
