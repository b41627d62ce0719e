// tape_test.cpp -- tapes on ridgefire-script end to end: a recorded run and its replay end in
// the same state and on the same picture as the run without a tape, byte for byte; a resumed
// half ends as the whole run; a bad tape stops with one line that says what is wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "command_line.h"
#include "tape_format.h"
#include "slurp.h"

namespace fs = std::filesystem;

namespace {

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string golden(const char* name) {
  return slurp(fs::path(RF_SOURCE_DIR) / "tests" / "e2e" / "golden" / (std::string(name) + ".script"));
}

// One run of the runner in dir; its closing state and screen go to NAME.json and NAME.png.
struct Ending {
  int code = -1;
  std::string out, err, state, screen;
};

class TapeRun : public ::testing::Test {
protected:
  fs::path root = fs::temp_directory_path() / ("rf_tape_" + std::to_string(::getpid()));
  int folders = 0;
  void TearDown() override { if (!std::getenv("RF_KEEP")) fs::remove_all(root); }

  static Ending run(const fs::path& dir, const std::string& name, const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && '" RF_SCRIPT_RUNNER "' " + args +
                            " --final-state " + name + ".json --final-screenshot " + name +
                            ".png >" + name + ".out 2>" + name + ".err";
    const int status = std::system(cmd.c_str());
    Ending e;
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    e.out = slurp(dir / (name + ".out"));
    e.err = slurp(dir / (name + ".err"));
    e.state = slurp(dir / (name + ".json"));
    e.screen = slurp(dir / (name + ".png"));
    return e;
  }

  static void same_end(const Ending& want, const Ending& got) {
    EXPECT_EQ(got.code, want.code) << got.err;
    EXPECT_EQ(got.out, want.out);
    EXPECT_FALSE(got.state.empty());
    EXPECT_TRUE(got.state == want.state) << "the states differ";
    EXPECT_FALSE(got.screen.empty());
    EXPECT_TRUE(got.screen == want.screen) << "the screens differ";
  }

