// network_test.cpp -- network play end to end on 127.0.0.1: ridgefire-script processes as the
// host, joiners and spectators of one match end in the same state and on the same picture as
// one process playing all of its input; a joiner arriving late catches up, a joiner killed in
// its turn is handed over, a killed host leaves joiners whose tapes resume alone, and refused
// or hostile peers cost the match nothing.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "link.h"
#include "lobby_process.h"
#include "message.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string CODE = "ABCDEFGH23";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

fs::path script(const char* name) { return fs::path(RF_SOURCE_DIR) / "tests" / "e2e" / "network" / name; }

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
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > stop) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        ADD_FAILURE() << name_ << " did not end in time:\n" << err();
        break;
      }
      std::this_thread::sleep_for(5ms);
    }
    return code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  fs::path dir_;
  std::string name_;
  pid_t pid_ = -1;
  int code_ = -2;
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

TEST_F(Network, TwoSeatsPlayOneMatch) {
  Seat one = alone();
  ASSERT_EQ(one.end(), 0) << one.err();
  Seat h = host("host", "host.script");
  const uint16_t port = h.port();
  ASSERT_NE(port, 0) << h.err();
  Seat j = joiner("joiner", port, "joiner.script", {"--tank", "2"});
  EXPECT_EQ(j.end(), 0) << j.err();
  EXPECT_EQ(h.end(), 0) << h.err();
  same_end(one, h);
  same_end(one, j);
  EXPECT_NE(h.err().find("seat 1 (127.0.0.1:"), std::string::npos) << h.err();
  EXPECT_NE(h.err().find("waiting for Tank 2's player at seat 1"), std::string::npos) << h.err();
  EXPECT_NE(j.err().find("Tank 2 is played here"), std::string::npos) << j.err();
}

TEST_F(Network, ASpectatorWatchesTheSameMatch) {
  Seat h = host("host", "host.script", 2);
  const uint16_t port = h.port();
  ASSERT_NE(port, 0) << h.err();
  Seat j = joiner("joiner", port, "joiner.script", {"--tank", "2"});
  ASSERT_TRUE(h.says("joined, playing tank 2")) << h.err();
  Seat w = joiner("watcher", port, "watcher.script");
  EXPECT_EQ(j.end(), 0) << j.err();
  EXPECT_EQ(w.end(), 0) << w.err();
  EXPECT_EQ(h.end(), 0) << h.err();
  same_end(h, j);
  same_end(h, w);
  EXPECT_NE(w.err().find("as seat 2, watching"), std::string::npos) << w.err();
}

// The spectator comes while the host waits for Tank 2's player (stopped for a moment): it
// receives the tape so far, resumes it and follows on.
TEST_F(Network, AJoinerArrivingMidMatchCatchesUp) {
  Seat h = host("host", "host.script");
  const uint16_t port = h.port();
  ASSERT_NE(port, 0) << h.err();
  Seat j = joiner("joiner", port, "joiner.script", {"--tank", "2"});
  ASSERT_TRUE(h.says("joined, playing tank 2")) << h.err();
  j.signal(SIGSTOP);
  ASSERT_TRUE(h.says("waiting for Tank 2's player at seat 1")) << h.err();
  Seat w = joiner("watcher", port, "watcher.script");
  ASSERT_TRUE(h.says("seat 2 (127.0.0.1:")) << h.err();
  j.signal(SIGCONT);
  EXPECT_EQ(w.end(), 0) << w.err();
  EXPECT_EQ(j.end(), 0) << j.err();
  EXPECT_EQ(h.end(), 0) << h.err();
  same_end(h, j);
  same_end(h, w);
  const std::string e = w.err();
  const size_t at = e.find("from stream position ");
  ASSERT_NE(at, std::string::npos) << e;
  EXPECT_GT(std::stoul(e.substr(at + 21)), 300u) << e;  // past the settings and Tank 1's shopping
}

