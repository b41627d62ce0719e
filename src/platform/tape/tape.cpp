// tape.cpp -- the tape's modes at the delivery points: recording what the sink stored and the
// clocks' answers, or feeding a tape back (watched, checked, resumed) or a live stream
// (followed), and going live after it.
#include "tape.h"
#include <cstdio>
#include "backend.h"
#include "command_line.h"
#include "input.h"
#include "session.h"
#include "stream.h"
#include "tape_files.h"
#include "tape_seek.h"

namespace rf::tape {
namespace detail {
bool on = false;
}

namespace {

struct Tape {
  Mode mode = Mode::off;
  std::string path;
  Header header;
  std::vector<Event> heard;  // stored by the sink since the last delivery
  bool quit_recorded = false;
  // Playing.
  Reader reader;
  uint64_t empties = 0;  // of the run of empty deliveries being played
  bool ended = false;    // watch, check: the tape ran out or the backend asked to quit
  bool quit_fed = false;
  uint64_t pace = 0;     // watch: the backend's stamp less the tape's at the last event
  bool other_version = false;
  bool marked = false;
  uint16_t game = 0, turn = 0;  // of the last mark the game and the tape agreed on
  std::vector<std::string> also;  // resume: more files for the tape once it goes live
  std::vector<Sink> also_sinks;
  std::function<void(uint64_t)> on_live;
  uint16_t tone = 0;
  // The clocks once the tape has run out: the backend's values moved on to the tape's last.
  bool ticks_set = true, tod_set = true;
  uint64_t ticks_off = 0, stamp_off = 0;
  uint32_t tod_off = 0;
  uint64_t last_ticks = 0;  // the last clock values the game was given
  uint32_t last_tod = 0;
  bool follows = false;     // a resumed tape goes live following its stream
  Unit fed;                 // the unit fed last: a stream's is gone once it is taken
  uint32_t unseen = 0;      // calls a resumed tape answered
  bool closed = false;      // the match's end is marked (recording) or checked (playing)
  uint16_t last_game = 0;   // of the last mark written: a new game syncs the tape to the disk
  // Watching and checking: the tape's turns, the place of the last one played (-1 before
  // the first), and the one it plays silent to, as a resumed tape plays, when it seeks.
  std::vector<Turn> turns;
  long shown = -1;
  std::optional<long> target;
  std::function<void()> on_reached, on_turn;
  bool paused = false;
  std::optional<long> rewind;  // a turn behind the one shown, asked for (-1: the start)
};
Tape t;
Recorder recorder;  // the files of a tape being written

uint64_t stamp_now() { return backend().stamp_ms() + t.stamp_off; }

[[noreturn]] void part_where(const std::string& where) {
  if (t.mode == Mode::follow)
    throw TapeError("NETWORK: the game here parts from the host's " + where +
                    "; it stops rather than play on wrongly (its tape: " + t.path + ")");
  if (t.other_version)
    throw TapeError("TAPE: " + t.path + ": this tape was recorded by another version of the game (" +
                    t.header.version + "): it parts " + where);
  throw TapeError("TAPE: " + t.path + ": the tape parts from the game " + where);
}
[[noreturn]] void part(uint16_t game, uint16_t turn, bool at_mark) {
  part_where(at_mark || t.marked ? "at game " + std::to_string(game) + ", turn " + std::to_string(turn)
                                 : "before the first turn");
}
[[noreturn]] void part() { part(t.game, t.turn, false); }

// The checksum a mark holds: the game's, the random source's state and (format 2) the rules.
uint32_t folded(uint32_t checksum, uint32_t rules) {
  checksum = mix_checksum(checksum, random_state());
  return t.header.format >= 2 ? mix_checksum(checksum, rules) : checksum;
}

// The first mark of a game: the last one is on the disk.
void new_game(uint16_t game) {
  if (t.last_game && game != t.last_game) recorder.sync();
  t.last_game = game;
}

// The clocks go on from the tape's last values at the first read once the tape is done.
void unset_clocks() { t.ticks_set = t.tod_set = false; }

uint64_t live_ticks(uint64_t v) {
  if (!t.ticks_set) {
    t.ticks_off = t.last_ticks - v;
    t.ticks_set = true;
  }
  return v + t.ticks_off;
}

uint32_t live_tod(uint32_t v) {
  if (!t.tod_set) {
    t.tod_off = (t.last_tod + DAY - v) % DAY;
    t.tod_set = true;
  }
  return (v + t.tod_off) % DAY;
}

void end_of_tape() {
  t.ended = true;
  unset_clocks();
  if (!t.quit_fed) input::apply({Event::quit});  // the run ends through the exit sequence
}

void record_unit(Unit::Kind kind, uint64_t value = 0) {
  if (t.closed) return;
  Unit u;
  if (kind != Unit::plain || !t.heard.empty()) {
    u.kind = kind;
    u.events.swap(t.heard);
    if (!u.events.empty()) u.stamp = stamp_now();
    if (u.has_quit()) t.quit_recorded = true;
    u.value = value;
  }
  t.heard.clear();
  recorder.add(u, stamp_now);
  if (Stream* s = stream()) s->recorded(u);
}

// A resumed tape has run out here (or reached its quit request): the run goes live, and the
// tape is written on from this point. What the cut unit brought before the quit request
// comes now, with this delivery.
void go_live(const Unit* cut) {
  std::vector<Event> before;
  if (cut)
    for (const Event& e : cut->events) {
      if (e.kind == Event::quit) break;
      before.push_back(e);
    }
  const Clocks clocks = t.reader.clocks();
  const std::string prefix = t.reader.bytes().substr(0, t.reader.offset());
  // The run was at the cut unit's stamp when the quit request came; else where the tape was
  // last written out.
  const uint64_t at = cut && !cut->events.empty() ? cut->stamp : clocks.stamp;
  if (t.on_live) t.on_live(at);
  t.stamp_off = at - backend().stamp_ms();
  unset_clocks();
  t.mode = t.follows && stream() ? Mode::follow : Mode::record;
  recorder.open_cut(t.path, prefix.size());
  for (const std::string& p : t.also) recorder.open(p, prefix);
  for (Sink& s : t.also_sinks) recorder.open(std::move(s), prefix);
  recorder.begin(clocks, stamp_now(), t.header.format);
  if (t.tone) backend().sound(t.tone);
  for (const Event& e : before) {
    input::apply(e);
    t.heard.push_back(e);
  }
  if (t.mode == Mode::record) input::release_buttons();
}

// The game asks for more than the tape holds: it was cut short (or closed by a crash), and
// the run ends; or the game parts from it, going on where the recorded match ended.
void ran_out() {
  if (t.mode != Mode::follow && t.reader.peek()) part_where("at its end");
  end_of_tape();
}

// The tape's next unit; its end mark is for tape_end alone, and ends the tape for the rest
// (a run that ended outside the game, a followed host gone silent, has its end after it).
const Unit* next_unit() {
  const Unit* u = t.reader.peek();
  return u && u->is_end() ? nullptr : u;
}

// Where the units played come from: the tape, or the stream while the run follows it.
const Unit* peek_source(Unit::Kind kind) {
  return t.mode == Mode::follow ? stream()->next(kind) : next_unit();
}

// A followed unit goes on this run's own tape too, stamped by this machine's clock.
void take_source(const Unit& u) {
  if (t.mode != Mode::follow) return t.reader.take();
  Unit own = u;
  if (!own.events.empty()) own.stamp = stamp_now();
  recorder.add(own, stamp_now);
  if (own.kind == Unit::mark) {
    recorder.flush(stamp_now());
    new_game(own.game);
  }
  stream()->taken();
}

// The next unit must be of this kind: it is taken and its events stored. Nothing comes when
// the tape has run out (watch, check) or is playing a run of empty deliveries.
const Unit* feed(Unit::Kind kind) {
  if (t.ended) return nullptr;
  if (t.empties) {
    if (kind != Unit::plain) part();
    --t.empties;
    return nullptr;
  }
  const Unit* u = peek_source(kind);
  if (!u) {
    if (t.mode == Mode::record) return nullptr;  // the stream let the run's own input count
    ran_out();
    return nullptr;
  }
  if (u->kind == Unit::empty && kind == Unit::plain) {
    t.empties = u->count - 1;
    take_source(*u);
    return nullptr;
  }
  if (u->kind != kind) part();
  for (const Event& e : u->events) {
    if (e.kind == Event::quit) t.quit_fed = true;
    input::apply(e);
  }
  t.fed = *u;
  take_source(t.fed);
  return &t.fed;
}

// Watching: nothing to wait for, the watcher having asked for another turn.
bool jumping() { return t.target || t.rewind; }

// Watching and paused: the tape's clock stands while the backend's delay keeps the window alive.
void hold() {
  while (t.paused && !t.ended && !jumping()) {
    const uint64_t before = backend().stamp_ms();
    backend().delay(50);
    t.pace += backend().stamp_ms() - before;
  }
}

// Watching: before a unit that brought input, wait for its moment on the tape's clock; the
// backend's delay keeps the window alive (and is shorter in fast-forward).
void pace() {
  if (t.empties) return;
  const Unit* u = t.reader.peek();
  if (!u || u->events.empty()) return;
  const uint64_t due = u->stamp;
  const uint64_t now = backend().stamp_ms() - t.pace;
  uint64_t left = due > now ? due - now : 0;
  if (left > LONGEST_PAUSE_MS && !jumping()) {
    std::fprintf(stderr, "TAPE: %s: a pause of %llu minutes on the tape is shortened to a second\n",
                 t.path.c_str(), static_cast<unsigned long long>(left / 60000));
    left = 1000;
  }
  for (; left > 0 && !t.ended && !jumping();) {
    hold();
    const uint64_t step = left < 250 ? left : 250;
    if (!jumping()) backend().delay(static_cast<uint32_t>(step));
    left -= step;
  }
  if (!jumping()) t.pace = backend().stamp_ms() - due;
}

void show_line() {
  if (t.mode == Mode::watch) backend().caption(watch_line(t.turns, t.shown, t.paused));
}

// A seek has reached its turn: the tape plays on at its pace from here, sounding what the
// game sounds now.
void reached() {
  t.target.reset();
  t.pace = backend().stamp_ms() - t.reader.clocks().stamp;
  if (t.mode == Mode::watch) t.tone ? backend().sound(t.tone) : backend().nosound();
  show_line();
  if (t.on_reached) t.on_reached();
}

void jump(long to) {
  if (to > t.shown) t.target = to;
  else t.rewind = to;
}

void record_mark(uint32_t checksum, uint16_t game, uint16_t turn) {
  if (t.closed) return;
  Unit u;
  u.kind = Unit::mark;
  u.checksum = checksum;
  u.game = game;
  u.turn = turn;
  recorder.add(u, stamp_now);
  recorder.flush(stamp_now());
  new_game(game);
  if (Stream* s = stream()) s->recorded(u);
}

void reset_state() {
  recorder.close();
  t = Tape{};
  detail::on = false;
}

}  // namespace

bool record(const std::string& path, int64_t started) {
  reset_state();
  if (!recorder.open(path)) return false;
  t.header.version = version();
  t.header.data_hash = data_hash();
  t.header.seed = backend().seed();
  t.header.has_mouse = backend().has_mouse();
  t.header.started = started;
  recorder.put(header_bytes(t.header));
  recorder.begin({}, backend().stamp_ms(), t.header.format);
  t.mode = Mode::record;
  t.path = path;
  detail::on = true;
  return true;
}

bool record_also(const std::string& path) {
  if (t.mode == Mode::resume) {
    t.also.push_back(path);
    return true;
  }
  return t.mode == Mode::record && recorder.open(path, header_bytes(t.header));
}

bool record_also(Sink sink) {
  if (t.mode == Mode::resume) {
    t.also_sinks.push_back(std::move(sink));
    return true;
  }
  if (t.mode != Mode::record) return false;
  recorder.open(std::move(sink), header_bytes(t.header));
  return true;
}

namespace {
Reader playable(const std::string& path) {
  std::string bytes, why;
  if (!read_tape(path, bytes, why)) throw TapeError("TAPE: " + path + ": " + why);
  Reader reader;
  if (!reader.open(std::move(bytes))) throw TapeError("TAPE: " + path + ": " + reader.error());
  if (reader.header().data_hash != data_hash())
    throw TapeError("TAPE: " + path + ": it was recorded over other data files than these "
                    "(data.dat, pix.dat, intro.dat)");
  return reader;
}
}  // namespace

void check_playable(const std::string& path, const std::optional<Turn>& at) {
  const Reader reader = playable(path);
  std::string why;
  if (at && !find_turn(turns_of(reader), *at, why)) throw TapeError("TAPE: " + path + ": " + why);
}

void replay(const std::string& path, Mode how) {
  reset_state();
  // A resumed tape is written on: it is this program's before it is read.
  if (how == Mode::resume && claim(path, false) == Claim::theirs)
    throw TapeError("TAPE: " + path + ": another program is recording it");
  t.reader = playable(path);
  t.header = t.reader.header();
  t.other_version = t.header.version != version();
  t.mode = how;
  t.path = path;
  t.pace = backend().stamp_ms();
  detail::on = true;
  if (how == Mode::watch || how == Mode::check) t.turns = turns_of(t.reader);
  show_line();
}

void seek(Turn to) {
  std::string why;
  const std::optional<size_t> at = find_turn(t.turns, to, why);
  if (!at) throw TapeError("TAPE: " + t.path + ": " + why);
  jump(static_cast<long>(*at));
}

void on_reached(std::function<void()> fn) { t.on_reached = std::move(fn); }
void on_turn(std::function<void()> fn) { t.on_turn = std::move(fn); }

void replay_from(const Rewind& r) {
  replay(r.path, Mode::watch);
  if (r.to) seek(*r.to);
  t.paused = r.paused;
  show_line();
}

const std::vector<Turn>& turns() { return t.turns; }
long shown() { return t.shown; }

void watch_key(WatchKey k) {
  if (t.mode != Mode::watch || t.ended) return;
  if (k == WatchKey::pause) {
    t.paused = !t.paused;
    return show_line();
  }
  if (const std::optional<long> to = watch_target(t.turns, t.target ? *t.target : t.shown, k)) jump(*to);
}

void jump_to(Turn to) {
  std::string why;
  if (t.mode != Mode::watch || t.ended) return;
  if (const std::optional<size_t> at = find_turn(t.turns, to, why)) jump(static_cast<long>(*at));
}

void on_live(std::function<void(uint64_t)> fn) { t.on_live = std::move(fn); }

void stop() { reset_state(); }

Mode mode() { return t.mode; }
const std::string& path() { return t.path; }
uint64_t deliveries() { return t.reader.deliveries(); }
bool quit_recorded() { return t.quit_recorded; }
const Header& header() { return t.header; }

bool calls_backend(Unit::Kind kind, bool input_poll) {
  if (t.mode == Mode::watch && !t.ended) {
    hold();
    pace();
    if (t.rewind) {
      const Rewind r{t.path, *t.rewind < 0 ? std::nullopt : std::optional<Turn>(t.turns[*t.rewind]), t.paused};
      t.rewind.reset();
      throw r;
    }
    return !t.target && !(input_poll && t.empties);
  }
  if (t.mode == Mode::check && t.target) return false;
  if (t.mode == Mode::follow) {
    if (t.ended || t.empties) return t.ended;
    if (stream()->next(kind)) return false;
    // Nothing to follow: the run's own input counts now, or the stream has ended, and then
    // the run ends through the exit sequence.
    if (t.mode == Mode::follow && !t.ended) end_of_tape();
    return true;
  }
  if (t.mode != Mode::resume) return true;
  // A long tape resumed: its page may run now and then meanwhile.
  if ((++t.unseen & 0xFF) == 0) backend().unseen();
  if (t.empties) return false;
  const Unit* u = next_unit();
  if (u && !u->has_quit()) return false;
  go_live(u);
  return true;
}

void delivered() {
  if (t.mode == Mode::record) record_unit(Unit::plain);
  else feed(Unit::plain);
}

uint64_t ticks(uint64_t backend_ms) {
  if (t.mode == Mode::record) {
    const uint64_t v = live_ticks(backend_ms);
    record_unit(Unit::ticks, v);
    return t.last_ticks = v;
  }
  if (const Unit* u = feed(Unit::ticks)) return t.last_ticks = u->value;
  return t.last_ticks = live_ticks(backend_ms);
}

void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) {
  uint32_t v = 0;
  if (t.mode == Mode::record || t.ended) {
    // A leap second's 60 is read as 59.99, so the tape holds what the game was given.
    v = static_cast<uint32_t>(((h * 60u + m) * 60u + s) * 100u + hs);
    v = live_tod(v < DAY ? v : DAY - 1);
    if (t.mode == Mode::record) record_unit(Unit::tod, v);
  } else if (const Unit* u = feed(Unit::tod)) {
    v = static_cast<uint32_t>(u->value);
  } else {
    v = live_tod(static_cast<uint32_t>(((h * 60u + m) * 60u + s) * 100u + hs) % DAY);
  }
  t.last_tod = v;
  hs = static_cast<uint16_t>(v % 100);
  s = static_cast<uint16_t>(v / 100 % 60);
  m = static_cast<uint16_t>(v / 6000 % 60);
  h = static_cast<uint16_t>(v / 360000);
}

