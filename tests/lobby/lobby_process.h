// lobby_process.h -- a ridgefire-lobby of the test's own on a free port of 127.0.0.1, its
// standard error kept for the lines it logs, and clients that wait for what it says.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "lobby_client.h"

namespace rf::test {

inline std::string slurp_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LobbyProcess {
public:
  explicit LobbyProcess(std::vector<std::string> args = {}) {
    log_ = std::filesystem::temp_directory_path() / ("lobby-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(++count()) + ".err");
    args.insert(args.begin(), {RF_LOBBY, "--port", "0"});
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!std::freopen(log_.c_str(), "w", stderr)) ::_exit(120);
      // An address sanitizer's quarantine would keep what the lobby frees, and its memory
      // would seem to grow with what it let go.
      const char* asan = std::getenv("ASAN_OPTIONS");
      ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":quarantine_size_mb=4").c_str(), 1);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(121);
    }
    for (int i = 0; i < 500 && !port_; ++i) {
      const std::string text = log();
      if (const size_t at = text.find("listening on port "); at != std::string::npos)
        port_ = static_cast<uint16_t>(std::stoul(text.substr(at + 18)));
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~LobbyProcess() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    std::filesystem::remove(log_);
  }
  uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string log() const { return slurp_file(log_); }
  std::string place(const char* scheme = "ws") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
  }
  // Resident memory in KiB.
  long rss_kib() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return -1;
  }

private:
  static int& count() {
    static int n = 0;
    return n;
  }
  std::filesystem::path log_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

inline std::unique_ptr<net::LobbyClient> lobby_client(const std::string& where) {
  net::LobbyPlace p;
  std::string why;
  if (!net::lobby_place(where, p)) return nullptr;
  auto c = net::LobbyClient::open(p, why, 5000);
  EXPECT_TRUE(c) << why;
  return c;
}

// The next thing the lobby says to c: "text LINE", "binary BYTES" or "closed WHY".
inline std::string heard(net::LobbyClient& c, uint32_t wait_ms = 5000) {
  net::LobbyEvent e;
  if (!c.next(e, wait_ms)) return "nothing";
  const char* kind = e.kind == net::LobbyEvent::text ? "text " : e.kind == net::LobbyEvent::binary ? "binary " : "closed ";
  return kind + e.bytes;
}

// What the lobby says to c until it says something starting with prefix (that included).
inline std::string heard_until(net::LobbyClient& c, const std::string& prefix, uint32_t wait_ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  std::string all;
  while (std::chrono::steady_clock::now() < end) {
    const std::string h = heard(c, 100);
    if (h == "nothing") continue;
    all += h + "\n";
    if (h.starts_with(prefix)) return h;
  }
  return "no " + prefix + " in: " + all;
}

}  // namespace rf::test