// Tank 2's player is killed in its first turn: the host notices the silence, hands the tank
// over at a position it announces, and plays Tank 2 on from its own input to the match's end,
// the one the match would have had in one process.
TEST_F(Network, AJoinerKilledInItsTurnIsHandedOver) {
  Seat one = alone();
  ASSERT_EQ(one.end(), 0) << one.err();
  Seat h = host("host", "host_takes_over.script", 2);
  const uint16_t port = h.port();
  ASSERT_NE(port, 0) << h.err();
  Seat j = joiner("joiner", port, "joiner_stalls.script", {"--tank", "2"});
  ASSERT_TRUE(h.says("joined, playing tank 2")) << h.err();
  Seat w = joiner("watcher", port, "watcher.script");
  ASSERT_TRUE(h.says("waiting for Tank 2's player at seat 1", 2)) << h.err();  // its turn, after its shopping
  const auto killed = std::chrono::steady_clock::now();
  j.signal(SIGKILL);
  EXPECT_EQ(j.end(), -1);
  ASSERT_TRUE(h.says("Tank 2's player is gone: Tank 2 is played here from stream position")) << h.err();
  EXPECT_LT(std::chrono::steady_clock::now() - killed, 5s);
  EXPECT_EQ(h.end(), 0) << h.err();
  EXPECT_EQ(w.end(), 0) << w.err();
  same_end(one, h);
  same_end(one, w);
  EXPECT_NE(w.err().find("Tank 2's player is gone: the host plays Tank 2 from here"), std::string::npos) << w.err();
}

// The host is killed in Tank 1's first turn: the joiners end through the exit sequence, and
// the joiner's tape, resumed alone with the rest of the input, ends the match as one process.
TEST_F(Network, TheHostKilledEndsTheJoinersWhoseTapesResumeAlone) {
  Seat one = alone();
  ASSERT_EQ(one.end(), 0) << one.err();
  Seat h = host("host", "host_stalls.script", 2);
  const uint16_t port = h.port();
  ASSERT_NE(port, 0) << h.err();
  Seat j = joiner("joiner", port, "joiner.script", {"--tank", "2"});
  ASSERT_TRUE(h.says("joined, playing tank 2")) << h.err();
  Seat w = joiner("watcher", port, "watcher.script");
  ASSERT_TRUE(h.says("Tank 1 is played here", 2)) << h.err();  // its turn, after its shopping
  h.signal(SIGKILL);
  EXPECT_EQ(h.end(), -1);
  for (Seat* s : {&j, &w}) {
    EXPECT_EQ(s->end(10s), 0) << s->err();
    EXPECT_NE(s->err().find("the match is over here: the host went silent"), std::string::npos) << s->err();
    EXPECT_EQ(s->out(), one.out());  // the closing lines of the exit sequence
  }
  Seat resumed(dir, "resumed", {"--resume", "joiner.rftape", script("after_the_host.script").string()});
  EXPECT_EQ(resumed.end(), 0) << resumed.err();
  same_end(one, resumed);
}

