// tape.h -- the tape of a run: what came in from outside, recorded at the delivery points and
// clock reads, or a recorded tape fed back there. The runners start it; the services ask it.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include "tape_files.h"
#include "tape_format.h"
#include "tape_seek.h"

namespace rf {
// The random source's state, which every turn's mark checks along with the game's own.
uint64_t random_state();
}  // namespace rf

namespace rf::tape {

// A tape that cannot be played, or that parts from the game; what() is the one line
// "TAPE: PATH: what is wrong". The runners end the run with EXIT_BAD_TAPE.
struct TapeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
constexpr int EXIT_BAD_TAPE = 4;
// A pause longer than this between two inputs on a watched tape is shown as a second.
constexpr uint64_t LONGEST_PAUSE_MS = 60 * 60 * 1000;

enum class Mode {
  off,
  record,  // what comes in is written to the tape
  watch,   // the tape plays in the window at its recorded pace; the backend's input is dropped
  check,   // the same, as fast as the backend goes (headless)
  resume,  // the tape plays without the backend, then the run goes on live, recorded
  follow,  // the run plays what its stream brings (another machine owns the input), recorded
};

// Starts writing a tape of this run to path, the header taking the backend's seed and mouse;
// false after one warning line on stderr when the file cannot be written (the run goes on).
bool record(const std::string& path, int64_t started = 0);
// Another file gets the same tape (a resumed tape: once the run goes live).
bool record_also(const std::string& path);
// So does a sink, written to at the same moments as the files.
bool record_also(Sink sink);
// Reads the tape at path to play it (watch, check or resume); throws TapeError for a tape
// that cannot be played here (a tape to resume that another program records included). A
// resumed tape goes on being written when the run goes live.
void replay(const std::string& path, Mode how);
// Reads the tape at path as replay() does and throws its TapeError when it cannot be played
// here, or (with at) has no such turn; the tape of the run goes on as it was.
void check_playable(const std::string& path, const std::optional<Turn>& at = std::nullopt);
// A watched or checked tape plays as a resumed one does (silent, nothing shown, as fast as
// the machine goes) up to the start of turn `to`, then on as before; throws TapeError when
// the tape has no such turn.
void seek(Turn to);
// Called where a seek reaches its turn; and at the start of every turn played on from there
// (or from the start, without a seek).
void on_reached(std::function<void()> fn);
void on_turn(std::function<void()> fn);
// The turns of the tape being watched or checked, and the place of the last one played (-1
// before the first).
const std::vector<Turn>& turns();
long shown();
// Watching: the watcher's keys, and a jump to a turn (the page's timeline). A turn ahead is
// sought at once; one behind, or the start, needs the run begun again: the next delivery
// point throws Rewind, and the runner, with the program back at its start, calls replay_from.
void watch_key(WatchKey k);
void jump_to(Turn to);
struct Rewind {
  std::string path;
  std::optional<Turn> to;  // nothing: the tape's start
  bool paused = false;
};
void replay_from(const Rewind& r);
// Called as a resumed run goes live, with the wall-clock stamp the tape ended on.
void on_live(std::function<void(uint64_t stamp)> fn);
// Writes out what is left and closes the files; the tape is off.
void stop();

// With a stream attached: whether the run plays the stream's answers (true) or takes in its
// own and records them (false). Own input going on after the stream's, the clocks go on from
// the last values the game was given. A resumed tape still playing goes live on the
// stream's side first.
void follow(bool yes);
// A resumed tape is still playing units that the run had before (it is not live yet).
bool catching_up();
// A followed stream or a played tape has ended: it ran out, or the backend asked to quit.
bool ended();

Mode mode();
const std::string& path();  // the run's tape, written or read; empty without one
uint64_t deliveries();      // of the tape being played, all told
bool quit_recorded();       // the recorded run had a quit request (it did not end by itself)
const Header& header();

// ---- for the services

namespace detail {
extern bool on;  // a tape is being written or played
}
inline bool active() { return detail::on; }

// Whether the delivery point or clock read that is starting calls the backend: not while a
// resumed tape feeds the run (it goes live here when the tape ends), nor while a stream does;
// a watched tape's run of input polls that brought nothing polls the backend once, and its
// pace waits out the rest.
bool calls_backend(Unit::Kind kind = Unit::plain, bool input_poll = false);
// After a delivery point's call of the backend: recorded, or fed from the tape.
void delivered();
// A clock read: the value the game gets, given the backend's (when it was called).
uint64_t ticks(uint64_t backend_ms);
void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs);
bool has_mouse();
uint32_t seed();
// Whether the input sink takes what the backend hands it (while a tape plays, it does not).
bool admits();
// The input sink stored this (or the backend asked to quit).
void heard(const Event& e);
// True when the speaker call is not for the backend: a resumed tape plays silent, the tone
// kept for when the run goes live.
bool silences(uint16_t hz);

}  // namespace rf::tape