  // A data folder of the build's files, one of them replaced.
  fs::path data_with(const std::string& name, const std::string& bytes) {
    const fs::path dir = root / ("data" + std::to_string(folders++));
    fs::create_directories(dir);
    for (const char* f : {"data.dat", "pix.dat", "intro.dat"})
      fs::copy_file(fs::path(RF_BINARY_DIR) / f, dir / f, fs::copy_options::overwrite_existing);
    put(dir / name, bytes);
    return dir;
  }
  fs::path data_without(const std::string& name) {
    const fs::path dir = data_with(name, "");
    fs::remove(dir / name);
    return dir;
  }
};

TEST_F(TapeRun, ARecordedRunAndItsReplayEndAsTheRunWithoutATape) {
  const std::string pix = slurp(fs::path(RF_BINARY_DIR) / "pix.dat");
  struct Case {
    const char* what;
    std::string script;
    unsigned seed;
    fs::path data;
    int code;
    size_t most_bytes;  // of the tape
  } cases[] = {
      {"two humans: the shop, moves, F1's rules, Escape", golden("two_humans"), 5, RF_BINARY_DIR, 0, 32768},
      {"ten computers over five games", golden("ten_computers"), 2, RF_BINARY_DIR, 0, 32768},
      // Without pix.dat the game plays with placeholders; cut short, it stops at the start.
      {"two humans without the picture file", golden("two_humans"), 5, data_without("pix.dat"), 0, 32768},
      {"the start over a broken picture file", "wait 200\n", 7, data_with("pix.dat", pix.substr(0, 4000)), 100, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = root / std::to_string(&c - cases);
    fs::create_directories(dir);
    put(dir / "run.txt", c.script);
    const std::string data = " --dir '" + c.data.string() + "'";
    const std::string seed = "--seed " + std::to_string(c.seed);
    const Ending plain = run(dir, "plain", seed + data + " run.txt");
    ASSERT_EQ(plain.code, c.code) << plain.err;
    const Ending recorded = run(dir, "recorded", seed + data + " --record t.rftape run.txt");
    same_end(plain, recorded);
    EXPECT_LE(fs::file_size(dir / "t.rftape"), c.most_bytes);
    const Ending replayed = run(dir, "replayed", "--replay t.rftape" + data);
    same_end(plain, replayed);
    if (c.code != 0) {
      // A stopped run names its tape for the bug report; the replay stops the same way.
      for (const Ending* e : {&recorded, &replayed})
        EXPECT_NE(e->err.find("ridgefire: pix.dat: record 11 is cut short (194 of 346 bytes)\n"
                              "the tape of this run: t.rftape; replay it with ridgefire-script --replay t.rftape"),
                  std::string::npos) << e->err;
    }
  }
}

// The first part of a script recorded, and the tape resumed with the rest of it: the same end
// as the whole script played straight, and the tape, written on, replays to that end too.
TEST_F(TapeRun, AResumedHalfEndsAsTheWholeRun) {
  const std::string whole = golden("two_humans");
  const std::string data = " --dir '" RF_BINARY_DIR "'";
  const fs::path straight_dir = root / "straight";
  fs::create_directories(straight_dir);
  put(straight_dir / "run.txt", whole);
  const Ending straight = run(straight_dir, "straight", "--seed 5" + data + " run.txt");
  ASSERT_EQ(straight.code, 0) << straight.err;
  // Each split comes where the game waits for a human: a turn, the rules menu, the question.
  for (const char* split : {"# tank 2: lift", "# tank 1: F1", "key Down\nkey Enter\nkey Esc\nkey 6",
                            "# tank 2: Escape", "key y\nstate scores.json"}) {
    SCOPED_TRACE(split);
    const size_t at = whole.find(split);
    ASSERT_NE(at, std::string::npos);
    const fs::path dir = root / std::to_string(at);
    fs::create_directories(dir);
    put(dir / "first.txt", whole.substr(0, at));
    put(dir / "second.txt", whole.substr(at));
    const Ending first = run(dir, "first", "--seed 5" + data + " --record half.rftape first.txt");
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.err.find("waited 60 s"), std::string::npos) << first.err;
    const Ending resumed = run(dir, "resumed", "--resume half.rftape" + data + " --record copy.rftape second.txt");
    same_end(straight, resumed);
    EXPECT_EQ(slurp(dir / "half.rftape"), slurp(dir / "copy.rftape"));
    same_end(straight, run(dir, "replayed", "--replay half.rftape" + data));
  }
}

// A replay that takes no picture draws nothing; the golden runs' tapes, recorded with drawing
// on, still agree with it at every turn's mark (else it stops with exit code 4) and end it
// in the same state.
TEST_F(TapeRun, AReplayThatDrawsNothingAgreesWithEveryMark) {
  const std::string data = " --dir '" RF_BINARY_DIR "'";
  for (const auto& [name, seed] : {std::pair{"settings_menus", 5}, {"ten_computers", 2}, {"two_humans", 5}}) {
    SCOPED_TRACE(name);
    const fs::path dir = root / name;
    fs::create_directories(dir);
    put(dir / "run.txt", golden(name));
    const Ending recorded = run(dir, "recorded", "--seed " + std::to_string(seed) + data + " --record t.rftape run.txt");
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const std::string cmd = "cd '" + dir.string() + "' && '" RF_SCRIPT_RUNNER "' --replay t.rftape" + data +
                            " --final-state blind.json >blind.out 2>blind.err";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << slurp(dir / "blind.err");
    EXPECT_EQ(slurp(dir / "blind.out"), recorded.out);
    EXPECT_TRUE(slurp(dir / "blind.json") == recorded.state) << "the states differ";
  }
}

// The units of a tape, changed by what, written again.
std::string rewritten(const std::string& bytes, void (*what)(rf::tape::Header&, std::vector<rf::tape::Unit>&)) {
  rf::tape::Reader r;
  if (!r.open(bytes)) return "";
  rf::tape::Header h = r.header();
  std::vector<rf::tape::Unit> units;
  for (; r.peek(); r.take()) units.push_back(*r.peek());
  what(h, units);
  rf::tape::Writer w;
  for (const rf::tape::Unit& u : units) w.add(u);
  return rf::tape::header_bytes(h) + w.take(true);
}

// The second turn's mark says another state than the game's.
void second_mark_off(rf::tape::Header&, std::vector<rf::tape::Unit>& units) {
  int marks = 0;
  for (rf::tape::Unit& u : units)
    if (u.kind == rf::tape::Unit::mark && ++marks == 2) u.checksum ^= 1;
}

TEST_F(TapeRun, ABadTapeStopsWithOneLineThatSaysWhatIsWrong) {
  const fs::path dir = root / "bad";
  fs::create_directories(dir);
  put(dir / "run.txt", golden("two_humans"));
  const std::string data = " --dir '" RF_BINARY_DIR "'";
  ASSERT_EQ(run(dir, "good", "--seed 5" + data + " --record good.rftape run.txt").code, 0);
  const std::string good = slurp(dir / "good.rftape");
  // The longest start of the tape that ends inside a record.
  std::string cut = good;
  for (rf::tape::Reader r; !cut.empty() && (r.open(cut) || r.error().find("cut short") == std::string::npos);)
    cut.pop_back();
  std::string no_version = good;
  no_version[10] = 0;  // the length of the version
  std::string stray = good;
  stray[stray.size() / 2] = '\x0f';  // no record has this kind
  const std::string v = rf::version();
  struct Case {
    const char* tape;
    std::string bytes;  // none: no such file
    std::string says;
    const char* data = RF_BINARY_DIR;
  } cases[] = {
      {"none.rftape", "", "it cannot be opened: No such file or directory"},
      {"empty.rftape", "", "it is empty"},
      {"picture.rftape", slurp(dir / "good.png"), "it is not a tape"},
      {"header.rftape", no_version, "its header is corrupt"},
      {"cut.rftape", cut, "it is cut short in the middle of a record"},
      {"stray.rftape", stray, "it is corrupt at byte " + std::to_string(stray.size() / 2) + ": a record of no known kind"},
      {"other.rftape", good, "it was recorded over other data files than these (data.dat, pix.dat, intro.dat)",
       nullptr},
      {"parts.rftape", rewritten(good, second_mark_off), "the tape parts from the game at game 1, turn 2"},
      {"version.rftape",
       rewritten(good, [](rf::tape::Header& h, std::vector<rf::tape::Unit>& u) { h.version = "0.9"; second_mark_off(h, u); }),
       "this tape was recorded by another version of the game (0.9): it parts at game 1, turn 2"},
  };
  const fs::path no_pictures = data_without("pix.dat");
  for (const Case& c : cases) {
    if (std::string(c.tape) != "none.rftape") put(dir / c.tape, c.bytes);
    const std::string on = " --dir '" + (c.data ? fs::path(c.data) : no_pictures).string() + "'";
    for (const std::string how : {"--replay ", "--resume "}) {
      SCOPED_TRACE(how + c.tape);
      const Ending e = run(dir, "bad", "--max-time 3600 " + how + c.tape + on + (how == "--resume " ? " run.txt" : ""));
      EXPECT_EQ(e.code, 4) << e.err;
      EXPECT_NE(e.err.find("TAPE: " + std::string(c.tape) + ": " + c.says + "\n"), std::string::npos) << e.err;
      EXPECT_EQ(e.err.find("Sanitizer"), std::string::npos) << e.err;
    }
  }
  // Another version's tape that agrees with the game plays to its end.
  put(dir / "agrees.rftape",
      rewritten(good, [](rf::tape::Header& h, std::vector<rf::tape::Unit>&) { h.version = "0.9"; }));
  same_end(run(dir, "good", "--replay good.rftape" + data), run(dir, "agrees", "--replay agrees.rftape" + data));
}

}  // namespace

