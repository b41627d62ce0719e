// script_test.cpp -- the script runner: every command parsed, bad lines refused by number,
// and whole runs of a small test program in place of the game (keys, state, idle end, time limit, seed).
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "crt.h"
#include "dos.h"
#include "mouse.h"
#include "script.h"

using rf::ScriptCommand;

TEST(ScriptParse, EveryCommand) {
  const char* text =
      "# a comment line\n"
      "key a\n"
      "key Enter   # trailing comment\n"
      "key #\n"
      "  key F10\r\n"
      "\n"
      "type Hello # World\n"
      "move 0 479\n"
      "down left\n"
      "up RIGHT\n"
      "click 639 0\n"
      "click 5 6 right\n"
      "wait 1500\n"
      "screenshot shots/one.png\n"
      "state out dir/state.json # where\n";
  rf::ScriptParse p = rf::parse_script(text);
  ASSERT_TRUE(p.ok()) << p.error_line << ": " << p.error;
  auto cmd = [](ScriptCommand::Kind k, int line, std::string text = "", int x = 0, int y = 0,
                int b = 1, uint32_t ms = 0) {
    ScriptCommand c;
    c.kind = k;
    c.line = line;
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.button = b;
    c.ms = ms;
    return c;
  };
  std::vector<ScriptCommand> expect = {
      cmd(ScriptCommand::key, 2, "a"),
      cmd(ScriptCommand::key, 3, "Enter"),
      cmd(ScriptCommand::key, 4, "#"),
      cmd(ScriptCommand::key, 5, "F10"),
      cmd(ScriptCommand::type, 7, "Hello # World"),
      cmd(ScriptCommand::move, 8, "", 0, 479),
      cmd(ScriptCommand::down, 9, "", 0, 0, 1),
      cmd(ScriptCommand::up, 10, "", 0, 0, 2),
      cmd(ScriptCommand::click, 11, "", 639, 0, 1),
      cmd(ScriptCommand::click, 12, "", 5, 6, 2),
      cmd(ScriptCommand::wait, 13, "", 0, 0, 1, 1500),
      cmd(ScriptCommand::screenshot, 14, "shots/one.png"),
      cmd(ScriptCommand::state, 15, "out dir/state.json"),
  };
  EXPECT_EQ(p.commands, expect);
  EXPECT_TRUE(rf::parse_script("").ok());
}

// Whatever editor wrote the script: LF, CR LF or CR alone, a UTF-8 byte-order mark or none.
TEST(ScriptParse, LineEndsAndAByteOrderMark) {
  const std::string lines[] = {"key a", "", "type b c", "  # a note", "click 1 2 right", ""};
  auto joined = [&](const std::string& bom, const std::string& eol) {
    std::string text = bom;
    for (const std::string& l : lines) text += l + eol;
    return text;
  };
  const rf::ScriptParse lf = rf::parse_script(joined("", "\n"));
  ASSERT_TRUE(lf.ok());
  ASSERT_EQ(lf.commands.size(), 3u);
  EXPECT_EQ(lf.commands[1].text, "b c");
  EXPECT_EQ(lf.commands[2].line, 5);
  for (const char* bom : {"", "\xEF\xBB\xBF"})
    for (const char* eol : {"\n", "\r\n", "\r"}) {
      const rf::ScriptParse p = rf::parse_script(joined(bom, eol));
      EXPECT_TRUE(p.ok()) << p.error_line << ": " << p.error;
      EXPECT_EQ(p.commands, lf.commands) << "bom " << *bom << ", end " << int(eol[0]);
    }
  // A bad line keeps its number under every kind of line end.
  EXPECT_EQ(rf::parse_script("key a\r\rklik\r").error_line, 3);
  EXPECT_EQ(rf::parse_script("key a\r\n\r\nklik\r\n").error_line, 3);
  // The mark only at the very start: anywhere else it is a line's bytes.
  EXPECT_EQ(rf::parse_script("key a\n\xEF\xBB\xBFkey b\n").error_line, 2);
}