// While the host waits for its seats: joiners with the wrong code, other data files or a tank
// claimed already are turned away with one line each, and a peer sending garbage, an oversized
// message or answers before its HELLO is cut off; the match is played as if none had come.
TEST_F(Network, RefusalsAndHostileBytesCostTheMatchNothing) {
  const fs::path other = dir / "other";
  fs::create_directories(other);
  for (const char* f : {"data.dat", "pix.dat", "intro.dat"}) fs::copy_file(fs::path(RF_BINARY_DIR) / f, other / f);
  std::ofstream(other / "data.dat", std::ios::app) << "\n";

  Seat h = host("host", "host.script", 2);
  const uint16_t port = h.port();
  ASSERT_NE(port, 0) << h.err();
  const std::string at = "127.0.0.1:" + std::to_string(port);
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {"wrong_code", {"--join", at, "--code", "ABCDEFGH24"}, "cannot join: the host refused: wrong join code"},
      {"other_data", {"--dir", other.string(), "--join", at, "--code", CODE}, "other data files"},
  };
  for (const auto& r : refused) {
    std::vector<std::string> args = r.args;
    args.push_back(script("watcher.script").string());
    Seat s(dir, r.name, args);
    EXPECT_EQ(s.end(), 6) << s.err();
    EXPECT_NE(s.err().find(r.says), std::string::npos) << s.err();
  }
  Seat j = joiner("joiner", port, "joiner.script", {"--tank", "2"});
  ASSERT_TRUE(h.says("joined, playing tank 2")) << h.err();
  {
    Seat second = joiner("second", port, "watcher.script", {"--tank", "2"});
    EXPECT_EQ(second.end(), 6) << second.err();
    EXPECT_NE(second.err().find("tank 2 is played from seat 1 already"), std::string::npos) << second.err();
  }

  // Plain UDP noise, then ENet peers saying what no joiner would.
  const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < 100; ++i) {
    const std::string noise(static_cast<size_t>(1 + i * 13 % 1200), static_cast<char>(i * 37));
    ::sendto(udp, noise.data(), noise.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  ::close(udp);
  for (const std::string& bytes : {std::string("\xee garbage"), std::string(rf::net::MAX_MESSAGE + 1, '\x03'),
                                   rf::net::encode(rf::net::Units{0, 1, "\x01"})}) {
    std::string why;
    auto raw = rf::net::Link::connect("127.0.0.1", port, why);
    ASSERT_TRUE(raw) << why;
    rf::net::LinkEvent e;
    for (int i = 0; i < 300 && e.kind != rf::net::LinkEvent::gone; ++i)
      if (raw->next(e, 10) && e.kind == rf::net::LinkEvent::connected) raw->send(e.peer, bytes);
    EXPECT_EQ(e.kind, rf::net::LinkEvent::gone) << bytes.size();
  }
  const std::string log = h.err();
  for (const char* line : {"host: refused a joiner from 127.0.0.1:", ": wrong join code", ": other data files",
                           ": tank 2 is played from seat 1 already", "host: dropped 127.0.0.1:",
                           "more than 65536", "a UNITS before its HELLO"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

  Seat w = joiner("watcher", port, "watcher.script");
  EXPECT_EQ(j.end(), 0) << j.err();
  EXPECT_EQ(w.end(), 0) << w.err();
  EXPECT_EQ(h.end(), 0) << h.err();
  Seat one = alone();
  ASSERT_EQ(one.end(), 0) << one.err();
  same_end(one, h);
  same_end(one, j);
  same_end(one, w);
}

// The same match through a lobby, each way of reaching the host forced in turn: the host's
// room gives the invite code, the joiner gives it, and both end as one process.
TEST_F(Network, ThroughALobbyEveryRouteEndsAsOneProcess) {
  Seat one = alone();
  ASSERT_EQ(one.end(), 0) << one.err();
  rf::test::LobbyProcess lobby;
  ASSERT_NE(lobby.port(), 0) << lobby.log();
  const std::string at = "127.0.0.1:" + std::to_string(lobby.port());
  const struct {
    const char* route;
    const char* host_says;    // how the host's log names the seat
    const char* joiner_says;  // and the joiner's the way it took
  } routes[] = {{"direct", ", directly) joined", ", directly as seat 1"},
                {"punch", ", through both routers) joined", ", through both routers as seat 1"},
                {"relay", "(through the lobby's relay) joined", ", through the lobby's relay as seat 1"}};
  for (const auto& r : routes) {
    SCOPED_TRACE(r.route);
    const std::string h_name = std::string("host-") + r.route, j_name = std::string("joiner-") + r.route;
    const fs::path invite = dir / (std::string(r.route) + ".invite");
    Seat h(dir, h_name, {"--seed", "5", "--host", "--lobby", at, "--invite-file", invite.string(), "--wait-for", "1",
                         script("host.script").string()});
    ASSERT_TRUE(h.says("invite code RF-")) << h.err();
    std::string code = slurp(invite);
    ASSERT_FALSE(code.empty());
    code.pop_back();
    Seat j(dir, j_name, {"--join", code, "--lobby", at, "--tank", "2", "--route", r.route, script("joiner.script").string()});
    EXPECT_EQ(j.end(), 0) << j.err();
    EXPECT_EQ(h.end(), 0) << h.err();
    same_end(one, h);
    same_end(one, j);
    EXPECT_NE(h.err().find(r.host_says), std::string::npos) << h.err();
    EXPECT_NE(j.err().find(r.joiner_says), std::string::npos) << j.err();
  }
  EXPECT_NE(lobby.log().find("room 3 closed: its host left"), std::string::npos) << lobby.log();
}

// A wrong invite code is the lobby's to refuse, before any host is bothered.
TEST_F(Network, AWrongInviteCodeIsRefusedByTheLobby) {
  rf::test::LobbyProcess lobby;
  Seat j(dir, "joiner", {"--join", "RF-2222-2222", "--lobby", "127.0.0.1:" + std::to_string(lobby.port()), "--tank", "2",
                         script("joiner.script").string()});
  EXPECT_EQ(j.end(), 6);
  EXPECT_NE(j.err().find("cannot join: the lobby refused: no room has this invite code"), std::string::npos) << j.err();
}

// A relayed seat whose machine hangs in its turn (stopped: its connection stays up, the
// lobby sees nothing) falls silent on the relay's heartbeat and is handed over as an ENet
// seat would be.
TEST_F(Network, ARelayedSeatThatHangsInItsTurnIsHandedOver) {
  Seat one = alone();
  ASSERT_EQ(one.end(), 0) << one.err();
  rf::test::LobbyProcess lobby;
  const std::string at = "127.0.0.1:" + std::to_string(lobby.port());
  Seat h(dir, "host", {"--seed", "5", "--host", "0", "--lobby", at, "--invite-file", (dir / "invite").string(),
                       "--wait-for", "1", script("host_takes_over.script").string()});
  ASSERT_TRUE(h.says("invite code RF-")) << h.err();
  std::string code = slurp(dir / "invite");
  ASSERT_FALSE(code.empty());
  code.pop_back();
  Seat j(dir, "joiner", {"--join", code, "--lobby", at, "--tank", "2", "--route", "relay",
                         script("joiner_stalls.script").string()});
  ASSERT_TRUE(h.says("waiting for Tank 2's player at seat 1", 2)) << h.err();  // its turn, after its shopping
  const auto stopped = std::chrono::steady_clock::now();
  j.signal(SIGSTOP);
  ASSERT_TRUE(h.says("Tank 2's player is gone: Tank 2 is played here from stream position")) << h.err();
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 5s);
  EXPECT_NE(h.err().find("went silent"), std::string::npos) << h.err();
  EXPECT_EQ(h.end(), 0) << h.err();
  same_end(one, h);
  j.signal(SIGKILL);
  j.end();
}

// The lobby over TLS with a certificate made here: both seats reach it by wss:// and play the
// match through its relay; a seat that does not trust the certificate is not let near it.
TEST_F(Network, ThroughALobbyOverTls) {
  const fs::path cert = dir / "cert.pem", key = dir / "key.pem";
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext "
                           "subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" + key.string() + "' -out '" +
                           cert.string() + "' 2>/dev/null";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a certificate here";
  Seat one = alone();
  ASSERT_EQ(one.end(), 0) << one.err();
  rf::test::LobbyProcess lobby({"--tls-cert", cert.string(), "--tls-key", key.string()});
  ASSERT_NE(lobby.port(), 0) << lobby.log();
  const std::string at = "wss://localhost:" + std::to_string(lobby.port());

  ::setenv("SSL_CERT_FILE", cert.c_str(), 1);
  Seat h(dir, "host", {"--seed", "5", "--host", "0", "--lobby", at, "--invite-file", (dir / "invite").string(),
                       "--wait-for", "1", script("host.script").string()});
  ASSERT_TRUE(h.says("invite code RF-")) << h.err();
  std::string code = slurp(dir / "invite");
  ASSERT_FALSE(code.empty());
  code.pop_back();
  Seat j(dir, "joiner", {"--join", code, "--lobby", at, "--tank", "2", "--route", "relay", script("joiner.script").string()});
  ::unsetenv("SSL_CERT_FILE");
  Seat stranger(dir, "stranger", {"--join", code, "--lobby", at, script("watcher.script").string()});
  EXPECT_EQ(stranger.end(), 6);
  EXPECT_NE(stranger.err().find("its certificate is not trusted here"), std::string::npos) << stranger.err();
  EXPECT_EQ(j.end(), 0) << j.err();
  EXPECT_EQ(h.end(), 0) << h.err();
  same_end(one, h);
  same_end(one, j);
  EXPECT_NE(lobby.log().find("over TLS"), std::string::npos) << lobby.log();
}

}  // namespace