// ---- tapes against faults of the machine and of the bytes

namespace {

// A small real tape: two humans begin, shop nothing, the first fires once, Escape ends the
// game and the match.
const char* const SHORT_MATCH =
    "wait 200\nkey Esc\nkey y\nkey Esc\nkey Esc\nwait 500\nkey Up\nkey Enter\nwait 3000\n"
    "key Esc\nkey y\nkey y\nwait 500\nkey Space\n";

}  // namespace

// Every single bit of a small tape flipped: refused with one line, or played to the end the
// original had. A flipped rule, key or count after the last turn must not pass unnoticed.
TEST_F(TapeRun, EveryFlippedBitIsRefusedOrEndsAsTheOriginal) {
  const fs::path dir = root / "flips";
  fs::create_directories(dir);
  put(dir / "run.txt", SHORT_MATCH);
  const std::string data = " --dir '" RF_BINARY_DIR "'";
  const Ending original = run(dir, "original", "--seed 3" + data + " --record t.rftape run.txt");
  ASSERT_EQ(original.code, 0) << original.err;
  const std::string good = slurp(dir / "t.rftape");
  ASSERT_LT(good.size(), 400u);
  const size_t flips = good.size() * 8;
  std::vector<Ending> ends(flips);
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < flips;) {
        std::string bad = good;
        bad[i / 8] = static_cast<char>(bad[i / 8] ^ (1 << (i % 8)));
        const std::string name = "f" + std::to_string(i);
        put(dir / (name + ".rftape"), bad);
        ends[i] = run(dir, name, "--max-time 3600 --replay " + name + ".rftape" + data);
      }
    });
  for (std::thread& w : workers) w.join();
  int refused = 0;
  for (size_t i = 0; i < flips; ++i) {
    SCOPED_TRACE("byte " + std::to_string(i / 8) + ", bit " + std::to_string(i % 8));
    const Ending& e = ends[i];
    if (e.code == 4) {
      ++refused;
      // The one line, and the runner's closing line of the virtual time.
      EXPECT_EQ(e.err.rfind("TAPE: ", 0), 0u) << e.err;
      EXPECT_EQ(e.err.find("\n"), e.err.find("\nvirtual time: ")) << e.err;
      EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 2) << e.err;
    } else {
      EXPECT_EQ(e.code, 0) << e.err;
      EXPECT_TRUE(e.state == original.state) << "another end: " << e.err;
      EXPECT_TRUE(e.screen == original.screen) << "another picture: " << e.err;
      EXPECT_EQ(e.out, original.out);
    }
  }
  EXPECT_GT(refused, static_cast<int>(flips / 2));
}

