// tape_format.cpp -- the tape's bytes: the header, the records of each unit (a tag byte, small
// values inside it, larger ones as varints), the writer's repeats and the reader's checks.
#include "tape_format.h"
#include <algorithm>
#include <cstring>

namespace rf::tape {
namespace {

// Turns a run's units into compact tape bytes and back. Writer::add codes a unit's clock values as
// differences from the last ones, put() folds cycles of equal units into repeat records, and
// take() hands over the finished bytes. Reader::open checks the header and then walks the whole
// body once; peek() and take() afterwards give the units one by one, spelling the repeats out
// again. Both sides keep a History and a Clocks that must move in step, unit for unit, or repeats
// and differences decode to something else.
constexpr char MAGIC[8] = {'R', 'F', 'T', 'A', 'P', 'E', '\x1a', '\n'};
constexpr size_t MAX_VERSION = 64;

// A record's tag: its kind in the low four bits, a small value (0..6, or 7: a varint follows
// with the rest) in bits 4..6, and in bit 7 the mark of the last event of a delivery.
enum Tag : uint8_t {
  // These values are in the files, so their order is part of the format. They start at 1 so that
  // no record begins with a zero byte, which check_body relies on, and T_REPEAT must stay the
  // highest because read_coded refuses any kind above it.
  T_EMPTY = 1, T_KEY, T_CLEAR, T_MOVE, T_BUTTON, T_QUIT, T_TICKS, T_TOD, T_STAMP, T_MARK, T_REPEAT,
};
// On an event this closes the delivery; on a T_STAMP it makes the record a note of the wall clock
// instead.
constexpr uint8_t LAST = 0x80;
constexpr uint64_t INLINE = 7;

// Folds the sign into the lowest bit so that small steps either way stay short: 1 becomes 2, -1
// becomes 1, -3 becomes 5.
uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unzigzag(uint64_t z) { return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1); }

// Seven bits a byte, lowest first, the top bit set while more follow: 300 is written AC 02.
void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out += static_cast<char>(0x80 | (v & 0x7f));
    v >>= 7;
  }
  out += static_cast<char>(v);
}

// With kind T_TICKS (7), a value of 5 is the one byte 57 hex; 10 is 77 hex and then the varint 3,
// the part beyond INLINE.
void put_small(std::string& out, uint8_t kind, uint64_t v) {
  if (v < INLINE) {
    out += static_cast<char>(kind | v << 4);
  } else {
    out += static_cast<char>(kind | INLINE << 4);
    put_varint(out, v - INLINE);
  }
}

void put_le(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
}

void put_event(std::string& out, const Event& e, bool last) {
  const uint8_t l = last ? LAST : 0;
  switch (e.kind) {
    case Event::key:
      out += static_cast<char>(T_KEY | l);
      out += static_cast<char>(e.a);
      out += static_cast<char>(e.b);
      break;
    case Event::clear: out += static_cast<char>(T_CLEAR | l); break;
    case Event::move:
      out += static_cast<char>(T_MOVE | l);
      // The pointer as one number, row by row: x 10, y 2 gives 1290. The largest, 640 * 480 - 1,
      // fits in the three bytes, and the reader refuses anything above it.
      put_le(out, e.x + 640u * e.y, 3);
      break;
    case Event::button:
      // Bit 4 tells button 2 from button 1, and bit 5 is set when e.b is not zero. The reader
      // gives back only 1 or 2, and 0 or 1.
      out += static_cast<char>(T_BUTTON | l | (e.a == 2 ? 0x10 : 0) | (e.b ? 0x20 : 0));
      break;
    case Event::quit: out += static_cast<char>(T_QUIT | l); break;
  }
}

void put_coded(std::string& out, const Coded& c) {
  switch (c.kind) {
    // The count must be at least 1, as one less is stored: a single empty delivery is the byte 01.
    case Unit::empty: put_small(out, T_EMPTY, c.count - 1); return;
    case Unit::mark:
      out += static_cast<char>(T_MARK);
      // A checksum is spread over all its bits, so a fixed four bytes beats a varint.
      put_le(out, c.checksum, 4);
      put_varint(out, c.game);
      put_varint(out, c.turn);
      return;
    default: break;
  }
  // The stamp goes before the events and only with them; the reader refuses events without a
  // stamp, and a clock read with a stamp but no events.
  if (!c.events.empty()) put_small(out, T_STAMP, c.stamp_delta);
  for (size_t i = 0; i < c.events.size(); ++i)
    put_event(out, c.events[i], c.kind == Unit::plain && i + 1 == c.events.size());
  // The clock's value closes a clock read, which is why its events carry no LAST. A delivery that
  // brought nothing must come as Unit::empty: a plain unit without events puts out no byte here.
  if (c.kind == Unit::ticks) put_small(out, T_TICKS, c.value_delta);
  if (c.kind == Unit::tod) put_small(out, T_TOD, c.value_delta);
}