TEST(ScriptParse, BadLineIsReportedByItsNumber) {
  const char* bad[] = {
      "jump 3",        "Key a",          "key",          "key ab",        "key F11",
      "key a b",       "type",           "move 10",      "move 640 0",    "move 0 480",
      "move -1 0",     "move 1 2 3",     "move x y",     "click 1",       "click 1 2 middle",
      "click 1 2 left x", "down",        "down middle",  "up left right", "wait",
      "wait -5",       "wait 1.5",       "wait 86400001", "screenshot",   "state # no file",
      "move 99999999999999999999 0",
  };
  for (const char* line : bad) {
    std::string text = std::string("key a\n# fine\n") + line + "\nkey b\n";
    rf::ScriptParse p = rf::parse_script(text);
    EXPECT_EQ(p.error_line, 3) << '"' << line << '"';
    EXPECT_FALSE(p.error.empty()) << line;
    EXPECT_TRUE(p.commands.empty()) << line;
  }
  rf::ScriptParse nul = rf::parse_script(std::string("key a\nkey b\0\n", 13));
  EXPECT_EQ(nul.error_line, 2);
  EXPECT_TRUE(nul.commands.empty());  // found by the script fuzzer: key a was kept
}

// ---------------------------------------------------------------- whole runs

namespace {

// A script file and a run of the runner over a small program, with its stderr kept.
struct Outcome {
  int code = -1;
  std::string err;
  bool started = false;
};

std::string temp(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("rf_script_" + std::to_string(::getpid()) + "_" + name)).string();
}

// A script of "/" runs the root folder as the script file instead.
Outcome run(const std::string& script, std::vector<std::string> args,
        std::function<int()> program, std::function<bool(const std::string&)> state = {}) {
  std::string path = temp("script.txt");
  std::ofstream(path) << script;
  std::vector<const char*> argv = {"ridgefire-script"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(script == "/" ? "/" : path.c_str());
  Outcome r;
  rf::ScriptProgram prog{[&] {
                           r.started = true;
                           return program();
                         },
                         std::move(state)};
  testing::internal::CaptureStderr();
  r.code = rf::run_script(static_cast<int>(argv.size()), argv.data(), prog);
  r.err = testing::internal::GetCapturedStderr();
  std::remove(path.c_str());
  return r;
}

}  // namespace

TEST(ScriptRun, KeysReachTheProgramAndStateIsWrittenWhenItWaits) {
  std::string typed;
  std::vector<std::pair<std::string, std::string>> states;  // file, typed so far
  Outcome r = run("type ab\nkey Enter\nstate s1.json\nclick 100 100\nkey q\n", {},
              [&] {
                for (;;) {
                  if (MOUSEPRESSED()) typed += '*';
                  while (MOUSEPRESSED()) {
                  }
                  if (!KEYPRESSED()) continue;
                  char c = READKEY();
                  if (c == 'q') return 7;
                  typed += c;
                }
              },
              [&](const std::string& f) {
                states.emplace_back(f, typed);
                return true;
              });
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.code, 7);
  EXPECT_EQ(typed, "ab\r*");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].first, "s1.json");
  EXPECT_EQ(states[0].second, "ab\r");
  EXPECT_NE(r.err.find("virtual time: 0.1"), std::string::npos) << r.err;
}

TEST(ScriptRun, IdleProgramIsEndedAMinuteAfterTheLastCommand) {
  Outcome r = run("key a\nwait 1000\n", {}, []() -> int {
    for (;;) READKEY();
  });
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.err.find("waited 60 s"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("virtual time: 61.0"), std::string::npos) << r.err;
}

