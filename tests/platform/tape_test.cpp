// tape_test.cpp -- the tape's format: what the writer packs the reader gives back unit for unit,
// waits cost next to nothing, a tape cut where the writer flushes reads cleanly, and every kind
// of bad byte is named.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include "tape_format.h"

namespace rf::tape {

// Units named in a failure's message (found by the test framework next to Unit itself).
void PrintTo(const Unit& u, std::ostream* os) {
  static const char* kinds[] = {"empty", "plain", "ticks", "tod", "mark"};
  *os << kinds[u.kind] << "{count " << u.count << " stamp " << u.stamp << " value " << u.value
      << " mark " << u.checksum << "/" << u.game << "/" << u.turn << " events";
  for (const Event& e : u.events)
    *os << " " << int(e.kind) << ":" << int(e.a) << "," << int(e.b) << "," << e.x << "," << e.y;
  *os << "}";
}

namespace {

Event key(uint8_t ch, uint8_t scan = 0) { return {Event::key, ch, scan}; }
Event move(uint16_t x, uint16_t y) { return {Event::move, 0, 0, x, y}; }
Event button(uint8_t b, bool down) { return {Event::button, b, static_cast<uint8_t>(down)}; }
Event quit() { return {Event::quit}; }

Unit empty(uint64_t n = 1) {
  Unit u;
  u.count = n;
  return u;
}
Unit plain(std::vector<Event> e, uint64_t stamp) {
  Unit u;
  u.kind = Unit::plain;
  u.events = std::move(e);
  u.stamp = stamp;
  return u;
}
Unit clock(Unit::Kind k, uint64_t value, std::vector<Event> e = {}, uint64_t stamp = 0) {
  Unit u;
  u.kind = k;
  u.value = value;
  u.events = std::move(e);
  u.stamp = stamp;
  return u;
}
Unit mark(uint32_t sum, uint16_t game, uint16_t turn) {
  Unit u;
  u.kind = Unit::mark;
  u.checksum = sum;
  u.game = game;
  u.turn = turn;
  return u;
}

// Runs of empty deliveries side by side as one run, as the writer keeps them; a unit without
// events carries no stamp.
std::vector<Unit> merged(const std::vector<Unit>& units) {
  std::vector<Unit> out;
  for (Unit u : units) {
    if (u.events.empty()) u.stamp = 0;
    if (u.kind == Unit::empty && !out.empty() && out.back().kind == Unit::empty)
      out.back().count += u.count;
    else
      out.push_back(u);
  }
  return out;
}

Header header() {
  Header h;
  h.version = "9.8.7";
  h.data_hash = 0x0123456789abcdefull;
  h.seed = 4242;
  h.has_mouse = false;
  h.started = 1767225600;
  return h;
}

std::string tape_of(const std::vector<Unit>& units, size_t flush_every = 0) {
  std::string bytes = header_bytes(header());
  Writer w;
  for (size_t i = 0; i < units.size(); ++i) {
    w.add(units[i]);
    if (flush_every && i % flush_every == 0) bytes += w.take();
  }
  return bytes + w.take(true);
}

std::vector<Unit> read_all(Reader& r) {
  std::vector<Unit> out;
  while (const Unit* u = r.peek()) {
    out.push_back(*u);
    r.take();
  }
  return out;
}

// A run as the game makes one: the settings, a human turn by keys and mouse, a computer's
// score table reading the clock, the clocks stepping back and round midnight, a quit.
std::vector<Unit> a_run() {
  std::vector<Unit> u = {empty(3), plain({key(13, 28)}, 220), empty(40), mark(0xdeadbeef, 1, 1),
                         plain({move(639, 479), button(1, true)}, 1500), empty(),
                         plain({button(1, false)}, 1520), clock(Unit::ticks, 1530),
                         clock(Unit::ticks, 1200), clock(Unit::ticks, 1201, {key(0, 72)}, 1600),
                         plain({{Event::clear}, key('a'), key('b')}, 1700), mark(7, 1, 2)};
  for (uint32_t t = DAY - 30; t < DAY + 30; t += 3) {  // midnight comes during the table
    u.push_back(clock(Unit::tod, t % DAY));
    u.push_back(empty(2));
  }
  u.push_back(clock(Unit::tod, 100, {move(0, 0)}, 90000));
  u.push_back(plain({key(27, 1), quit()}, 90010));
  u.push_back(empty(5));
  return u;
}

TEST(TapeFormat, WhatIsWrittenIsReadBackUnitForUnit) {
  struct Case {
    const char* what;
    std::vector<Unit> units;
    size_t flush_every;
  } cases[] = {
      {"nothing at all", {}, 0},
      {"only empty deliveries", {empty(1), empty(1000000)}, 0},
      {"a whole run", a_run(), 0},
      {"a whole run flushed after every unit", a_run(), 1},
      {"a whole run flushed now and then", a_run(), 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r;
    ASSERT_TRUE(r.open(tape_of(c.units, c.flush_every))) << r.error();
    EXPECT_EQ(r.header(), header());
    EXPECT_EQ(read_all(r), merged(c.units));
    uint64_t deliveries = 0;
    for (const Unit& u : c.units) deliveries += u.kind == Unit::empty ? u.count : u.kind != Unit::mark;
    EXPECT_EQ(r.deliveries(), deliveries);
  }
}

TEST(TapeFormat, AWaitCostsAFewBytesWhateverItsLength) {
  // A computers' score table read on the headless clock: the time of day every 3 ms, two
  // empty polls between; fifty seconds of it.
  std::vector<Unit> table;
  for (uint64_t ms = 0; ms < 50000; ms += 3) {
    table.push_back(clock(Unit::tod, 4320000 + ms / 10));
    table.push_back(empty(2));
  }
  const std::string bytes = tape_of(table, 997);  // flushed now and then, as every second
  EXPECT_LT(bytes.size() - header_bytes(header()).size(), 400u);
  Reader r;
  ASSERT_TRUE(r.open(bytes)) << r.error();
  EXPECT_EQ(read_all(r), merged(table));

  // An hour of a window waiting for a key, and the key.
  const std::string idle = tape_of({empty(3600 * 1000), plain({key('y')}, 3600000)});
  EXPECT_LT(idle.size() - header_bytes(header()).size(), 16u);
}

TEST(TapeFormat, ATapeCutWhereTheWriterFlushedReadsToThere) {
  const std::vector<Unit> run = a_run();
  std::string bytes = header_bytes(header());
  Writer w;
  for (size_t i = 0; i < run.size(); ++i) {
    w.add(run[i]);
    bytes += w.take();
    Reader r;
    ASSERT_TRUE(r.open(bytes)) << "after unit " << i << ": " << r.error();
    // Everything but the empty deliveries since the last unit with something in it.
    std::vector<Unit> want(run.begin(), run.begin() + static_cast<long>(i) + 1);
    while (!want.empty() && want.back().kind == Unit::empty) want.pop_back();
    std::vector<Unit> got = read_all(r);
    while (!got.empty() && got.back().kind == Unit::empty) got.pop_back();
    EXPECT_EQ(got, merged(want)) << "after unit " << i;
  }
}

TEST(TapeFormat, AWriterGoesOnWhereTheReaderStopped) {
  // As a resumed tape does: read up to the quit request, cut the tape there and write on
  // from the reader's place and values.
  std::vector<Unit> run = a_run();
  Reader r;
  ASSERT_TRUE(r.open(tape_of(run)));
  std::vector<Unit> before;
  while (!r.peek()->has_quit()) {
    before.push_back(*r.peek());
    r.take();
  }
  std::string bytes = r.bytes().substr(0, r.offset());
  Writer w(r.clocks());
  const std::vector<Unit> after = {clock(Unit::tod, 200), plain({key('n')}, 95000),
                                   clock(Unit::ticks, 1300), mark(9, 2, 1)};
  for (const Unit& u : after) w.add(u);
  bytes += w.take(true);
  Reader again;
  ASSERT_TRUE(again.open(bytes)) << again.error();
  before.insert(before.end(), after.begin(), after.end());
  EXPECT_EQ(read_all(again), merged(before));
}

std::string body_of(std::initializer_list<uint8_t> b) {
  return header_bytes(header()) + std::string(b.begin(), b.end());
}

TEST(TapeFormat, EveryBadTapeIsNamedForWhatIsWrong) {
  std::vector<Unit> run = a_run();
  run.pop_back();  // to end in a delivery
  const std::string good = tape_of(run);
  const std::string head = header_bytes(header());
  Header other = header();
  other.format = 3;
  // The version's length byte is the eleventh; the version follows it.
  const std::string long_version = head.substr(0, 10) + char(65) + std::string(65, '1') + head.substr(16);
  const std::string blank_version = head.substr(0, 11) + "9 8.7" + head.substr(16);
  struct Case {
    const char* what;
    std::string bytes;
    std::string says;
  } cases[] = {
      {"empty", "", "it is empty"},
      {"text", "key Enter\nkey y\n", "it is not a tape"},
      {"the magic alone", head.substr(0, 8), "it is cut short in its header"},
      {"half a header", head.substr(0, 20), "it is cut short in its header"},
      {"a newer format", header_bytes(other), "it is of tape format 3; this game reads formats 1 to 2"},
      {"a version too long", long_version, "its header is corrupt"},
      {"a version with a blank", blank_version, "its header is corrupt"},
      {"cut inside a record", good.substr(0, good.size() - 1), "it is cut short in the middle of a record"},
      {"cut inside a delivery", body_of({0x09, 0x02, 'a', 30}), "it is cut short in the middle of a record"},
      {"a zero byte before more", body_of({0x00, 0x01}),
       "it is corrupt at byte " + std::to_string(head.size()) + ": a record of no known kind"},
      {"an unknown kind", body_of({0x0f}), "a record of no known kind"},
      {"an event without its stamp", body_of({0x82, 'a', 0}), "a delivery without its stamp"},
      {"a stamp without events", body_of({0x09, 0x07}), "a stamp without events"},
      {"two stamps", body_of({0x09, 0x09}), "a stamp out of place"},
      {"a run inside a delivery", body_of({0x09, 0x02, 'a', 0, 0x01}), "a record inside a delivery"},
      {"a pointer off the screen", body_of({0x09, 0x84, 0xff, 0xff, 0xff}), "a pointer off the screen"},
      {"a repeat before anything", body_of({0x0b, 1, 1}), "a repeat reaching back past the start"},
      {"a repeat of a mark", body_of({0x0a, 0, 0, 0, 0, 1, 1, 0x0b, 1, 1}), "a repeat of a mark or a quit request"},
      {"a repeat too far back", body_of({0x01, 0x0b, 33, 1}), "a repeat out of range"},
      {"a repeat that runs for ever",
       body_of({0x71, 0xff, 0xff, 0xff, 0x07, 0x08, 0x71, 0xff, 0xff, 0xff, 0x07, 0x08, 0x0b, 2, 0xff, 0xff, 0xff, 0xff, 0x0f}),
       "more deliveries than a run can make"},
      {"a number of eleven bytes", body_of({0x71, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}),
       "a number too large"},
      // The bounds of the numbers: a tenth byte holds only the 64th bit; a small value is its
      // seven inline plus the rest; a repeat's deliveries are counted before they can wrap.
      {"a game's number of ten bytes, the last past the 64th bit",
       body_of({0x0a, 1, 2, 3, 4, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02, 1}), "a number too large"},
      {"a game's number of 2^63", body_of({0x0a, 1, 2, 3, 4, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 1}),
       "a turn's mark out of range"},
      {"a run of 2^64 + 1 deliveries", body_of({0x71, 0xf9, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}),
       "a number too large"},
      {"a run of 2^64 deliveries", body_of({0x71, 0xf8, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}),
       "more deliveries than a run can make"},
      {"a repeat of 2^64 deliveries",  // 2^34 cycles of a run of 2^30 - 1 and a clock read
       body_of({0x71, 0xf7, 0xff, 0xff, 0xff, 0x03, 0x07, 0x0b, 2, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
       "more deliveries than a run can make"},
      {"a time of day past midnight", body_of({0x78, 0xff, 0xff, 0xff, 0x7f}), "a time of day out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r;
    EXPECT_FALSE(r.open(c.bytes));
    EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
  }
}

// A file whose last blocks never reached the disk: zeros after the last whole record end the
// tape there, a record they cut short included; zeros with records after them are no tail.
TEST(TapeFormat, AZeroFilledTailEndsTheTape) {
  std::vector<Unit> run = a_run();
  run.pop_back();  // to end in a delivery, a record of its own
  const std::string good = tape_of(run);
  const std::string zeros(4096, '\0');
  Reader r;
  ASSERT_TRUE(r.open(good + zeros)) << r.error();
  EXPECT_EQ(read_all(r), merged(run));
  EXPECT_EQ(r.bytes(), good);  // a resumed tape is written on from there
  ASSERT_TRUE(r.open(good.substr(0, good.size() - 2) + zeros)) << r.error();
  run.pop_back();
  EXPECT_EQ(read_all(r), merged(run));
  EXPECT_FALSE(r.open(good + zeros + good.substr(header_bytes(header()).size())));
  EXPECT_NE(r.error().find("a record of no known kind"), std::string::npos) << r.error();
}

TEST(TapeFormat, RandomBytesAfterAGoodHeaderNeverReadPastTheirEnd) {
  std::mt19937 rng(19);
  for (int n = 0; n < 2000; ++n) {
    std::string bytes = header_bytes(header());
    const int len = static_cast<int>(rng() % 64);
    for (int i = 0; i < len; ++i) bytes += static_cast<char>(rng());
    Reader r;
    if (!r.open(bytes)) {
      EXPECT_FALSE(r.error().empty());
      continue;
    }
    uint64_t deliveries = 0;
    for (int i = 0; i < 100000 && r.peek(); ++i) {
      deliveries += r.peek()->kind == Unit::empty ? r.peek()->count : r.peek()->kind != Unit::mark;
      r.take();
    }
    if (!r.peek()) {
      EXPECT_EQ(deliveries, r.deliveries());
    }
  }
}

}  // namespace
}  // namespace rf::tape

// ---- the tape's modes at the services

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include "dos.h"
#include "headless_fixture.h"
#include "tape.h"

namespace rf {
namespace {

// Counts the calls that reach the backend, and keeps a clock of its own that only a DELAY moves.
class Spy : public RelayBackend {
public:
  using RelayBackend::RelayBackend;
  int calls = 0;
  uint64_t delayed = 0;
  void poll() override { ++calls, inner_.poll(); }
  void wait_input() override { ++calls, inner_.wait_input(); }
  void delay(uint32_t ms) override { ++calls, delayed += ms, inner_.delay(ms); }
  void retrace() override { ++calls, inner_.retrace(); }
  uint64_t ticks_ms() override { return ++calls, inner_.ticks_ms(); }
  void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) override {
    ++calls, inner_.time_of_day(h, m, s, hs);
  }
  void sound(uint16_t hz) override { ++calls, inner_.sound(hz); }
  void nosound() override { ++calls, inner_.nosound(); }
  uint64_t stamp_ms() override { return delayed; }
};

class TapeModes : public HeadlessFixture {
protected:
  std::string path = (std::filesystem::temp_directory_path() /
                      ("rf_tape_modes_" + std::to_string(::getpid()) + ".rftape")).string();
  void TearDown() override {
    tape::stop();
    std::filesystem::remove(path);
    HeadlessFixture::TearDown();
  }
  // A fresh backend, as a new run of the program finds it.
  void new_run(Backend& b) {
    hb.reset();
    hb.set_time_limit(TIME_LIMIT_MS);
    set_backend(&b);
    reset_platform();
    seed_random(1);  // as the fixture seeded the recorded run
  }
  static uint32_t now_of_day() {
    uint16_t h, m, s, hs;
    GETTIME(h, m, s, hs);
    return ((h * 60u + m) * 60u + s) * 100u + hs;
  }
};

struct Seen {
  char first, second;
  uint32_t day;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// A key, a pause with a tone, the time of day, another key.
Seen a_program() {
  Seen s;
  s.first = READKEY();
  DELAY(300);
  SOUND(440);
  uint16_t h, m, sec, hs;
  GETTIME(h, m, sec, hs);
  s.day = ((h * 60u + m) * 60u + sec) * 100u + hs;
  s.second = READKEY();
  return s;
}

TEST_F(TapeModes, AResumedTapePlaysWithoutTheBackendThenGoesOnLive) {
  hb.key(KeyWord{'a', 30});
  hb.wait(2000);
  hb.key(KeyWord{'b', 48});
  ASSERT_TRUE(tape::record(path));
  const Seen recorded = a_program();
  const uint32_t last_day = recorded.day;
  tape::stop();

  Spy spy(hb);
  new_run(spy);
  tape::replay(path, tape::Mode::resume);
  uint64_t live_at = 0;
  tape::on_live([&](uint64_t stamp) { live_at = stamp; });
  EXPECT_EQ(a_program(), recorded);
  // Nothing reached the backend: no present, no sound, and the delay took no time.
  EXPECT_EQ(spy.calls, 0);
  EXPECT_EQ(hb.now(), 0u);
  EXPECT_TRUE(hb.speaker_log().empty());

  // The tape is done: the next read goes live, the clock going on from the tape's last value,
  // the speaker sounding what the game left it sounding.
  EXPECT_EQ(now_of_day(), last_day);
  EXPECT_GT(live_at, 2000u);  // the stamp of the second key
  EXPECT_GT(spy.calls, 0);
  ASSERT_EQ(hb.speaker_log().size(), 1u);
  EXPECT_EQ(hb.speaker_log()[0].hz, 440);
  DELAY(1000);
  EXPECT_NEAR(now_of_day(), last_day + 100, 1);  // a second on
}

// What the browser keeps: a sink that is given the tape's bytes as the file is, at the same
// moments, and anew (cut where it went live) when a resumed tape goes on.
struct Kept {
  std::string bytes;
  int anew = 0;
  tape::Sink sink() {
    return [this](const std::string& b, bool fresh) {
      if (fresh) bytes.clear(), ++anew;
      bytes += b;
    };
  }
};

std::string file_bytes(const std::string& path) {
  std::string bytes, why;
  EXPECT_TRUE(tape::read_tape(path, bytes, why)) << why;
  return bytes;
}

TEST_F(TapeModes, ASinkIsWrittenAsTheFileIsAndGoesOnFromWhereAResumedTapeWentLive) {
  hb.key(KeyWord{'a', 30});
  hb.wait(2000);
  hb.key(KeyWord{'b', 48});
  Kept kept;
  ASSERT_TRUE(tape::record(path));
  ASSERT_TRUE(tape::record_also(kept.sink()));
  EXPECT_EQ(kept.bytes, file_bytes(path));  // the header
  READKEY();
  tape_mark(5, 0, 1, 1);  // a turn writes out what came before it
  EXPECT_GT(kept.bytes.size(), tape::header_bytes(tape::header()).size());
  EXPECT_EQ(kept.bytes, file_bytes(path));
  READKEY();
  tape::stop();
  const std::string whole = file_bytes(path);
  EXPECT_EQ(kept.bytes, whole);
  EXPECT_EQ(kept.anew, 1);

  // Resumed with a sink, the tape plays to its end; there the sink starts again with the tape
  // as it was cut and gets the rest as the file does.
  new_run(hb);
  tape::replay(path, tape::Mode::resume);
  Kept resumed;
  ASSERT_TRUE(tape::record_also(resumed.sink()));
  EXPECT_EQ(resumed.anew, 0);
  READKEY();
  tape_mark(5, 0, 1, 1);
  READKEY();
  hb.key(KeyWord{'c', 46});
  EXPECT_EQ(READKEY(), 'c');  // live
  EXPECT_EQ(resumed.anew, 1);
  tape::stop();
  EXPECT_EQ(resumed.bytes, file_bytes(path));
  EXPECT_GT(resumed.bytes.size(), whole.size());
}

TEST_F(TapeModes, ATapeCheckedDuringARecordingLeavesTheRecordingAlone) {
  const std::string other = path + ".other";
  hb.key(KeyWord{'k', 37});
  ASSERT_TRUE(tape::record(other));
  READKEY();
  tape::stop();
  std::FILE* f = std::fopen((path + ".text").c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("not a tape at all\n", f);
  std::fclose(f);

  hb.key(KeyWord{'m', 50});
  ASSERT_TRUE(tape::record(path));
  EXPECT_NO_THROW(tape::check_playable(other));
  try {
    tape::check_playable(path + ".text");
    ADD_FAILURE() << "a text file passed";
  } catch (const tape::TapeError& e) {
    EXPECT_EQ(std::string(e.what()), "TAPE: " + path + ".text: it is not a tape");
  }
  EXPECT_EQ(tape::mode(), tape::Mode::record);
  EXPECT_EQ(tape::path(), path);
  EXPECT_EQ(READKEY(), 'm');
  tape::stop();
  std::filesystem::remove(other);
  std::filesystem::remove(path + ".text");

  // The recording holds its own key: it replays to it.
  new_run(hb);
  tape::replay(path, tape::Mode::check);
  EXPECT_EQ(READKEY(), 'm');
}

TEST_F(TapeModes, AWatchedTapeKeepsItsPaceIgnoresTheBackendsKeysAndEndsWithAQuit) {
  hb.wait(3000);
  hb.key(KeyWord{'x', 45});
  ASSERT_TRUE(tape::record(path));
  EXPECT_EQ(READKEY(), 'x');
  tape::stop();

  Spy spy(hb);  // its clock stands still but for the delays
  new_run(spy);
  tape::replay(path, tape::Mode::watch);
  hb.key(KeyWord{'y', 21});  // a key on the watching keyboard is not the game's
  EXPECT_EQ(READKEY(), 'x');
  EXPECT_GE(spy.delayed, 3000u);
  EXPECT_LT(spy.delayed, 3100u);
  EXPECT_THROW(while (true) KEYPRESSED(), QuitRequest);
  EXPECT_FALSE(KEYPRESSED());
}

// A stamp decades after the last one: watched, the pause is a second and a line, not for ever.
TEST_F(TapeModes, AWatchedTapesAbsurdPauseIsShortened) {
  ASSERT_TRUE(tape::record(path));
  tape::stop();
  std::string bytes = file_bytes(path);  // the header of a tape of this game
  tape::Writer w;
  w.add(tape::Unit{tape::Unit::plain, 1, {{tape::Event::key, 'x', 45}}, 35ull * 365 * 24 * 3600 * 1000});
  bytes += w.take(true);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  struct Impatient : Spy {
    using Spy::Spy;
    void delay(uint32_t ms) override {
      Spy::delay(ms);
      if (delayed > 2 * tape::LONGEST_PAUSE_MS) throw std::runtime_error("still waiting");
    }
  } spy(hb);
  new_run(spy);
  tape::replay(path, tape::Mode::watch);
  testing::internal::CaptureStderr();
  EXPECT_EQ(READKEY(), 'x');
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "TAPE: " + path + ": a pause of 18396000 minutes on the tape is shortened to a second\n");
  EXPECT_EQ(spy.delayed, 1000u);
}

TEST_F(TapeModes, APlayedTapeStopsWhereItPartsFromTheGame) {
  hb.key(KeyWord{'k', 37});
  ASSERT_TRUE(tape::record(path));
  tape_mark(10, 0, 1, 1);
  KEYPRESSED();
  now_of_day();
  tape_mark(11, 0, 1, 2);
  READKEY();
  tape::stop();
  struct Case {
    const char* what;
    void (*game)();
    const char* says;  // nothing: it plays to the end
  } cases[] = {
      {"the same", [] { tape_mark(10, 0, 1, 1), KEYPRESSED(), now_of_day(), tape_mark(11, 0, 1, 2), READKEY(); }, nullptr},
      {"an input poll first", [] { KEYPRESSED(); }, "before the first turn"},
      {"a clock read for a poll", [] { tape_mark(10, 0, 1, 1), now_of_day(); }, "at game 1, turn 1"},
      {"a turn for a poll", [] { tape_mark(10, 0, 1, 1), tape_mark(11, 0, 1, 2); }, "at game 1, turn 2"},
      {"another state", [] { tape_mark(10, 0, 1, 1), KEYPRESSED(), now_of_day(), tape_mark(12, 0, 1, 2); }, "at game 1, turn 2"},
      {"another random draw", [] { RANDOM(6), tape_mark(10, 0, 1, 1); }, "at game 1, turn 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_run(hb);
    tape::replay(path, tape::Mode::check);
    try {
      c.game();
      EXPECT_FALSE(c.says);
    } catch (const tape::TapeError& e) {
      ASSERT_TRUE(c.says) << e.what();
      EXPECT_EQ(std::string(e.what()), "TAPE: " + path + ": the tape parts from the game " + c.says);
    }
  }
}

}  // namespace
}  // namespace rf
