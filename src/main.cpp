// main.cpp -- the ridgefire executable: the whole game, settings screen to closing line, in
// its SDL window.
#include <cstdio>
#include <string>
#include <vector>
#include "command_line.h"
#include "datadir.h"
#include "dos.h"
#include "match.h"
#include "reset.h"
#include "sdl_tape.h"
#include "seat.h"
#include "share.h"

namespace {
// Sorts the command line into one of three ways to run: print a share link without a window, play
// or replay alone, or take a seat in a network match. Each stage in main returns a code of 0 or
// more when the program should end with it, and a negative one to go on, so the stages must keep
// their order. The seat's options are picked out first and what remains goes to the tape options;
// only when both agree is a seat opened and the window run. A network match differs there in
// running seat_game, which wraps the same game_main in opening and closing steps.
const rf::ProgramOptions OPTIONS{
    "ridgefire",
    "usage: ridgefire [--resume [TAPE]] [--record TAPE]\n"
    "       ridgefire --replay [TAPE] [--at G.T]\n"
    "       ridgefire --share TAPE [--at G.T] [--site URL]\n"
    "       ridgefire --host [PORT] [--code CODE] [--tank N]... [--record TAPE]\n"
    "       ridgefire --join HOST[:PORT] --code CODE [--tank N]...\n"
    "       ridgefire --host --lobby HOST[:PORT]\n"
    "       ridgefire --join CODE --lobby HOST[:PORT] [--tank N]... [--route R]\n"
    "       ridgefire -h | --help | -V | --version\n"
    "Plays RIDGEFIRE, the turn-based tank artillery game for two to ten tanks, in a window.\n"
    "It reads data.dat, pix.dat and intro.dat from the current directory when data.dat is\n"
    "there, and otherwise from its data directory. Every match is recorded on a tape in\n"
    "$XDG_STATE_HOME/ridgefire (default ~/.local/state/ridgefire); see ridgefire(6).\n"
    "  --replay [TAPE]  show a recorded match at its pace (default: the newest finished\n"
    "                   one); F12 fast-forwards, Space pauses, Left and Right jump a\n"
    "                   turn, Up and Down a game, Home to the start\n"
    "  --at G.T         with --replay: watch from the start of game G's turn T (G alone:\n"
    "                   its first turn)\n"
    "  --resume [TAPE]  go on with a match whose window was closed (default: the last one,\n"
    "                   current.rftape), recording on to its tape\n"
    "  --record TAPE    write the match's tape to TAPE as well\n"
    "  --share TAPE     print a link that plays the tape on the game's web page (from\n"
    "                   --at's turn), without opening a window\n"
    "  --site URL       the page of --share's link (default: RF_SITE of the build)\n"
    "  --host [PORT]    host a network match on PORT (default 29560); the command that\n"
    "                   joins it is printed and shown in the title\n"
    "  --join HOST[:PORT]\n"
    "                   join the network match hosted there (port 29560 unless given)\n"
    "  --code CODE      with --join, the host's join code; with --host, the code its\n"
    "                   joiners give (default: a fresh one)\n"
    "  --tank N         play tank N of the joined match from here (once for each tank);\n"
    "                   without it this seat watches; with --host, a tank no joiner may\n"
    "                   claim (default 1; --tank 0: none)\n"
    "  --lobby HOST[:PORT]\n"
    "                   host through the lobby there (default port 29561; ws:// or wss://\n"
    "                   too), which gives the invite code CODE, or join by the code;\n"
    "                   RIDGEFIRE_LOBBY may name it instead\n"
    "  --route R        reach the host this way alone: direct, punch (through both home\n"
    "                   routers) or relay (through the lobby)\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n",
    {"--record", "--join", "--code", "--tank", "--at", "--share", "--site", "--lobby", "--route"},
    {"--replay", "--resume", "--host"}, true};

// Kept at file scope because seat_game takes no arguments when run_window is given it, yet has to
// know the role that main read.
rf::net::SeatArgs seat;

// ridgefire --share TAPE [--at G.T] [--site URL]: the link on stdout, no window; -1 when the
// command line asks for something else.
int share(int argc, char** argv) {
  // other keeps the first argument that is not one of the three options here, for the message
  // below: "--share a.rftape --tank 2" names --tank.
  std::string tape, at, site = rf::default_site(), other;
  bool sharing = false, sited = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The value is taken without a look at argc, so one must follow each of these options; main
    // calls check_command_line before share for this reason among others.
    if (a == "--share") sharing = true, tape = argv[++i];
    else if (a == "--site") sited = true, site = argv[++i];
    else if (a == "--at") at = argv[++i];
    else if (other.empty()) other = a;
  }
  if (!sharing) {
    // --at alone is no error here, since it also belongs to --replay; -1 leaves it to the tape
    // options.
    if (!sited) return -1;
    std::fprintf(stderr, "ridgefire: --site goes with --share\n%s", OPTIONS.usage);
    return 2;
  }
  if (!other.empty()) {
    std::fprintf(stderr, "ridgefire: --share takes only --at and --site, not %s\n%s", other.c_str(), OPTIONS.usage);
    return 2;
  }
  // Needed here as well, since share returns before main reaches its own call.
  rf::set_data_dir(rf::find_data_dir());
  std::string out;
  const int code = rf::share_link(tape, site, at, out);
  // out holds the line to print either way: the link goes to stdout on code 0, so it can be piped,
  // and anything else to stderr.
  std::fprintf(code ? stderr : stdout, "%s\n", out.c_str());
  return code;
}