// A file-size limit stops the recording in the middle of the match: the tape is cut back to
// its last whole record, says so once, and plays and resumes to where it stopped.
TEST_F(TapeRun, AFailedWriteLeavesAWholeTape) {
  const fs::path dir = root / "full";
  fs::create_directories(dir);
  std::string script = golden("ten_computers");  // without its states, which the limit stops too
  for (size_t at; (at = script.find("state ")) != std::string::npos;) script.erase(at, script.find('\n', at) + 1 - at);
  put(dir / "run.txt", script);
  const std::string cmd = "cd '" + dir.string() + "' && (ulimit -f 1; exec '" RF_SCRIPT_RUNNER
                          "' --seed 2 --dir '" RF_BINARY_DIR "' --record t.rftape run.txt) >/dev/null 2>err";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(slurp(dir / "err").rfind("TAPE: cannot write t.rftape: File too large; the game goes on without it\n", 0), 0u)
      << slurp(dir / "err");
  EXPECT_LE(fs::file_size(dir / "t.rftape"), 1024u);
  const std::string data = " --dir '" RF_BINARY_DIR "'";
  EXPECT_EQ(run(dir, "replayed", "--replay t.rftape" + data).code, 0);
  put(dir / "more.txt", "wait 1000\n");
  const Ending resumed = run(dir, "resumed", "--resume t.rftape" + data + " more.txt");
  EXPECT_EQ(resumed.code, 0) << resumed.err;
  EXPECT_GT(fs::file_size(dir / "t.rftape"), 1024u);  // written on
}

