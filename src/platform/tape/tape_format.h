// tape_format.h -- the bytes of a tape: its header, and the units that say what came in from
// outside at each call, packed small by the writer and checked record by record by the reader.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rf::tape {

// Format 2 folds the match's settings into the turns' checksums, ends a closed tape with a mark
// of the match's end, and notes the wall clock where it is written out; format 1 is still read.
constexpr uint16_t FORMAT = 2, OLDEST_FORMAT = 1;
constexpr uint32_t DAY = 24u * 60 * 60 * 100;  // the time of day runs 0 .. DAY - 1 hundredths
// A tape that claims more deliveries than this is refused: some 24 days of a window waiting.
constexpr uint64_t MAX_DELIVERIES = 1ull << 31;

struct Header {
  uint16_t format = FORMAT;
  std::string version;     // the game's version that recorded it (printable, 1..64 bytes)
  uint64_t data_hash = 0;  // of data.dat, pix.dat and intro.dat
  uint32_t seed = 0;
  bool has_mouse = true;
  int64_t started = 0;     // the wall clock at the start, seconds since 1970 (UTC); 0 unknown
  friend bool operator==(const Header&, const Header&) = default;
};

// One thing the input sink stored.
struct Event {
  enum Kind : uint8_t { key, clear, move, button, quit } kind = key;
  uint8_t a = 0, b = 0;   // key: the character and the scan code; button: 1 or 2, and 1 down
  uint16_t x = 0, y = 0;  // move: the screen pixel
  friend bool operator==(const Event&, const Event&) = default;
};

// One unit of the tape with its values as the game saw them: a run of deliveries that brought
// nothing, one delivery with what it brought, a clock read with its value, or a turn's mark.
struct Unit {
  enum Kind : uint8_t { empty, plain, ticks, tod, mark } kind = empty;
  uint64_t count = 1;         // empty: deliveries in the run
  std::vector<Event> events;  // plain (at least one), ticks and tod (perhaps none)
  uint64_t stamp = 0;         // the wall clock in ms, for a unit with events
  uint64_t value = 0;         // ticks: ms; tod: hundredths since midnight
  uint32_t checksum = 0;      // mark
  uint16_t game = 0, turn = 0;  // mark; game and turn 0: the mark of the tape's end (format 2)
  bool has_quit() const;
  bool is_end() const { return kind == mark && game == 0 && turn == 0; }
  friend bool operator==(const Unit&, const Unit&) = default;
};

// The running values that the units' deltas count from.
struct Clocks {
  uint64_t stamp = 0, ticks = 0;
  uint32_t tod = 0;
  friend bool operator==(const Clocks&, const Clocks&) = default;
};

// A unit as written: its clock values as deltas from the running ones, so that a wait which
// reads the clock at a steady pace is the same unit over and over.
struct Coded {
  Unit::Kind kind = Unit::empty;
  uint64_t count = 1;
  std::vector<Event> events;
  uint64_t stamp_delta = 0;
  uint64_t value_delta = 0;  // zigzag: ticks and tod may also step back
  uint32_t checksum = 0;
  uint16_t game = 0, turn = 0;
  bool note = false;         // not a unit: the wall clock (stamp_delta) where the tape was written out
  bool repeatable() const;   // marks and quit requests are never copied by a repeat
  friend bool operator==(const Coded&, const Coded&) = default;
};

// The last units of the tape, which a repeat copies from.
class History {
public:
  static constexpr size_t SPAN = 32;  // how far back a repeat may reach
  void push(const Coded& c);
  size_t size() const { return n_ < SPAN * 2 ? n_ : SPAN * 2; }
  // The unit `back` places before the newest (1: the newest).
  const Coded& back(size_t back) const { return ring_[(n_ - back) % ring_.size()]; }
  void clear() { n_ = 0; }

private:
  std::array<Coded, SPAN * 2> ring_{};
  size_t n_ = 0;
};

std::string header_bytes(const Header& h);
// Whether bytes start as a tape does: with its magic, or as much of it as they hold.
bool starts_as_tape(const std::string& bytes);

// Turns units into bytes: runs of empty deliveries become one record, and a stretch of units
// that equals the stretch before it becomes one repeat record.
class Writer {
public:
  explicit Writer(const Clocks& start = {}, uint16_t format = FORMAT) : clocks_(start), format_(format) {}
  void add(const Unit& u);
  // What waits to be written, but for a trailing run of empty deliveries (a tape cut there
  // resumes to the same state); or everything, at the end of the tape. With the wall clock
  // of now (format 2), a tape cut after these bytes knows the moment it was cut at.
  std::string take(bool all = false, uint64_t now = 0);
  // Something other than empty deliveries is not yet taken.
  bool unflushed() const { return !out_.empty() || copies_ > 0; }
  const Clocks& clocks() const { return clocks_; }

private:
  void put(const Coded& c);
  void close_repeat();
  Clocks clocks_;
  uint16_t format_;
  History history_;
  uint64_t empties_ = 0;  // empty deliveries not yet written
  size_t repeat_ = 0;     // the distance of the repeat in progress, 0 none
  uint64_t copies_ = 0;   // units of it not yet written
  std::string out_;
};

// Reads a tape: open() checks the header and every record (so a bad tape is refused before it
// plays), then peek() and take() give its units in order, repeats spelled out.
class Reader {
public:
  // False with error() saying what is wrong: "empty", "cut short ...", "corrupt at byte N ...".
  // Zero bytes after the last whole record (a file whose last blocks never reached the disk)
  // are the tape's end.
  bool open(std::string bytes);
  const Header& header() const { return header_; }
  const std::string& error() const { return error_; }
  uint64_t deliveries() const { return deliveries_; }  // how many the whole tape holds

  // The next unit, nullptr at the end of the tape.
  const Unit* peek();
  void take();
  // Where the next unit starts in the bytes (inside a repeat: where the repeat record ends),
  // and the running values before it: a writer that goes on from here starts with them.
  size_t offset() const { return at_unit_; }
  const Clocks& clocks() const { return clocks_; }
  const std::string& bytes() const { return bytes_; }

private:
  bool read_coded(size_t& at, Coded& c, size_t& repeat, uint64_t& copies);
  bool fail(size_t at, const std::string& what);
  bool check_body();
  std::string bytes_;
  Header header_;
  std::string error_;
  size_t failed_at_ = 0;  // where the bytes of a record that failed ran out or went wrong
  uint64_t deliveries_ = 0;
  size_t body_ = 0;
  // The cursor of peek() and take().
  size_t at_ = 0, at_unit_ = 0;
  History history_;
  size_t repeat_ = 0;
  uint64_t copies_ = 0;
  Clocks clocks_;
  bool peeked_ = false, ended_ = false;
  Coded coded_;
  Unit unit_;
  Clocks after_;
};

}  // namespace rf::tape