// A clock read counts as a delivery too; only marks count as none.
uint64_t deliveries_of(const Coded& c) {
  return c.kind == Unit::empty ? c.count : c.kind == Unit::mark ? 0 : 1;
}

// Reads the bytes of the tape front to back; every read says whether the bytes were there.
struct Bytes {
  const std::string& s;
  size_t at;
  size_t* reach = nullptr;  // the furthest byte asked for, and one past
  bool more() const { return at < s.size(); }
  bool byte(uint8_t& b) {
    // Noted before the test, so a read that fails also shows how far it wanted to go; check_body
    // uses this to tell a record torn by trailing zeros from a corrupt one.
    if (reach) *reach = std::max(*reach, at + 1);
    if (at >= s.size()) return false;
    b = static_cast<uint8_t>(s[at++]);
    return true;
  }
  bool le(uint64_t& v, int n) {
    if (reach) *reach = std::max(*reach, at + static_cast<size_t>(n));
    // Compares with what is left and moves at only on success, so a failed read takes nothing.
    if (s.size() - at < static_cast<size_t>(n)) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
    at += static_cast<size_t>(n);
    return true;
  }
};

}  // namespace

bool Unit::has_quit() const {
  return std::any_of(events.begin(), events.end(), [](const Event& e) { return e.kind == Event::quit; });
}

// Marks and quit requests are always written out as themselves: they end a repeat in progress and
// can never be part of a cycle.
bool Coded::repeatable() const {
  return kind != Unit::mark &&
         std::none_of(events.begin(), events.end(), [](const Event& e) { return e.kind == Event::quit; });
}

void History::push(const Coded& c) {
  ring_[n_ % ring_.size()] = c;
  ++n_;
  // Going from twice the ring's size back to once leaves n_ % size unchanged, so the next unit
  // still lands in the right slot and the ring still counts as full.
  if (n_ == 2 * ring_.size()) n_ = ring_.size();  // keeps the count from running over
}

bool starts_as_tape(const std::string& bytes) {
  // Only the bytes present are compared, so the start of a magic passes, and so does an empty
  // string; open() tests for empty first and reports a short one as cut in its header.
  return std::memcmp(bytes.data(), MAGIC, std::min(bytes.size(), sizeof MAGIC)) == 0;
}

std::string header_bytes(const Header& h) {
  std::string out(MAGIC, sizeof MAGIC);
  put_le(out, h.format, 2);
  // The length has to fit one byte, and the reader refuses a version longer than MAX_VERSION, an
  // empty one, or one with spaces or control characters.
  const std::string v = h.version.substr(0, MAX_VERSION);
  out += static_cast<char>(v.size());
  out += v;
  put_le(out, h.data_hash, 8);
  put_le(out, h.seed, 4);
  out += static_cast<char>(h.has_mouse ? 1 : 0);
  put_le(out, static_cast<uint64_t>(h.started), 8);
  return out;
}

// ---- the writer

void Writer::add(const Unit& u) {
  // Empty deliveries are only counted here. They become one record when another kind of unit
  // arrives, or when take(all) asks for them, so three in a row cost one byte.
  if (u.kind == Unit::empty) {
    empties_ += u.count;
    return;
  }
  if (empties_ > 0) {
    Coded e;
    e.count = empties_;
    empties_ = 0;
    put(e);
  }
  Coded c;
  c.kind = u.kind;
  c.events = u.events;
  if (!c.events.empty()) {
      c.stamp_delta = u.stamp - clocks_.stamp;  // the wall clock only goes forward
    clocks_.stamp = u.stamp;
  }
  if (u.kind == Unit::ticks) {
    // The unsigned difference is read as signed, so a clock stepping back stays short: from 1000
    // to 995 is -5, stored as 9.
    c.value_delta = zigzag(static_cast<int64_t>(u.value - clocks_.ticks));
    clocks_.ticks = u.value;
  } else if (u.kind == Unit::tod) {
    const auto v = static_cast<uint32_t>(u.value % DAY);
    int64_t d = static_cast<int64_t>(v) - clocks_.tod;  // the short way round midnight
    // From DAY - 10 to 5 the plain difference is 15 - DAY; adding DAY makes it 15, and the reader
    // gets back to 5 by taking the sum modulo DAY.
    if (d > DAY / 2) d -= DAY;
    if (d <= -static_cast<int64_t>(DAY / 2)) d += DAY;
    c.value_delta = zigzag(d);
    clocks_.tod = v;
  } else if (u.kind == Unit::mark) {
    c.checksum = u.checksum;
    c.game = u.game;
    c.turn = u.turn;
  }
  put(c);
}

