// network_test.cpp -- network play end to end on 127.0.0.1: ridgefire-script processes as the
// host, joiners and spectators of one match end in the same state and on the same picture as
// one process playing all of its input; a joiner arriving late catches up, a joiner killed in
// its turn is handed over, a killed host leaves joiners whose tapes resume alone, and refused
// or hostile peers cost the match nothing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include "link.h"
#include "lobby_process.h"
#include "message.h"
#include "network_fixture.h"
#include "seats.h"

using namespace netfix;
namespace {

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
// receives the tape so far, resumes it and follows on. The host waits for a second seat, a
// peer of the test's own that leaves at once, so the player is stopped before the match starts.
TEST_F(Network, AJoinerArrivingMidMatchCatchesUp) {
  Seat h = host("host", "host.script", 2);
  const uint16_t port = h.port();
  ASSERT_NE(port, 0) << h.err();
  Seat j = joiner("joiner", port, "joiner.script", {"--tank", "2"});
  ASSERT_TRUE(h.says("joined, playing tank 2")) << h.err();
  j.signal(SIGSTOP);
  {
    rf::net::Joined in;
    std::string why;
    auto peer = rf::net::join("127.0.0.1", port, hello(CODE, {}), in, why, 10000);
    ASSERT_TRUE(peer) << why;
    ASSERT_TRUE(h.says("Tank 1 is played here")) << h.err();  // the match has started
  }
  ASSERT_TRUE(h.says("waiting for Tank 2's player at seat 1")) << h.err();
  Seat w = joiner("watcher", port, "watcher.script");
  ASSERT_TRUE(h.says("joined, watching", 2)) << h.err();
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

// Tank 2's player is killed in its first turn, or sits at it until the host's player takes
// the tank over (F9 in the window, SIGUSR1 headless): the host hands the tank over at a
// position it announces, which every seat hears, and plays Tank 2 on from its own input to
// the match's end, the one the match would have had in one process.
TEST_F(Network, AJoinerStallingInItsTurnIsHandedOver) {
  Seat one = alone();
  ASSERT_EQ(one.end(), 0) << one.err();
  const struct {
    const char* name;
    bool killed;  // the joiner is killed; else the host takes its tank over
    const char* host_says;
  } cases[] = {
      {"killed", true, "host: seat 1 (127.0.0.1:"},
      {"taken over", false, "is off the match: the host's player took Tank 2 over"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.killed ? "killed" : "taken";
    Seat h(dir, name + "_host",
           {"--seed", "5", "--host", "0", "--code", CODE, "--wait-for", "2", "--record", name + "_host.rftape",
            script("host_takes_over.script").string()});
    const uint16_t port = h.port();
    ASSERT_NE(port, 0) << h.err();
    Seat j = joiner((name + "_joiner").c_str(), port, "joiner_stalls.script", {"--tank", "2"});
    ASSERT_TRUE(h.says("joined, playing tank 2")) << h.err();
    Seat w = joiner((name + "_watcher").c_str(), port, "watcher.script");
    // its turn, after its shopping
    ASSERT_TRUE(h.says("waiting for Tank 2's player at seat 1 (F9: play it here)", 2)) << h.err();
    const auto stalled = std::chrono::steady_clock::now();
    if (c.killed) {
      j.signal(SIGKILL);
      EXPECT_EQ(j.end(), -1);
    } else {
      h.signal(SIGUSR1);
    }
    ASSERT_TRUE(h.says("Tank 2's player is gone: Tank 2 is played here from stream position")) << h.err();
    EXPECT_LT(std::chrono::steady_clock::now() - stalled, 5s);
    EXPECT_NE(h.err().find(c.host_says), std::string::npos) << h.err();
    EXPECT_EQ(h.end(), 0) << h.err();
    EXPECT_EQ(w.end(), 0) << w.err();
    if (!c.killed) {
      EXPECT_EQ(j.end(), 0) << j.err();
    }
    same_end(one, h);
    same_end(one, w);
    EXPECT_NE(w.err().find("Tank 2's player is gone: the host plays Tank 2 from here"), std::string::npos)
        << w.err();
  }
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
                           "no HELLO in", "a UNITS before its HELLO"})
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
    Seat h = lobby_host(h_name, at, "host.script");
    const std::string code = invite_of(h, h_name);
    ASSERT_FALSE(code.empty()) << h.err();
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
  Seat h = lobby_host("host", at, "host_takes_over.script");
  const std::string code = invite_of(h, "host");
  ASSERT_FALSE(code.empty()) << h.err();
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
  Seat h = lobby_host("host", at, "host.script");
  const std::string code = invite_of(h, "host");
  ASSERT_FALSE(code.empty()) << h.err();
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