// Files that are no tapes are refused at once, whatever reading them would cost; so is a tape
// of a few bytes that asks for more deliveries than the run's time limit could play.
TEST_F(TapeRun, WhatCannotBeATapeIsRefusedAtOnce) {
  const fs::path dir = root / "odd";
  fs::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "fifo.rftape").c_str(), 0600), 0);
  fs::resize_file((put(dir / "sparse.rftape", ""), dir / "sparse.rftape"), 2ull << 30);
  // The header of a tape of these data files.
  put(dir / "wait.txt", "wait 100\n");
  ASSERT_EQ(run(dir, "short", "--dir '" RF_BINARY_DIR "' --record short.rftape wait.txt").code, 0);
  rf::tape::Reader r;
  ASSERT_TRUE(r.open(slurp(dir / "short.rftape")));
  const rf::tape::Header h = r.header();
  put(dir / "huge.rftape", rf::tape::header_bytes(h));
  fs::resize_file(dir / "huge.rftape", 300ull << 20);
  // Two runs of a billion empty deliveries each, in a dozen bytes.
  put(dir / "long.rftape", rf::tape::header_bytes(h) + "\x71\xf8\xff\xff\xff\x03\x07\x71\xf7\xff\xff\xff\x03");
  struct Case {
    std::string tape, says;
  } cases[] = {
      {"fifo.rftape", "it is not a regular file: it is a named pipe"},
      {"/dev/zero", "it is not a regular file: it is a device"},
      {"sparse.rftape", "it is not a tape"},
      {"huge.rftape", "it is larger than a tape may be (256 MB)"},
      {"long.rftape", "it asks for 2147483648 deliveries, more than the time limit of 86400 s can play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tape);
    const auto start = std::chrono::steady_clock::now();
    const Ending e = run(dir, "odd", "--replay " + c.tape + " --dir '" RF_BINARY_DIR "'");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(e.code, 4) << e.err;
    EXPECT_EQ(e.err.substr(0, e.err.find('\n')), "TAPE: " + c.tape + ": " + c.says);
  }
}

// A resumed run goes on at the moment its tape was cut, so the time limit falls where it fell
// in the straight run: cut where the writer wrote out (a window killed) or by a time limit of
// its own, ten computers end at the same turn in the same state.
TEST_F(TapeRun, AResumedRunMeetsTheTimeLimitWhereTheStraightRunDid) {
  const fs::path dir = root / "limit";
  fs::create_directories(dir);
  std::string script = golden("ten_computers");
  script = script.substr(0, script.find("state settings.json")) + "key y\n";
  put(dir / "run.txt", script);
  put(dir / "rest.txt", "# the computers play on\n");
  const std::string data = " --dir '" RF_BINARY_DIR "'";
  const Ending straight = run(dir, "straight", "--max-time 300 --seed 2" + data + " --record straight.rftape run.txt");
  ASSERT_EQ(straight.code, 3) << straight.err;
  const std::string whole = slurp(dir / "straight.rftape");
  // Where the writer wrote out: after the turns' marks.
  std::vector<size_t> cuts;
  rf::tape::Reader r;
  ASSERT_TRUE(r.open(whole));
  for (int marks = 0; r.peek(); r.take())
    if (r.peek()->kind == rf::tape::Unit::mark && ++marks % 25 == 1) {
      r.take();
      if (r.peek()) cuts.push_back(r.offset());
      if (!r.peek()) break;
    }
  ASSERT_GE(cuts.size(), 3u);
  for (const size_t cut : cuts) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    put(dir / "cut.rftape", whole.substr(0, cut));
    same_end(straight, run(dir, "cut", "--max-time 300 --resume cut.rftape" + data + " rest.txt"));
  }
  for (const char* first : {"120", "200.5"}) {
    SCOPED_TRACE(std::string("the first half to ") + first + " s");
    ASSERT_EQ(run(dir, "half", "--max-time " + std::string(first) + " --seed 2" + data + " --record half.rftape run.txt").code, 3);
    same_end(straight, run(dir, "resumed", "--max-time 300 --resume half.rftape" + data + " rest.txt"));
  }
}

// The tape reaches the disk at the end of every game and at its end, not at every write.
TEST_F(TapeRun, ATapeIsSyncedAtEveryNewGameAndAtItsEnd) {
  if (std::system("command -v strace >/dev/null") != 0) GTEST_SKIP() << "strace is not installed";
  const fs::path dir = root / "sync";
  fs::create_directories(dir);
  put(dir / "run.txt", golden("ten_computers"));
  // (The leak checker of a sanitizer build does not run under a tracer.)
  const std::string cmd = "cd '" + dir.string() + "' && ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=fsync,fdatasync -o trace '" RF_SCRIPT_RUNNER
                          "' --seed 2 --dir '" RF_BINARY_DIR "' --record t.rftape run.txt >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Five games: four new ones, and the end.
  std::ifstream trace(dir / "trace");
  int syncs = 0;
  for (std::string line; std::getline(trace, line);) syncs += line.find("sync(") != std::string::npos;
  EXPECT_EQ(syncs, 5);
}