TEST(ScriptRun, MaxTimeStopsARunThatNeverEnds) {
  struct Case { const char* max_time; const char* ends_at; };
  const Case cases[] = {
      {"5", "virtual time: 5.000 s"},
      {"0.0004", "virtual time: 0.001 s"},  // below a millisecond: still a limit
  };
  for (const Case& c : cases) {
    Outcome r = run("", {"--max-time", c.max_time}, []() -> int {
      for (;;) DELAY(7);
    });
    EXPECT_EQ(r.code, 3) << c.max_time;
    EXPECT_NE(r.err.find(c.ends_at), std::string::npos) << r.err;
  }
}

TEST(ScriptRun, BadLineOrArgumentsStopBeforeTheProgramStarts) {
  struct Case { std::string script; std::vector<std::string> args; const char* message; };
  const Case cases[] = {
      {"key a\nkey Enter\nwiat 10\n", {}, ":3: "},
      {"key a\n", {"another.txt"}, "usage"},
      {"key a\n", {"--seed", "x"}, "--seed"},
      {"key a\n", {"--max-time", "0"}, "--max-time"},
      {"key a\n", {"--frobnicate"}, "--frobnicate"},
      {"key a\n", {"--dir", RF_BINARY_DIR "/CMakeCache.txt"},
       "--dir " RF_BINARY_DIR "/CMakeCache.txt: not a folder"},
      {"/", {}, "cannot read /"},  // a folder opens but holds no script
      {"key a\n", {"--out", temp("script.txt") + "/below"}, "cannot make the folder"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.script, c.args, [] { return 0; });
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_FALSE(r.started) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("virtual time: 0.000 s\n"), std::string::npos) << r.err;
  }
}

TEST(ScriptRun, TheOutputFolderTakesRelativeFileNames) {
  const std::string out = temp("out");
  std::vector<std::string> files;
  Outcome r = run("state a.json\nstate sub/b.json\nstate /elsewhere/c.json\nkey q\n",
                  {"--out", out + "/made"},
                  [] {
                    while (READKEY() != 'q') {
                    }
                    return 0;
                  },
                  [&](const std::string& f) {
                    files.push_back(f);
                    return true;
                  });
  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> expect = {out + "/made/a.json", out + "/made/sub/b.json",
                                           "/elsewhere/c.json"};
  EXPECT_EQ(files, expect);
  EXPECT_TRUE(std::filesystem::is_directory(out + "/made"));  // made when it was missing
  std::filesystem::remove_all(out);
}

TEST(ScriptRun, SeedAndDataDirectoryReachTheProgram) {
  auto program = [] {
    RANDOMIZE();
    return static_cast<int>(RANDOM(30000));
  };
  Outcome a = run("", {"--seed", "42"}, program);
  Outcome b = run("", {"--seed", "42"}, program);
  Outcome c = run("", {"--seed", "43"}, program);
  rf::seed_random(42);
  EXPECT_EQ(a.code, RANDOM(30000));
  EXPECT_EQ(a.code, b.code);
  EXPECT_NE(a.code, c.code);
  std::string path;
  run("", {"--dir", "/some/data"}, [&] {
    path = rf::data_path("data.dat");
    return 0;
  });
  EXPECT_EQ(path, "/some/data/data.dat");
  rf::set_data_dir("");
}

