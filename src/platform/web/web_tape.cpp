// web_tape.cpp -- the page's tapes: every match recorded into the browser's storage as it goes
// (current.rftape in the program's files, and the page's copy) and resumed from there when the
// page is loaded again; a match that ends by itself offered for download and forgotten; a
// dropped tape played through unseen first, then watched as ridgefire --replay shows one. Bad
// tapes say their line on the page, and the match goes on.
#include "web_tape.h"
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>
#include <optional>
#include <string>
#include "input.h"
#include "tape.h"
#include "tape_files.h"
#include "web_backend.h"
#include "web_page.h"
#include "web_replay.h"
#include "web_replay_page.h"
#include "web_seat.h"
#include "web_seat_page.h"
#include "web_tape_page.h"

namespace rf {
namespace {

const char* const FOLDER = "/tapes";  // the tapes in the program's files: the current folder
const char* const CURRENT = "current.rftape";

struct Run {
  // check: the dropped tape played through as fast as the page goes, shown only once it has
  // played to its end without parting from the game.
  // host, join: a network match's seat, through the page's lobby.
  enum How { new_match, resume, check, watch, host, join } how = new_match;
  std::string tape;                      // check, watch: the dropped tape
  std::string at;                        // watch: from that turn on (a link's &at=G.T)
  std::optional<tape::Rewind> rewind;    // watch: the tape again, to a turn behind the one shown
  bool link = false;                     // watch: the page's link brought the tape
  net::SeatArgs seat{};                  // host, join
};
Run next;
bool follow = false;   // another run begins at once, without waiting for a dropped tape
bool running = false;  // a run is going: a dropped tape ends it
std::string dropped;   // a dropped tape that reads well, to be checked after this run
bool host_asked = false;  // Host a match was pressed: the next run hosts
int (*game)() = nullptr;

void say(const std::string& line) { rf_web_say(line.c_str()); }

void keep(const std::string& bytes, bool anew) { rf_web_tape_keep(bytes.data(), bytes.size(), anew); }

// A tape is named for the moment its match began, in the player's time: "ridgefire-" and
// the date, after what (a finished match's has nothing).
std::string tape_name(int64_t started, const char* what = "") {
  const std::time_t t = static_cast<std::time_t>(started);
  std::tm tm{};
  localtime_r(&t, &tm);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &tm);
  return std::string("ridgefire-") + what + date + ".rftape";
}

Run back_to_the_match();

// The match the page keeps, when it holds one, is offered for download before a network
// match takes its place.
void offer_kept() {
  const char* const KEPT = "kept.rftape";
  int64_t started = 0;
  if (rf_web_tape_kept(KEPT) && tape::holds_match(KEPT, started))
    rf_web_tape_offer(KEPT, tape_name(started, "unfinished-").c_str());
}

// The page's seat opened, and the run's tape begun as the seat's: a host records a new
// match, a joiner resumes the tape so far. False with the page's line said.
bool open_seat_run() {
  offer_kept();
  std::string why;
  if (!open_page_seat(next.seat, CURRENT, why)) {
    say(why + "; the game goes on");
    next = back_to_the_match();
    follow = true;
    return false;
  }
  if (next.how == Run::join) tape::replay(CURRENT, tape::Mode::resume);
  else tape::record(CURRENT, std::time(nullptr));
  tape::record_also(keep);
  return true;
}

// A tape that cannot be played, or parts from the game: its line. A dropped tape that fails
// its check leaves the match as it was; the kept match, when it was that tape, is given up
// for a new one, or the page could never begin another.
int bad_tape(const std::string& line) {
  if (next.how == Run::check) {
    say(line + "; the match goes on");
    next = back_to_the_match();
    follow = true;
  } else if (next.link) {
    // A link that cannot be watched leaves the page to its own match.
    say(line + "; the game goes on");
    next = Run{};
    follow = true;
  } else if (next.how == Run::resume) {
    say(line + "; a new match begins");
    rf_web_tape_forget();
    next = Run{};
    follow = true;
  } else {
    say(line);
  }
  return tape::EXIT_BAD_TAPE;
}

// The match the page keeps, when it keeps one, goes on; else a new one begins.
Run back_to_the_match() { return rf_web_tape_kept(CURRENT) ? Run{Run::resume, {}, {}, {}, false} : Run{}; }

int play() {
  try {
    if (next.rewind) {
      tape::replay_from(*next.rewind);
    } else if (next.how == Run::check) {
      tape::replay(next.tape, tape::Mode::check);
      say("Checking " + next.tape + "\u2026");
    } else if (next.how == Run::watch) {
      tape::replay(next.tape, tape::Mode::watch);
      tape::Turn turn;
      if (!next.at.empty() && !tape::parse_turn(next.at, turn))
        throw tape::TapeError("TAPE: " + next.tape + ": the link's turn " + next.at + " is not G.T (game G, turn T)");
      if (!next.at.empty()) tape::seek(turn);
      say("Watching " + next.tape + " at its pace \u00b7 fast-forward: F12 \u00b7 full screen: F11");
    } else if (next.how == Run::resume) {
      tape::replay(CURRENT, tape::Mode::resume);
      tape::record_also(keep);
    } else if (next.how == Run::host || next.how == Run::join) {
      if (!open_seat_run()) return 0;
    } else if (tape::record(CURRENT, std::time(nullptr))) {
      tape::record_also(keep);
    }
    // A new match shows its seed when it draws it; a tape's is in its header.
    if (next.how != Run::new_match && next.how != Run::host) rf_web_show_seed(tape::header().seed);
  } catch (const tape::TapeError& e) {
    return bad_tape(e.what());
  }

  replay_shown(next.how == Run::watch, next.how == Run::watch ? next.tape : "");
  int code = 0;
  running = true;
  check_fast(next.how == Run::check);
  const bool seat = next.how == Run::host || next.how == Run::join;
  try {
    code = seat ? seat_game(game) : game();
  } catch (const tape::Rewind& r) {
    // The watcher asked for a turn behind the one shown: the program starts again at once.
    tape::stop();
    running = false;
    next.rewind = r;
    follow = true;
    return 0;
  } catch (const tape::TapeError& e) {
    code = bad_tape(e.what());
  } catch (const std::exception& e) {
    check_fast(false);
    rf_web_stop(e.what(), 1);
    code = 1;
  }
  check_fast(false);
  running = false;
  const tape::Mode mode = tape::mode();
  // A seat follows the host to the match's end, unless the host went before it.
  const bool cut_off = mode == tape::Mode::follow && tape::ended();
  const bool finished = (mode == tape::Mode::record || (mode == tape::Mode::follow && !cut_off)) && code == 0 &&
                        !tape::quit_recorded();
  const int64_t started = tape::header().started;
  tape::stop();
  if (code != 0) return code;
  if (mode == tape::Mode::check) {
    // Played to its end: now at its pace.
    next = Run{Run::watch, next.tape, {}, {}, false};
    follow = true;
  } else if (mode == tape::Mode::resume) {
    say(std::string("TAPE: ") + CURRENT + ": its match had ended; reload the page for a new one");
    rf_web_tape_forget();
  } else if (finished) {
    rf_web_tape_offer(CURRENT, tape_name(started).c_str());
    replay_shown(false, CURRENT);
    rf_web_tape_forget();
    say("The match is over: reload the page for a new one.");
  } else if (mode == tape::Mode::watch) {
    say("The tape is over: reload the page to play, or drop another tape here.");
  } else if (seat) {
    // The host gone, or the page's player left: the page keeps the match, to play on alone.
    rf_web_forget_join();
    say("The network match is over here; its tape is kept: reload the page to play it on alone.");
  }
  return code;
}

// Whether the page goes on with the match it keeps: a page asked for a seed (?seed=N) begins
// that match instead, unless the kept one is it, so that a shared match can be played.
bool resumes() {
  if (!rf_web_tape_kept(CURRENT)) return false;
  const double seed = rf_web_seed();
  std::string bytes, why;
  tape::Reader kept;
  return seed < 0 || !tape::read_tape(CURRENT, bytes, why) || !kept.open(std::move(bytes)) ||
         kept.header().seed == seed;
}

}  // namespace

