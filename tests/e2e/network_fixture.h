// network_fixture.h -- ridgefire-script processes as the seats of one network match on
// 127.0.0.1, each with its output, closing state and screen in files of a test's own folder.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "command_line.h"
#include "dos.h"
#include "message.h"
#include "tape_files.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace netfix {

const std::string CODE = "ABCDEFGH23";

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A joiner's HELLO as this build's game says it, with this code and these tanks.
inline rf::net::Hello hello(const std::string& code, std::vector<uint8_t> tanks) {
  rf::set_data_dir(RF_BINARY_DIR);
  return rf::net::Hello{rf::net::PROTOCOL, rf::version(), rf::tape::data_hash(), code, std::move(tanks)};
}

inline fs::path script(const char* name) { return fs::path(RF_SOURCE_DIR) / "tests" / "e2e" / "network" / name; }

// One ridgefire-script process, its output in NAME.out and NAME.err, its closing state and
// screen in NAME.json and NAME.png.
class Seat {
public:
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;
  Seat(const fs::path& dir, std::string name, std::vector<std::string> args) : dir_(dir), name_(std::move(name)) {
    args.insert(args.begin(), {RF_SCRIPT_RUNNER, "--dir", RF_BINARY_DIR, "--final-state", name_ + ".json",
                               "--final-screenshot", name_ + ".png"});
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(120);
      const int out = ::open((name_ + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open((name_ + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(121);
    }
  }
  ~Seat() {
    if (pid_ > 0 && code_ < -1) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  std::string err() const { return slurp(dir_ / (name_ + ".err")); }
  std::string out() const { return slurp(dir_ / (name_ + ".out")); }
  std::string state() const { return slurp(dir_ / (name_ + ".json")); }
  std::string screen() const { return slurp(dir_ / (name_ + ".png")); }

  // Waits until stderr holds `text` for the n-th time; false after the time limit.
  bool says(const std::string& text, int n = 1, std::chrono::milliseconds limit = 20s) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      const std::string e = err();
      size_t at = 0;
      int found = 0;
      while ((at = e.find(text, at)) != std::string::npos && ++found < n) at += text.size();
      if (found >= n) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  uint16_t port() const {
    if (!says("on port ")) return 0;
    const std::string e = err();
    return static_cast<uint16_t>(std::stoi(e.substr(e.find("on port ") + 8)));
  }
  void signal(int sig) const { ::kill(pid_, sig); }
  // The exit code, or -1 for a process killed by a signal; the process is killed after the limit.
  int end(std::chrono::milliseconds limit = 60s) {
    const auto stop = std::chrono::steady_clock::now() + limit;
    int status = 0;
    rusage use{};
    while (::wait4(pid_, &status, WNOHANG, &use) == 0) {
      if (std::chrono::steady_clock::now() > stop) {
        ::kill(pid_, SIGKILL);
        ::wait4(pid_, &status, 0, &use);
        ADD_FAILURE() << name_ << " did not end in time:\n" << err();
        break;
      }
      std::this_thread::sleep_for(5ms);
    }
    peak_kb_ = use.ru_maxrss;
    return code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The most memory the process held, once it has ended.
  long peak_kb() const { return peak_kb_; }

private:
  fs::path dir_;
  std::string name_;
  pid_t pid_ = -1;
  int code_ = -2;
  long peak_kb_ = 0;
};

class Network : public ::testing::Test {
protected:
  fs::path dir = fs::temp_directory_path() / ("rf_net_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // The host of a two humans' match with seed 5, waiting for `seats` seats.
  Seat host(const char* name, const char* script_name, int seats = 1) {
    return Seat(dir, name, {"--seed", "5", "--host", "0", "--code", CODE, "--wait-for", std::to_string(seats),
                            "--record", std::string(name) + ".rftape", script(script_name).string()});
  }
  Seat joiner(const char* name, uint16_t port, const char* script_name, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--join", "127.0.0.1:" + std::to_string(port), "--code", CODE,
                                  "--record", std::string(name) + ".rftape"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(script(script_name).string());
    return Seat(dir, name, args);
  }
  // The host of the two humans' match in a room of the lobby at `at`, waiting for one seat;
  // and its invite code once the room is open (empty when it does not open).
  Seat lobby_host(const std::string& name, const std::string& at, const char* script_name) {
    return Seat(dir, name, {"--seed", "5", "--host", "0", "--lobby", at, "--invite-file", (dir / (name + ".invite")).string(),
                            "--wait-for", "1", script(script_name).string()});
  }
  std::string invite_of(Seat& h, const std::string& name) {
    if (!h.says("invite code RF-")) return {};
    std::string code = slurp(dir / (name + ".invite"));
    if (!code.empty()) code.pop_back();
    return code;
  }
  // The whole match in one process, as its golden run plays it.
  Seat alone() {
    return Seat(dir, "alone", {"--seed", "5",
                               (fs::path(RF_SOURCE_DIR) / "tests/e2e/golden/two_humans.script").string()});
  }
  static void same_end(Seat& want, Seat& got) {
    EXPECT_EQ(got.out(), want.out());
    EXPECT_FALSE(got.state().empty());
    EXPECT_TRUE(got.state() == want.state()) << "the states differ";
    EXPECT_FALSE(got.screen().empty());
    EXPECT_TRUE(got.screen() == want.screen()) << "the screens differ";
  }
};

}  // namespace netfix