// A program like the game's turn: a held button repeats its action with a delay on every
// pass, so the program never waits for input until the button is let go.
TEST(ScriptRun, AReleaseDoesNotWaitBehindAKeyTheProgramCannotTakeYet) {
  std::string typed, seen_by_state;
  int repeats = 0;
  auto program = [&] {
    for (;;) {
      if (MOUSEPRESSED()) {
        ++repeats;
        DELAY(25);
        continue;
      }
      if (!KEYPRESSED()) continue;
      const char c = READKEY();
      if (c == 'q') return 0;
      typed += c;
    }
  };
  auto state = [&](const std::string&) {
    seen_by_state = typed;
    return true;
  };
  Outcome r = run("down left\nkey m\nup left\nstate s.json\nkey q\n", {"--max-time", "200"},
                  program, state);
  EXPECT_EQ(r.code, 0) << r.err;
  // The release falls due 40 ms after the press, its gap after the key's due time: two
  // passes of 25 ms see the button held, and, as it was seen held only twice, two more see it
  // still held (a quick click lasts for a menu's looks); a release that waited behind the key
  // would never let the program take it.
  EXPECT_EQ(repeats, 4);
  EXPECT_EQ(typed, "m");
  EXPECT_EQ(seen_by_state, "m");

  // With the release last, the run still ends a minute after the key, not at once.
  typed.clear();
  r = run("down left\nkey m\nup left\n", {"--max-time", "100"}, program);
  EXPECT_EQ(typed, "m");
  EXPECT_NE(r.err.find("waited 60 s"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("virtual time: 60.1"), std::string::npos) << r.err;
}

// While a key waits for a busy program, a move behind it goes ahead; the press behind them
// keeps its place after the key, at its gap from it, and what follows the press waits for it.
TEST(ScriptRun, MovesGoAheadOfAWaitingKeyButNotOfAWaitingPress) {
  std::vector<std::string> log;
  std::vector<uint64_t> at;  // when each event after the delay was seen
  Outcome r = run("key a\nmove 100 50\ndown left\nmove 200 60\nup left\nkey b\n", {},
                  [&] {
                    DELAY(1000);
                    log.push_back("after the delay at x " + std::to_string(rf::mouse_x()));
                    bool held = false;
                    for (;;) {
                      if (MOUSEPRESSED() != held) {
                        held = !held;
                        log.push_back((held ? "press at x " : "release at x ") +
                                      std::to_string(rf::mouse_x()));
                        at.push_back(rf::backend().ticks_ms());
                      }
                      if (!KEYPRESSED()) continue;
                      const char c = READKEY();
                      log.push_back(std::string("key ") + c);
                      at.push_back(rf::backend().ticks_ms());
                      if (c == 'b') return 0;
                    }
                  });
  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> expect = {"after the delay at x 100", "key a",
                                           "press at x 100", "release at x 200", "key b"};
  EXPECT_EQ(log, expect);
  // Key a arrives after 10 ms of polling; the press 20 + 20 ms after it, the release 40 and
  // key b 60 ms after the press, as if the first move had come after the key.
  ASSERT_EQ(at.size(), 4u);
  EXPECT_NEAR(static_cast<double>(at[0]), 1010, 2);
  EXPECT_NEAR(static_cast<double>(at[1] - at[0]), 40, 2);
  EXPECT_NEAR(static_cast<double>(at[2] - at[1]), 40, 2);
  EXPECT_NEAR(static_cast<double>(at[3] - at[2]), 20, 2);
}

TEST(ScriptRun, ARunThatEndsEarlyNamesTheFirstActionLeft) {
  struct Case { const char* script; std::vector<std::string> args; const char* says; };
  const Case cases[] = {
      // the program takes one key and ends
      {"key a\nkey b # two\nwait 500\nkey c\n", {},
       "the program ended with 3 script actions not taken effect, the first at "},
      // a program that never waits: the move takes effect, the keys and the click's press
      // and release do not
      {"move 1 1\n\ntype xy\nclick 3 4 right\n", {"--max-time", "5"},
       "stopped at the time limit of 5 s with 4 script actions not taken effect, the first at "},
  };
  const char* first[] = {":2: key b\n", ":3: type xy\n"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const bool busy = !cases[i].args.empty();
    Outcome r = run(cases[i].script, cases[i].args, [busy]() -> int {
      if (busy)
        for (;;) DELAY(7);
      return READKEY() == 'a' ? 0 : 1;
    });
    EXPECT_EQ(r.code, busy ? 3 : 0);
    EXPECT_NE(r.err.find(cases[i].says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(first[i]), std::string::npos) << r.err;
  }
}