bool has_mouse() { return t.header.has_mouse; }
uint32_t seed() { return t.header.seed; }
bool admits() { return t.mode == Mode::record; }

void heard(const Event& e) {
  if (t.mode != Mode::record) {
    // The backend's quit request (the window closed, the time limit) ends a played tape.
    if (e.kind == Event::quit && !t.ended) {
      t.ended = true;
      unset_clocks();
    }
    return;
  }
  // Pointer moves with nothing between them: only where the pointer ended matters.
  if (e.kind == Event::move && !t.heard.empty() && t.heard.back().kind == Event::move)
    t.heard.back() = e;
  else
    t.heard.push_back(e);
}

void follow(bool yes) {
  t.follows = yes;
  if (t.mode == Mode::resume) {
    if (yes || catching_up()) return;
    go_live(next_unit());
  }
  if (t.mode == Mode::record && yes) {
    t.mode = Mode::follow;
  } else if (t.mode == Mode::follow && !yes && !t.ended) {
    t.mode = Mode::record;
    unset_clocks();
  }
}

bool catching_up() {
  if (t.mode != Mode::resume) return false;
  if (t.empties) return true;
  const Unit* u = next_unit();
  return u && !u->has_quit();
}

bool ended() { return t.ended; }

bool silences(uint16_t hz) {
  t.tone = hz;
  return t.mode == Mode::resume || t.target;
}

}  // namespace rf::tape

