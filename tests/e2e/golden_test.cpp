// golden_test.cpp -- recorded matches: scripts played by ridgefire-script with a fixed seed,
// whose summary (exit code, closing text, virtual time, the states the script asked for) must
// match the recorded one, so that any change in how the game plays shows up here.
//
// After a deliberate change of behaviour, record the runs again:
//   RF_UPDATE_GOLDEN=1 ./tests/test_e2e --gtest_filter='Golden*'   (from the build directory)
// and look at the difference in git before committing it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "slurp.h"

namespace fs = std::filesystem;

namespace {

struct Golden {
  const char* name;  // tests/e2e/golden/NAME.script and NAME.expected
  unsigned seed;
};

const Golden RUNS[] = {
    {"settings_menus", 5},
    {"ten_computers", 2},
    {"two_humans", 5},
};

// The state JSON with each row of the landscape on a line of its own, so a difference
// points at the row.
std::string rows_apart(std::string json) {
  const std::string from = "], [", to = "],\n  [";
  for (size_t at = json.find("\"world\"");
       at != std::string::npos && (at = json.find(from, at)) != std::string::npos; at += to.size())
    json.replace(at, from.size(), to);
  return json;
}

// The runner's "virtual time: S s" to the nearest second: the length of the match shows,
// while a poll more or less in some loop (a millisecond each) does not.
std::string whole_seconds(const std::string& line) {
  const std::string head = "virtual time: ";
  return std::to_string(std::lround(std::stod(line.substr(head.size()))));
}

// The files the script's state commands write, in the order they appear.
std::vector<std::string> state_files(const std::string& script) {
  std::vector<std::string> files;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("state ", 0) != 0) continue;
    std::string f = line.substr(6);
    if (const size_t hash = f.find(" #"); hash != std::string::npos) f.resize(hash);
    while (!f.empty() && f.back() == ' ') f.pop_back();
    files.push_back(f);
  }
  return files;
}

std::string summary_of(const Golden& g, const fs::path& dir) {
  const fs::path source = fs::path(RF_SOURCE_DIR) / "tests" / "e2e" / "golden";
  const std::string script = slurp(source / (std::string(g.name) + ".script"));
  fs::create_directories(dir);
  std::ofstream(dir / "run.txt") << script;
  const std::string cmd = "cd '" + dir.string() + "' && '" RF_SCRIPT_RUNNER "' --seed " +
                          std::to_string(g.seed) +
                          " --dir '" RF_BINARY_DIR "' run.txt >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  std::ostringstream s;
  s << "exit code: " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n";
  s << "--- printed\n" << slurp(dir / "out.txt");
  // What the runner said: how the run ended, and how long it took.
  std::istringstream err(slurp(dir / "err.txt"));
  for (std::string line; std::getline(err, line);)
    s << "--- "
      << (line.rfind("virtual time: ", 0) == 0 ? "virtual time: " + whole_seconds(line) + " s"
                                               : line)
      << "\n";
  for (const std::string& f : state_files(script)) {
    s << "--- state " << f << "\n";
    const fs::path p = dir / f;
    s << (fs::exists(p) ? rows_apart(slurp(p)) : std::string("(not written)")) << "\n";
  }
  return s.str();
}

// The first line where two texts part, for the failure message.
std::string first_difference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool ha = static_cast<bool>(std::getline(a, la)),
               hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "(none)";
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(n) + "\n  recorded: " + (ha ? la : "(end)") +
             "\n  now:      " + (hb ? lb : "(end)");
  }
}

class GoldenRun : public ::testing::TestWithParam<Golden> {
protected:
  fs::path dir = fs::temp_directory_path() /
                 ("rf_golden_" + std::to_string(::getpid()) + "_" + GetParam().name);
  void TearDown() override { fs::remove_all(dir); }
};

TEST_P(GoldenRun, PlaysAsRecorded) {
  const Golden& g = GetParam();
  const std::string got = summary_of(g, dir);
  const fs::path expected =
      fs::path(RF_SOURCE_DIR) / "tests" / "e2e" / "golden" / (std::string(g.name) + ".expected");
  if (std::getenv("RF_UPDATE_GOLDEN")) {
    std::ofstream(expected, std::ios::binary) << got;
    GTEST_SKIP() << "recorded " << expected;
  }
  ASSERT_TRUE(fs::exists(expected)) << "no recording; run with RF_UPDATE_GOLDEN=1";
  const std::string want = slurp(expected);
  EXPECT_TRUE(got == want) << g.name << " differs from its recording at "
                           << first_difference(want, got);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRun, ::testing::ValuesIn(RUNS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
