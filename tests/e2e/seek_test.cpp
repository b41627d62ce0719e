// seek_test.cpp -- a replay from a turn on ridgefire-script: --at G.T ends at that turn's start
// with its state and picture, G alone is its first turn, and a turn the tape lacks or a turn
// written wrongly stops the run with one line; --gif films turns from there, decoded here by
// ImageMagick: its first and last pictures are the turns' starts, its delays the game's pace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "slurp.h"

namespace fs = std::filesystem;

namespace {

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

TEST_F(Seek, ATurnTheTapeLacksOrAnOptionWrittenWronglyStopsWithOneLine) {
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
      {"--seed 1 --gif x.gif run.txt", 2, "ridgefire-script: --gif goes with --replay\n"},
      {"--replay ten.rftape --turns 2", 2, "ridgefire-script: --turns and --scale go with --gif\n"},
      {"--replay ten.rftape --gif x.gif --turns 0", 2, "ridgefire-script: --turns needs a number of turns, 1 to 1000\n"},
      {"--replay ten.rftape --gif x.gif --scale 5", 2, "ridgefire-script: --scale needs a number 1 to 4\n"},
      {"--replay ten.rftape --gif no/such/x.gif", 1, "ridgefire-script: cannot write no/such/x.gif: No such file or directory\n"},
      {"--replay ten.rftape --gif x.gif --at 9", 4, "TAPE: ten.rftape: it has no game 9 (it holds games 1 to 5)\n"},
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

// Runs a shell command; its standard output.
std::string output(const std::string& cmd) {
  std::string out;
  std::FILE* p = ::popen(cmd.c_str(), "r");
  char buf[4096];
  for (size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  if (p) ::pclose(p);
  return out;
}

TEST_F(Seek, AGifFilmsTurnsFromTheirStartToTheStartOfTheTurnAfterAtTheGamesPace) {
  if (std::system("command -v convert >/dev/null && command -v compare >/dev/null") != 0)
    GTEST_SKIP() << "ImageMagick is not installed";
  at("2.3");
  fs::rename(dir / "at.png", dir / "start.png");
  at("2.5");
  fs::rename(dir / "at.png", dir / "end.png");
  std::string err;
  ASSERT_EQ(run("--replay ten.rftape --at 2.3 --gif two.gif --turns 2 --scale 2", &err), 0) << err;
  double seconds = 0;
  ASSERT_EQ(std::sscanf(err.c_str(), "virtual time: %lf s", &seconds), 1) << err;

  const std::string d = "cd '" + dir.string() + "' && ";
  ASSERT_EQ(std::system((d + "convert two.gif -coalesce -sample 50% frame-%04d.png").c_str()), 0);
  std::vector<std::string> frames;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("frame-", 0) == 0) frames.push_back(e.path().filename().string());
  std::sort(frames.begin(), frames.end());
  ASSERT_GE(frames.size(), 3u);
  const auto differ = [&](const std::string& a, const std::string& b) {
    return output(d + "compare -metric AE " + a + " " + b + " null: 2>&1");
  };
  EXPECT_EQ(differ(frames.front(), "start.png"), "0") << "the first frame and --at 2.3";
  EXPECT_EQ(differ(frames.back(), "end.png"), "0") << "the last frame and --at 2.5";
  EXPECT_NE(differ(frames[frames.size() / 2], "start.png"), "0");

  // Delays of at least the shortest a browser keeps; together (but the last one's hold) the
  // virtual time of the two turns, to the hundredth.
  std::istringstream delays(output(d + "identify -format '%T ' two.gif"));
  long sum = 0, most = 0, least = 1 << 30;
  std::vector<long> all;
  for (long v; delays >> v;) all.push_back(v);
  ASSERT_EQ(all.size(), frames.size());
  for (size_t i = 0; i + 1 < all.size(); ++i) sum += all[i], least = std::min(least, all[i]), most = std::max(most, all[i]);
  EXPECT_GE(least, 2);
  EXPECT_NEAR(static_cast<double>(sum), seconds * 100, 1.0);
  // Still stretches are one frame each: far fewer frames than 50 a second.
  EXPECT_LT(static_cast<double>(frames.size()), seconds * 50);
  EXPECT_GT(most, 10) << "a still stretch is a long frame";
}

}  // namespace
