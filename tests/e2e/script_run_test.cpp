// script_run_test.cpp -- ridgefire-script end to end: the real game driven by a short
// script, its exit codes, its closing text, the state JSON's schema and the screenshot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "slurp.h"

namespace fs = std::filesystem;

namespace {

// Just enough JSON to check the state file: objects keep their keys in order.
struct Json {
  enum Kind { null, boolean, number, string, array, object } kind = null;
  double num = 0;
  bool truth = false;
  std::string str;
  // Filled only for an array. A Json of another kind leaves it empty, so the size checks in the
  // tests also fail when a value is not an array.
  std::vector<Json> items;
  // an object's members in order, names and values apart (a pair of an incomplete Json
  // cannot be a vector's element)
  std::vector<std::string> names;
  // Runs parallel to names: values[i] belongs to names[i]. Parser::value pushes to both for each
  // member, and operator[] relies on the equal lengths.
  std::vector<Json> values;

  std::vector<std::string> keys() const { return names; }
  // The first member of that name wins. A missing name, or a value that is no object, gives a
  // shared null Json, so a chained lookup such as st["rules"]["wind"] stays valid and the test
  // fails on its kind or size instead.
  const Json& operator[](const std::string& key) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == key) return values[i];
    static const Json none;
    return none;
  }
};

// A recursive descent parser over a borrowed string, which must outlive it. i is the next unread
// byte; ok only ever goes from true to false, so one check at the end covers the whole text.
struct Parser {
  const std::string& s;
  size_t i = 0;
  bool ok = true;
  void ws() {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  // Skips white space first, then moves past c only if it is there. On false the cursor stands at
  // the next significant byte, so a caller can try something else.
  bool eat(char c) {
    ws();
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
  std::string text() {
    std::string out;
    if (!eat('"')) return ok = false, out;
    while (i < s.size() && s[i] != '"') {
      if (s[i] == '\\' && i + 1 < s.size()) {
        ++i;
        if (s[i] == 'u') {
          out += static_cast<char>(std::stoi(s.substr(i + 1, 4), nullptr, 16));
          i += 4;
        } else {
          out += s[i];
        }
      } else {
        out += s[i];
      }
      ++i;
    }
    // Reaching the end without a closing quote is an error. The increment below then puts i past
    // the end, which is why ws, eat and value compare it with the size before they read.
    if (i >= s.size()) ok = false;
    ++i;
    return out;
  }
  Json value() {
    Json v;
    ws();
    if (i >= s.size()) return ok = false, v;
    char c = s[i];
    if (c == '{') {
      ++i;
      v.kind = Json::object;
      // The empty object is taken here because the loop below demands a member before it looks for
      // a comma or brace.
      if (eat('}')) return v;
      do {
        std::string k = text();
        if (!eat(':')) ok = false;
        v.names.push_back(k);
        v.values.push_back(value());
      } while (ok && eat(','));
      if (!eat('}')) ok = false;
    } else if (c == '[') {
      ++i;
      v.kind = Json::array;
      if (eat(']')) return v;
      do v.items.push_back(value());
      while (ok && eat(','));
      if (!eat(']')) ok = false;
    } else if (c == '"') {
      v.kind = Json::string;
      v.str = text();
    } else if (s.compare(i, 4, "true") == 0 || s.compare(i, 5, "false") == 0) {
      v.kind = Json::boolean;
      // One of the two literals has already matched, so the first letter is enough to tell them
      // apart.
      v.truth = s[i] == 't';
      i += v.truth ? 4 : 5;
    } else {
      // Stays 0 when stod throws, so the cursor does not move; otherwise it is the length of the
      // number, 2 for "19, 3".
      size_t used = 0;
      try {
        v.num = std::stod(s.substr(i), &used);
      } catch (...) {
        ok = false;
      }
      v.kind = Json::number;
      i += used;
    }
    return v;
  }
};

// True only if the whole text is one value: white space may follow it, but for "{} x" the cursor
// stops at 3 of 4 bytes and the result is false.
bool parse(const std::string& s, Json& out) {
  Parser p{s};
  out = p.value();
  p.ws();
  return p.ok && p.i == s.size();
}

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs ridgefire-script on the script text in a fresh directory, data from the build.
Outcome run_script(const fs::path& dir, const std::string& script, const std::string& options,
                   const std::string& data = RF_BINARY_DIR) {
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the script is completely written
  // before the runner starts.
  std::ofstream(dir / "run.txt") << script;
  // The cd makes the relative names in a script, such as start.json, land in dir. The single
  // quotes keep spaces in the paths from splitting the command.
  std::string cmd = "cd '" + dir.string() + "' && '" RF_SCRIPT_RUNNER "' --dir '" + data +
                    "' " + options + " run.txt >out.txt 2>err.txt";
  int status = std::system(cmd.c_str());
  Outcome r;
  // WEXITSTATUS has a meaning only after a normal exit; -1 lies outside the 0 to 255 an exit code
  // can have.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = slurp(dir / "out.txt");
  r.err = slurp(dir / "err.txt");
  return r;
}

class ScriptRunner : public ::testing::Test {
protected:
  // The process id keeps test programs running at the same time apart. Tests within one process
  // share the path, so TearDown empties it between them.
  fs::path dir = fs::temp_directory_path() / ("rf_e2e_" + std::to_string(::getpid()));
  void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(ScriptRunner, ShortRunWritesTheStateAndEndsWhenTheGameIdles) {
  Outcome r = run_script(dir, "wait 200\nstate start.json\nscreenshot start.png\n", "--seed 5");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("waited 60 s"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("virtual time: "), std::string::npos) << r.err;
  EXPECT_NE(r.out.find(" ver. 1.3"), std::string::npos) << r.out;

  Json st;
  ASSERT_TRUE(parse(slurp(dir / "start.json"), st)) << slurp(dir / "start.json");
  ASSERT_EQ(st.kind, Json::object);
  // The vectors compare in order, so a renamed, added or moved key fails here.
  EXPECT_EQ(st.keys(), (std::vector<std::string>{"game", "numgames", "who", "numplayers",
                                                 "terrain", "wind", "rules", "mode",
                                                 "players", "world"}));
  EXPECT_EQ(st["rules"].keys(),
            (std::vector<std::string>{"wind", "walls", "sound", "ground", "tanks", "move",
                                      "selfdestruct", "allfire"}));
  for (const char* flag : {"sound", "ground", "tanks", "move", "selfdestruct", "allfire"})
    EXPECT_EQ(st["rules"][flag].kind, Json::boolean) << flag;
  ASSERT_EQ(st["wind"].items.size(), 2u);
  ASSERT_EQ(st["players"].items.size(), 10u);
  for (const Json& p : st["players"].items) {
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"name", "nature", "x", "y", "turn", "lift",
                                                  "power", "men", "active", "sel", "optsel",
                                                  "cash", "score", "wins", "owns"}));
    EXPECT_EQ(p["name"].kind, Json::string);
    EXPECT_EQ(p["active"].kind, Json::boolean);
    EXPECT_EQ(p["owns"].items.size(), 31u);
  }
  ASSERT_EQ(st["world"].items.size(), 19u);
  for (const Json& row : st["world"].items) {
    ASSERT_EQ(row.items.size(), 19u);
    for (const Json& h : row.items) {
      EXPECT_GE(h.num, 0);
      EXPECT_LE(h.num, 6);
    }
  }