// A network seat's game: the seat takes part once the window's tape has started, and the
// others hear when it is over.
int seat_game() {
  // The destructor calls close_seat on each way out of seat_game, with the last code stored. The
  // initial 1 stands until a result is known, so leaving by an exception does not report success.
  // The returns below store their code before the destructor runs, which is why they go through
  // close.code.
  struct Close {
    int code = 1;
    ~Close() { rf::net::close_seat(code); }
  } close;
  if (const int code = rf::net::start_seat(); code >= 0) return close.code = code;
  close.code = rf::game_main();
  if (seat.role == rf::net::SeatArgs::join)
    std::fprintf(stderr, "ridgefire: this seat's tape: %s; ridgefire --resume %s plays it on alone\n",
                 rf::joined_tape().c_str(), rf::joined_tape().c_str());
  return close.code;
}
}  // namespace

int main(int argc, char** argv) {
  if (const int code = rf::check_command_line(argc, argv, OPTIONS); code >= 0) return code;
  if (const int code = share(argc, argv); code >= 0) return code;
  // The seat's options first; the tapes' are the rest.
  std::vector<const char*> rest{argv[0]};
  std::string why;
  // Stops at the first complaint, so why holds that one; arguments that are not the seat's go on
  // to rest in their order.
  for (int i = 1; i < argc && why.empty(); ++i)
    if (!rf::net::take_seat_option(argc, argv, i, seat, why, true)) rest.push_back(argv[i]);
  rf::WindowTapes tapes;
  if (why.empty() &&
      !rf::window_tape_options(static_cast<int>(rest.size()), rest.data(), OPTIONS.usage, tapes))
    return 2;
  // Comes after the options and before the agreement check, so that the check sees the seat with
  // what the environment adds.
  rf::net::lobby_from_environment(seat);
  if (why.empty()) rf::net::seat_options_agree(seat, why);
  // Has to run before a joiner's tapes.how is set to resume further down, or every join would be
  // refused here.
  if (why.empty() && seat.role != rf::net::SeatArgs::none && tapes.how != rf::WindowTapes::new_match)
    why = "--host and --join begin a match of their own: --replay and --resume go without them";
  if (!why.empty()) {
    std::fprintf(stderr, "ridgefire: %s\n%s", why.c_str(), OPTIONS.usage);
    return 2;
  }
  // Started from a desktop menu the current directory is anywhere: the data files are
  // then looked for where the game was built or installed.
  rf::set_data_dir(rf::find_data_dir());
  if (seat.role == rf::net::SeatArgs::none) return rf::run_window(rf::game_main, rf::reset_all, tapes);
  // A joiner resumes the tape so far, and plays on from its end with the others.
  if (seat.role == rf::net::SeatArgs::join) {
    tapes.how = rf::WindowTapes::resume;
    tapes.tape = rf::joined_tape();
  }
  // A seat that cannot be opened ends the program here, before there is a window.
  if (const int code = rf::net::open_seat(seat, tapes.tape); code >= 0) return code;
  return rf::run_window(seat_game, rf::reset_all, tapes);
}
