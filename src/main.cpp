// main.cpp -- the ridgefire executable: the whole game, settings screen to closing line, in
// its SDL window.
#include "command_line.h"
#include "datadir.h"
#include "dos.h"
#include "match.h"
#include "sdl_tape.h"

namespace {
const rf::ProgramOptions OPTIONS{
    "ridgefire",
    "usage: ridgefire [--resume [TAPE]] [--record TAPE]\n"
    "       ridgefire --replay [TAPE]\n"
    "       ridgefire -h | --help | -V | --version\n"
    "Plays RIDGEFIRE, the turn-based tank artillery game for two to ten tanks, in a window.\n"
    "It reads data.dat, pix.dat and intro.dat from the current directory when data.dat is\n"
    "there, and otherwise from its data directory. Every match is recorded on a tape in\n"
    "$XDG_STATE_HOME/ridgefire (default ~/.local/state/ridgefire); see ridgefire(6).\n"
    "  --replay [TAPE]  show a recorded match at its pace (default: the newest finished\n"
    "                   one); F12 fast-forwards\n"
    "  --resume [TAPE]  go on with a match whose window was closed (default: the last one,\n"
    "                   current.rftape), recording on to its tape\n"
    "  --record TAPE    write the match's tape to TAPE as well\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n",
    {"--record"}, {"--replay", "--resume"}, true};
}  // namespace

int main(int argc, char** argv) {
  if (const int code = rf::check_command_line(argc, argv, OPTIONS); code >= 0) return code;
  rf::WindowTapes tapes;
  if (!rf::window_tape_options(argc, argv, OPTIONS.usage, tapes)) return 2;
  // Started from a desktop menu the current directory is anywhere: the data files are
  // then looked for where the game was built or installed.
  rf::set_data_dir(rf::find_data_dir());
  return rf::run_window(rf::game_main, tapes);
}