void take_dropped_tape() {
  char name[256];
  if (!rf_web_tape_take(name, sizeof name)) return;
  try {
    tape::check_playable(name);
  } catch (const tape::TapeError& e) {
    say(e.what());
    return;
  }
  dropped = name;
  if (running) input::quit();  // the run ends as a closed window's would: the match is kept
}

void take_host_request() {
  if (host_asked) return;
  host_asked = true;
  if (running) input::quit();  // the run ends as a closed window's would: the match is kept
}

void stop_on_page(const std::string& message) {
  rf_web_stop(message.c_str(), 0);
  for (;;) rf_web_sleep(1e9);  // the page stays as it is: the reason, and what to do
}

int run_web_game(int (*program)(), void (*reset)()) {
  game = program;
  if (rf_web_seed_refused()) for (;;) rf_web_sleep(1e9);
  ::mkdir(FOLDER, 0755);
  ::chdir(FOLDER);
  if (resumes()) next.how = Run::resume;
  while (rf_web_seat_reading()) rf_web_sleep(100);  // ended by the reading's end
  std::string why;
  net::SeatArgs seat;
  const bool joining = page_join(seat, why);
  if (joining) next = Run{Run::join, {}, {}, {}, false, seat};
  else if (!why.empty()) say(why + "; the game goes on");
  rf_web_show_host(!joining);
  // A page opened by a link to a tape shows the tape first; the kept match waits meanwhile.
  char at[160];
  while (rf_web_link_reading()) rf_web_sleep(100);  // ended by the reading's end
  const int link = rf_web_link_tape("link.rftape", at, sizeof at);
  if (link < 0) say(std::string(at) + "; the game goes on");
  if (link > 0) next = Run{Run::watch, "link.rftape", at, {}, true};
  for (;;) {
    follow = false;
    run_with_web(play);
    while (!follow && dropped.empty() && !host_asked) {
      rf_web_sleep(60000);  // a dropped tape or Host a match ends it
      take_dropped_tape();
      if (rf_web_host_waiting()) take_host_request();
    }
    if (!dropped.empty()) next = Run{Run::check, dropped, {}, {}, false};
    dropped.clear();
    if (host_asked && page_host(seat, why)) next = Run{Run::host, {}, {}, {}, false, seat};
    else if (host_asked) say(why);
    host_asked = false;
    reset();
  }
}

}  // namespace rf