  std::string png = slurp(dir / "start.png");
  // be32(20) reads bytes 20 to 23, so a shorter file must stop the test here.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // PNG stores the width at byte 16 and the height at byte 20, highest byte first. The casts
  // matter where char is signed: 640 is 00 00 02 80, and 80 would otherwise turn negative.
  auto be32 = [&](size_t at) {
    return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
           (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 640);
  EXPECT_EQ(be32(20), 480);
}

TEST_F(ScriptRunner, ExitCodes) {
  struct Case { const char* script; const char* options; int code; const char* says; };
  // The bad word is on the third line, and the empty output checked below shows that the two good
  // lines before it were not played either.
  const Case cases[] = {
      {"key Enter\nclick 10 10\nklik 3 4\n", "", 2, "run.txt:3: "},
      {"wait 100000\nkey Esc\n", "--max-time 2", 3, "virtual time: 2.000 s"},
  };
  for (const Case& c : cases) {
    Outcome r = run_script(dir, c.script, c.options);
    EXPECT_EQ(r.code, c.code) << c.script << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (c.code == 2) {
      EXPECT_EQ(r.out, "") << "the game must not have started";
    }
  }
}

TEST_F(ScriptRunner, AGameThatStopsOnARunTimeErrorStillGetsItsClosingLine) {
  // run_script creates dir but not this folder inside it, so the game finds no data file.
  Outcome r = run_script(dir, "key a\n", "", (dir / "no-data-here").string());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("data.dat"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("virtual time: "), std::string::npos) << r.err;
}

TEST_F(ScriptRunner, OneSeedGivesTheSameRun) {
  // past the settings screen, into the first turn
  const char* script = "wait 500\nkey Esc\nkey y\nwait 500\nstate s.json\nscreenshot s.png\n";
  // Each run has its own folder, since the script writes the same file names every time.
  Outcome a = run_script(dir / "a", script, "--seed 11");
  Outcome b = run_script(dir / "b", script, "--seed 11");
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(b.code, 0) << b.err;
  EXPECT_EQ(a.err, b.err);
  // slurp gives an empty string for a file it cannot read, so two missing states would otherwise
  // compare equal.
  EXPECT_FALSE(slurp(dir / "a" / "s.json").empty());
  EXPECT_EQ(slurp(dir / "a" / "s.json"), slurp(dir / "b" / "s.json"));
  EXPECT_EQ(slurp(dir / "a" / "s.png"), slurp(dir / "b" / "s.png"));
  // and the seed is what picks the game (the tanks stand elsewhere)
  Outcome c = run_script(dir / "c", script, "--seed 12");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_NE(slurp(dir / "a" / "s.json"), slurp(dir / "c" / "s.json"));
}

// The plus button held at a human turn: the turn's loop repeats its action with a delay on
// every pass and never waits for input, so the key behind the press waits; the release
// behind that key must still arrive, and the key after it.
TEST_F(ScriptRunner, AHeldPanelButtonIsLetGoWhileAKeyWaits) {
  const char* script =
      "wait 200\nkey Esc\nkey y\nwait 3000\n"
      "move 119 123\ndown left\nkey m\nup left\nstate s.json\n";
  // The time limit ends the run with another exit code if the waiting key never gets through, so
  // the test fails instead of hanging.
  Outcome r = run_script(dir, script, "--seed 1 --max-time 600");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("waited 60 s"), std::string::npos) << r.err;
  Json st;
  ASSERT_TRUE(parse(slurp(dir / "s.json"), st));
  // The state is written after the release, so this shows that the key pressed while the button
  // was down did reach the game.
  EXPECT_EQ(st["mode"].num, 2) << "the m key shows the compass";
}