void Writer::put(const Coded& c) {
  if (repeat_) {
    // For A B A B A B C, the fourth unit sets repeat_ to 2; the next A and B each equal the unit
    // two back and are only counted; C then writes the repeat record (2, 2) before itself.
    if (c.repeatable() && c == history_.back(repeat_)) {
      // Copies go into the history as well, so back(repeat_) moves on through the cycle and the
      // reader, which pushes them too, sees the same past.
      history_.push(c);
      ++copies_;
      return;
    }
    close_repeat();
    repeat_ = 0;
  }
  put_coded(out_, c);
  history_.push(c);
  if (!c.repeatable()) return;
  // The newest k units equal the k before them: the units that follow may copy them.
  for (size_t k = 1; k <= History::SPAN && 2 * k <= history_.size(); ++k) {
    bool same = true;
    for (size_t i = 1; i <= k && same; ++i) {
      // back(1) is the newest unit, so this compares the last k with the k before them. The
      // shortest cycle wins, as k counts up from 1.
      const Coded &a = history_.back(i), &b = history_.back(i + k);
      same = a.repeatable() && b.repeatable() && a == b;
    }
    if (same) {
      repeat_ = k;
      copies_ = 0;
      return;
    }
  }
}

void Writer::close_repeat() {
  // repeat_ is left standing: after a take() in mid-cycle, further copies simply make a second
  // repeat record.
  if (copies_ == 0) return;
  out_ += static_cast<char>(T_REPEAT);
  put_varint(out_, repeat_);
  put_varint(out_, copies_);
  copies_ = 0;
}

std::string Writer::take(bool all, uint64_t now) {
  // Without all, the waiting empties stay behind, so a run of them still growing is not split over
  // two records.
  if (all && empties_ > 0) {
    Coded e;
    e.count = empties_;
    empties_ = 0;
    put(e);
  }
  close_repeat();
  // A note is no unit: the repeat in progress goes on after it.
  if (format_ >= 2 && !out_.empty() && now > clocks_.stamp) {
    // Only written along with other bytes, so idle time alone adds nothing to the tape. The stamp
    // moves on with it, since the next stamp's difference counts from the note.
    put_small(out_, T_STAMP | LAST, now - clocks_.stamp);
    clocks_.stamp = now;
  }
  std::string out;
  out.swap(out_);
  return out;
}

// ---- the reader

bool Reader::fail(size_t at, const std::string& what) {
  // Always returns false, so callers can return it directly. A position at or past the end means
  // the bytes ran out, and what is then ignored.
  error_ = at >= bytes_.size() ? "it is cut short in the middle of a record"
                               : "it is corrupt at byte " + std::to_string(at) + ": " + what;
  return false;
}

