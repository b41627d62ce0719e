// seek_test.cpp -- a replay from a turn on ridgefire-script: --at G.T ends at that turn's start
// with its state and picture, G alone is its first turn, and a turn the tape lacks or a turn
// written wrongly stops the run with one line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Seek : public ::testing::Test {
protected:
  static inline fs::path dir = fs::temp_directory_path() / ("rf_seek_" + std::to_string(::getpid()));
  // A match of ten computers over five games, recorded once for every test here.
  static void SetUpTestSuite() {
    fs::create_directories(dir);
    ASSERT_EQ(run("--seed 2 --record ten.rftape '" RF_SOURCE_DIR "/tests/e2e/golden/ten_computers.script'"), 0);
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }

  // The runner in dir with args; its stderr in err.
  static int run(const std::string& args, std::string* err = nullptr) {
    const std::string cmd = "cd '" + dir.string() + "' && '" RF_SCRIPT_RUNNER "' --dir '" RF_BINARY_DIR "' " +
                            args + " >/dev/null 2>err.txt";
    const int status = std::system(cmd.c_str());
    if (err) *err = slurp(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The closing state and picture of a replay to turn at.
  static std::pair<std::string, std::string> at(const std::string& turn) {
    EXPECT_EQ(run("--replay ten.rftape --at " + turn + " --final-state at.json --final-screenshot at.png"), 0);
    return {slurp(dir / "at.json"), slurp(dir / "at.png")};
  }
};

TEST_F(Seek, AReplayEndsAtTheStartOfTheTurnAsked) {
  const auto first = at("1.1"), game = at("1"), later = at("1.2"), third = at("3.4");
  EXPECT_TRUE(first == game) << "a game alone is its first turn";
  EXPECT_FALSE(first.second.empty());
  EXPECT_NE(first.second, later.second);
  EXPECT_EQ(first.first.substr(0, 11), "{\"game\": 1,");
  EXPECT_EQ(third.first.substr(0, 11), "{\"game\": 3,");
  // Not at the end of the tape, where the closing text is on the screen.
  ASSERT_EQ(run("--replay ten.rftape --final-screenshot end.png"), 0);
  EXPECT_NE(slurp(dir / "end.png"), third.second);
}

TEST_F(Seek, ATurnTheTapeLacksOrWrittenWronglyStopsWithOneLine) {
  struct Case {
    const char* args;
    int code;
    const char* says;
  } cases[] = {
      {"--replay ten.rftape --at 6", 4, "TAPE: ten.rftape: it has no game 6 (it holds games 1 to 5)\n"},
      {"--replay ten.rftape --at 2.999", 4, "TAPE: ten.rftape: its game 2 has no turn 999 (it holds turns 1 to "},
      {"--replay ten.rftape --at 2.0", 2, "ridgefire-script: --at needs a turn: G.T (game G, turn T) or G, from 1\n"},
      {"--replay ten.rftape --at two", 2, "ridgefire-script: --at needs a turn: G.T (game G, turn T) or G, from 1\n"},
      {"--seed 1 --at 1 run.txt", 2, "ridgefire-script: --at goes with --replay\n"},
  };
  std::ofstream(dir / "run.txt") << "wait 100\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string err;
    EXPECT_EQ(run(c.args, &err), c.code);
    EXPECT_EQ(err.rfind(c.says, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;  // and the virtual time
  }
}

}  // namespace