namespace rf {

void tape_mark(uint32_t checksum, uint32_t rules, uint16_t game, uint16_t turn) {
  using namespace tape;
  if (!detail::on) return;
  checksum = folded(checksum, rules);
  if (t.mode == Mode::record) return record_mark(checksum, game, turn);
  if (t.ended) return;
  if (t.empties) part(game, turn, true);
  const Unit* u = peek_source(Unit::mark);
  if (t.mode == Mode::record) return record_mark(checksum, game, turn);
  if (t.mode == Mode::resume && (!u || u->has_quit())) {
    go_live(u);
    return record_mark(checksum, game, turn);
  }
  if (!u) return ran_out();
  if (u->kind != Unit::mark || u->checksum != checksum || u->game != game || u->turn != turn)
    part(game, turn, true);
  take_source(*u);
  t.marked = true;
  t.game = game;
  t.turn = turn;
  if (t.mode != Mode::watch && t.mode != Mode::check) return;
  ++t.shown;
  if (t.target && t.shown == *t.target) {
    reached();
  } else if (!t.target) {
    show_line();
    if (t.on_turn) t.on_turn();
  }
  // Paused, the watcher steps from one turn's start to the next.
  if (t.mode == Mode::watch) hold();
}

void tape_end(uint32_t checksum, uint32_t rules) {
  using namespace tape;
  if (!detail::on || t.closed || t.header.format < 2) return;
  checksum = folded(checksum, rules);
  t.closed = true;
  Unit end;
  end.kind = Unit::mark;
  end.checksum = checksum;
  // A followed run that its host's silence ended did not end as a match does: no mark.
  if (t.mode == Mode::follow && t.ended) return;
  if (t.mode == Mode::record || t.mode == Mode::follow) return recorder.finish(end, stamp_now());
  // A tape that ran out (cut short, or closed by a crash) or that the viewer stopped has no
  // end to hold the game to.
  if (t.ended) return;
  if (t.empties) part_where("at its end");
  const Unit* u = t.reader.peek();
  if (u && (!u->is_end() || u->checksum != checksum)) part_where("at its end");
  if (u) t.reader.take();
}

void tape_crash_note() {
  if (!tape::detail::on) return;
  if (tape::t.mode == tape::Mode::record) tape::recorder.flush(tape::stamp_now(), true);
  std::fprintf(stderr, "the tape of this run: %s; replay it with ridgefire-script --replay %s\n",
               tape::t.path.c_str(), tape::t.path.c_str());
  std::fflush(stderr);
}

}  // namespace rf