// One unit, or a repeat record (then repeat and copies are set and c is left alone).
bool Reader::read_coded(size_t& at, Coded& c, size_t& repeat, uint64_t& copies) {
  Bytes in{bytes_, at, &failed_at_};
  size_t tag_at = in.at;
  uint8_t tag = 0;
  auto varint = [&](uint64_t& v) {
    v = 0;
    for (int shift = 0;; shift += 7) {
      uint8_t b;
      if (!in.byte(b)) return false;
      // The tenth byte has room for one bit only; a larger one would overflow 64 bits, and this
      // also stops a varint that never ends.
      if (shift == 63 && b > 1) return fail(in.at - 1, "a number too large"), false;
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
  };
  auto small = [&](uint64_t& v) {
    v = tag >> 4 & 7;
    if (v < INLINE) return true;
    uint64_t rest;
    if (!varint(rest)) return false;
    if (rest > UINT64_MAX - INLINE) return fail(tag_at, "a number too large"), false;
    v = rest + INLINE;
    return true;
  };
  // The helpers return false both for missing bytes and for a number too large; the latter has set
  // error_ already, and that message is kept.
  auto cut = [&] { return error_.empty() ? fail(bytes_.size(), "") : false; };
  // The caller's position moves only here, so after a failure it still points at the start of the
  // unit.
  auto done = [&] { at = in.at; return true; };
  if (!in.byte(tag)) return cut();
  const uint8_t kind = tag & 0x0f;
  repeat = 0;
  // Reset for a repeat record as well, so no note or events from an earlier read linger in c.
  c = Coded{};
  if (kind == T_EMPTY || kind == T_MARK || kind == T_REPEAT) {
    if ((tag & LAST) || (kind != T_EMPTY && (tag & 0x70)))
      return fail(tag_at, "a record with stray bits");
    uint64_t a = 0, b = 0;
    if (kind == T_EMPTY) {
      if (!small(a)) return cut();
      // Also keeps a + 1 from overflowing.
      if (a >= MAX_DELIVERIES) return fail(tag_at, "more deliveries than a run can make");
      c.count = a + 1;
      return done();
    }
    if (kind == T_MARK) {
      uint64_t sum;
      if (!in.le(sum, 4) || !varint(a) || !varint(b)) return cut();
      // From format 2 on, game 0 with turn 0 is the mark of the tape's end, so one of them being
      // zero alone is refused.
      if (a > UINT16_MAX || b > UINT16_MAX || (header_.format >= 2 && (a == 0) != (b == 0)))
        return fail(tag_at, "a turn's mark out of range");
      c.kind = Unit::mark;
      c.checksum = static_cast<uint32_t>(sum);
      c.game = static_cast<uint16_t>(a);
      c.turn = static_cast<uint16_t>(b);
      return done();
    }
    if (!varint(a) || !varint(b)) return cut();
    // Checks only the fixed limits; whether that many units really came before is for check_body,
    // which has the history.
    if (a < 1 || a > History::SPAN || b < 1) return fail(tag_at, "a repeat out of range");
    repeat = static_cast<size_t>(a);
    copies = b;
    return done();
  }
  // A delivery or a clock read: a stamp when it brought anything, its events, and to close
  // it the last event's mark or the clock's value.
  c.kind = Unit::plain;
  bool stamped = false;
  // Each round handles one record of the unit: a stamp, a key and a key with LAST take three
  // rounds and give one delivery of two events.
  for (;;) {
    const uint8_t k = tag & 0x0f;
    if (k == 0 || k > T_REPEAT) return fail(tag_at, "a record of no known kind");
    const bool last = tag & LAST;
    uint64_t v = 0;
    switch (k) {
      case T_STAMP:
        if (last && !stamped && header_.format >= 2) {  // a note of the wall clock
          if (!small(c.stamp_delta)) return cut();
          c.note = true;
          return done();
        }
        if (stamped || !c.events.empty() || last) return fail(tag_at, "a stamp out of place");
        if (!small(c.stamp_delta)) return cut();
        stamped = true;
        break;
      case T_TICKS:
      case T_TOD:
        if (last) return fail(tag_at, "a record with stray bits");
        if (stamped != !c.events.empty()) return fail(tag_at, "a stamp without events");
        if (!small(v)) return cut();
        if (k == T_TOD && (unzigzag(v) >= DAY || unzigzag(v) <= -static_cast<int64_t>(DAY)))
          return fail(tag_at, "a time of day out of range");
        c.kind = k == T_TICKS ? Unit::ticks : Unit::tod;
        c.value_delta = v;
        return done();
      case T_KEY:
      case T_CLEAR:
      case T_MOVE:
      case T_BUTTON:
      case T_QUIT: {
        if (!stamped) return fail(tag_at, "a delivery without its stamp");
        Event e;
        if (k != T_BUTTON && (tag & 0x70)) return fail(tag_at, "a record with stray bits");
        if (k == T_KEY) {
          e.kind = Event::key;
          if (!in.byte(e.a) || !in.byte(e.b)) return cut();
        } else if (k == T_CLEAR) {
          e.kind = Event::clear;
        } else if (k == T_MOVE) {
          e.kind = Event::move;
          if (!in.le(v, 3)) return cut();
          if (v >= 640u * 480u) return fail(tag_at, "a pointer off the screen");
          e.x = static_cast<uint16_t>(v % 640);
          e.y = static_cast<uint16_t>(v / 640);
        } else if (k == T_BUTTON) {
          if (tag & 0x40) return fail(tag_at, "a record with stray bits");
          e.kind = Event::button;
          e.a = (tag & 0x10) ? 2 : 1;
          e.b = (tag & 0x20) ? 1 : 0;
        } else {
          e.kind = Event::quit;
        }
        c.events.push_back(e);
        if (last) return done();
        break;
      }
      // An empty run, a mark or a repeat can only get here after a stamp or an event, because as a
      // first record it was dealt with above.
      default: return fail(tag_at, "a record inside a delivery");
    }
    tag_at = in.at;
    if (!in.byte(tag)) return cut();
  }
}

bool Reader::open(std::string bytes) {
  bytes_ = std::move(bytes);
  // read_coded takes a filled error_ for its own failure, so an old message must not survive into
  // this tape.
  error_.clear();
  header_ = Header{};
  deliveries_ = 0;
  Bytes in{bytes_, 0};
  if (bytes_.empty()) return error_ = "it is empty", false;
  if (!starts_as_tape(bytes_)) return error_ = "it is not a tape", false;
  const std::string cut = "it is cut short in its header";
  uint64_t v = 0;
  in.at = std::min(bytes_.size(), sizeof MAGIC);
  if (in.at < sizeof MAGIC || !in.le(v, 2)) return error_ = cut, false;
  header_.format = static_cast<uint16_t>(v);
  if (header_.format < OLDEST_FORMAT || header_.format > FORMAT)
    return error_ = "it is of tape format " + std::to_string(v) + "; this game reads formats " +
                    std::to_string(OLDEST_FORMAT) + " to " + std::to_string(FORMAT), false;
  uint8_t len = 0;
  if (!in.byte(len) || bytes_.size() - in.at < len) return error_ = cut, false;
  header_.version = bytes_.substr(in.at, len);
  in.at += len;
  const bool printable = std::all_of(header_.version.begin(), header_.version.end(),
                                     [](char ch) { return ch > ' ' && ch < 0x7f; });
  if (len == 0 || len > MAX_VERSION || !printable) return error_ = "its header is corrupt", false;
  uint8_t mouse = 0;
  uint64_t seed = 0, started = 0;
  if (!in.le(header_.data_hash, 8) || !in.le(seed, 4) || !in.byte(mouse) || !in.le(started, 8))
    return error_ = cut, false;
  if (mouse > 1) return error_ = "its header is corrupt", false;
  header_.seed = static_cast<uint32_t>(seed);
  header_.has_mouse = mouse == 1;
  header_.started = static_cast<int64_t>(started);
  body_ = in.at;
  if (!check_body()) return false;
  // check_body used a history of its own, so playing starts afresh from the first record, over
  // bytes_ as it may have been shortened.
  at_ = at_unit_ = body_;
  history_.clear();
  repeat_ = 0;
  copies_ = 0;
  clocks_ = Clocks{};
  peeked_ = ended_ = false;
  return true;
}

// Every record once, repeats counted rather than spelled out, so a tape that would run for
// ever is refused here.
bool Reader::check_body() {
  // A file whose last blocks never reached the disk ends in zeros, which no record starts
  // with: the tape ends with the last record before them.
  size_t zeros = bytes_.size();
  while (zeros > body_ && bytes_[zeros - 1] == 0) --zeros;
  History h;
  size_t at = body_;
  bool ended = false;  // after the mark of the tape's end
  while (at < bytes_.size()) {
    const size_t unit_at = at;
    // Tested between records only: a record whose own last bytes are zero has been read whole by
    // now, and the cut comes after it.
    if (at >= zeros) {
      bytes_.resize(at);
      break;
    }
    if (ended) return fail(unit_at, "a record after the tape's end");
    Coded c;
    size_t repeat = 0;
    uint64_t copies = 0;
    failed_at_ = at;
    if (!read_coded(at, c, repeat, copies)) {
      // With no zeros at the end, or a failure that never reached into them, the record itself is
      // bad and the tape is refused. Otherwise just this last record is dropped and the tape
      // stands.
      if (zeros == bytes_.size() || failed_at_ <= zeros) return false;
      bytes_.resize(unit_at);  // a record the zeros cut short
      error_.clear();
      break;
    }
    // Notes stay out of the history, as in the writer; counting one would shift every later repeat
    // by a unit.
    if (c.note) continue;
    if (!repeat) {
      h.push(c);
      deliveries_ += deliveries_of(c);
      ended = header_.format >= 2 && c.kind == Unit::mark && c.game == 0;
    } else {
      if (repeat > h.size()) return fail(unit_at, "a repeat reaching back past the start");
      std::vector<Coded> cycle;
      uint64_t per_cycle = 0;
      for (size_t i = repeat; i >= 1; --i) {
        if (!h.back(i).repeatable()) return fail(unit_at, "a repeat of a mark or a quit request");
        cycle.push_back(h.back(i));
        per_cycle += deliveries_of(h.back(i));
      }
      // With copies 7 and repeat 3, there are two full cycles and then the first unit of a third.
      // Dividing in the next test, rather than multiplying, keeps a huge count from overflowing.
      const uint64_t full = copies / repeat, part = copies % repeat;
      if (per_cycle && full > MAX_DELIVERIES / per_cycle) return fail(unit_at, "more deliveries than a run can make");
      deliveries_ += full * per_cycle;
      for (uint64_t j = 0; j < part; ++j) deliveries_ += deliveries_of(cycle[j]);
      // The units the repeat leaves at the end of the history.
      if (copies > 2 * History::SPAN) h.clear();
      // Only the last 2 * SPAN copies are pushed, which bounds the work however large the count.
      // As j keeps its true number, cycle[j % repeat] is right even when it starts in mid-cycle.
      for (uint64_t j = copies > 2 * History::SPAN ? copies - 2 * History::SPAN : 0; j < copies; ++j)
        h.push(cycle[j % repeat]);
    }
    if (deliveries_ > MAX_DELIVERIES) return fail(unit_at, "more deliveries than a run can make");
  }
  return true;
}

const Unit* Reader::peek() {
  // Asking again gives the same unit; without this, each call would use up a copy or a record.
  if (peeked_) return ended_ ? nullptr : &unit_;
  peeked_ = true;
  at_unit_ = at_;
  if (copies_ == 0) {
    if (at_ >= bytes_.size()) {
      ended_ = true;
      return nullptr;
    }
    size_t repeat = 0;
    uint64_t copies = 0;
    for (;;) {
      if (at_ >= bytes_.size() || !read_coded(at_, coded_, repeat, copies)) {  // open() read them all
        ended_ = true;
        return nullptr;
      }
      if (!coded_.note) break;
      // A note moves the clock at once, without waiting for take(), as it belongs to no unit.
      clocks_.stamp += coded_.stamp_delta;
      at_unit_ = at_;
    }
    if (repeat) {
      repeat_ = repeat;
      copies_ = copies;
    }
  }
  if (copies_ > 0) {
    // take() pushes each copy, so the same distance back steps through the cycle: after A B with
    // repeat 2 it gives A, then B, then A.
    coded_ = history_.back(repeat_);
    --copies_;
  }
  const Coded& c = coded_;
  // The clocks after this unit are worked out on the side; clocks_ itself changes only when the
  // unit is taken.
  after_ = clocks_;
  unit_.kind = c.kind;
  unit_.count = c.count;
  unit_.events = c.events;
  unit_.checksum = c.checksum;
  unit_.game = c.game;
  unit_.turn = c.turn;
  if (!c.events.empty()) after_.stamp += c.stamp_delta;
  unit_.stamp = c.events.empty() ? 0 : after_.stamp;
  if (c.kind == Unit::ticks) after_.ticks += static_cast<uint64_t>(unzigzag(c.value_delta));
  if (c.kind == Unit::tod) {
    const int64_t v = (static_cast<int64_t>(after_.tod) + unzigzag(c.value_delta)) % DAY;
    // The remainder keeps the sign of the sum, so a step back over midnight comes out negative and
    // needs one DAY added.
    after_.tod = static_cast<uint32_t>(v < 0 ? v + DAY : v);
  }
  unit_.value = c.kind == Unit::ticks ? after_.ticks : c.kind == Unit::tod ? after_.tod : 0;
  return &unit_;
}

void Reader::take() {
  // Does nothing unless a unit was peeked, so peek() has to come before every take().
  if (!peeked_ || ended_) return;
  history_.push(coded_);
  clocks_ = after_;
  peeked_ = false;
}

}  // namespace rf::tape
