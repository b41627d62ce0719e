// seats_test.cpp -- the handshake on loopback: a joiner is let in with the tape so far, or
// turned away with one line on both sides; and a host that hostile bytes cannot upset.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <mutex>
#include <thread>
#include "seats.h"

namespace rf::net {
namespace {

const Identity ME{"1.3.0", 0xfeedull};
const std::string CODE = "ABCDEFGH23";

// A host serviced on a thread of its own; what it hands on is kept for the test to look at.
class RunningHost {
public:
  RunningHost() {
    std::string why;
    auto link = Link::listen(0, MAX_SEATS + 1, why);
    EXPECT_TRUE(link) << why;
    port = link->port();
    seats = std::make_unique<HostSeats>(std::move(link), ME, CODE);
    seats->keep({1});  // the host's player keeps Tank 1
    thread = std::thread([this] {
      while (!stop) {
        {
          HostSeats::Event e;
          std::lock_guard<std::mutex> hold(lock);
          if (seats->next(e, 0, [this] { return snapshot; })) events.push_back(e);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the test's turn at the lock
      }
    });
  }
  ~RunningHost() {
    stop = true;
    thread.join();
  }
  std::vector<HostSeats::Event> seen() {
    std::lock_guard<std::mutex> hold(lock);
    return events;
  }

  uint16_t port = 0;
  Snapshot snapshot{"HEADER", std::string(150000, 'u'), 42, 2, 1, 40};
  std::unique_ptr<HostSeats> seats;
  std::mutex lock;

private:
  std::vector<HostSeats::Event> events;
  std::atomic<bool> stop{false};
  std::thread thread;
};

Hello hello(std::vector<uint8_t> tanks, std::string code = CODE) {
  return Hello{PROTOCOL, ME.version, ME.data_hash, std::move(code), std::move(tanks)};
}

TEST(Seats, AJoinerIsLetInWithTheTapeSoFar) {
  RunningHost host;
  Joined j;
  std::string why;
  auto link = join("127.0.0.1", host.port, hello({2}, "abcde-fgh23"), j, why, 5000);
  ASSERT_TRUE(link) << why;
  EXPECT_EQ(j.seat, 1);
  EXPECT_EQ(j.tanks, std::vector<uint8_t>{2});
  EXPECT_EQ(j.tape, host.snapshot.header + host.snapshot.body);  // in several chunks
  EXPECT_EQ(j.live, (Live{42, 2, 1, 40}));
  std::lock_guard<std::mutex> hold(host.lock);
  EXPECT_EQ(host.seats->seat_of_tank(2), 1);
  EXPECT_EQ(host.seats->table().seat[1], 1);
}

// A joiner that stops answering (its machine hangs, its cable is pulled) is noticed.
TEST(Seats, ASilentSeatIsGoneWithinSeconds) {
  RunningHost host;
  Joined j;
  std::string why;
  auto link = join("127.0.0.1", host.port, hello({2}), j, why, 5000);
  ASSERT_TRUE(link) << why;
  const auto start = std::chrono::steady_clock::now();
  while (host.seen().size() < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seen = host.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].kind, HostSeats::Event::left);
  EXPECT_EQ(seen[1].why, "went silent");
  EXPECT_LT(s, SILENCE_MS / 1000.0 + 1.5);
  std::lock_guard<std::mutex> hold(host.lock);
  EXPECT_EQ(host.seats->seat_of_tank(2), 0);  // the tank is free to claim again
}

TEST(Seats, RefusalsAreOneLineOnBothSides) {
  RunningHost host;
  Joined j;
  std::string why;
  auto first = join("127.0.0.1", host.port, hello({3}), j, why, 5000);
  ASSERT_TRUE(first) << why;
  Hello protocol = hello({});
  protocol.protocol = PROTOCOL + 1;
  Hello version = hello({});
  version.version = "0.9.0";
  Hello data = hello({});
  data.data_hash = 1;
  const struct {
    Hello hello;
    const char* joiner, *host;
  } cases[] = {
      {hello({}, "ABCDEFGH24"), "the host refused: wrong join code", "wrong join code"},
      {hello({}, ""), "the host refused: wrong join code", "wrong join code"},
      {version, "other version of the game: the host runs 1.3.0, the joiner 0.9.0", "other version"},
      {data, "other data files", "other data files"},
      {protocol, "other network protocol", "other network protocol"},
      {hello({4, 3}), "tank 3 is played from seat 1 already", "tank 3 is played"},
      {hello({1}), "tank 1 is the host's own", "tank 1 is the host's own"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(join("127.0.0.1", host.port, c.hello, j, why, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(why.find(c.joiner), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    EXPECT_NE(log.find("refused a joiner from 127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find(c.host), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

TEST(Seats, TheSixteenthSeatIsToldTheMatchIsFull) {
  RunningHost host;
  std::vector<std::unique_ptr<Link>> in;
  Joined j;
  std::string why;
  for (size_t i = 0; i < MAX_SEATS; ++i) {
    in.push_back(join("127.0.0.1", host.port, hello({}), j, why, 5000));
    ASSERT_TRUE(in.back()) << why;
  }
  EXPECT_FALSE(join("127.0.0.1", host.port, hello({}), j, why, 5000));
  EXPECT_NE(why.find("the match is full"), std::string::npos) << why;
}

TEST(Seats, NoHostThereIsSaidSo) {
  // A port nobody listens on: the one a host had a moment ago.
  uint16_t port;
  {
    RunningHost gone;
    port = gone.port;
  }
  Joined j;
  std::string why;
  EXPECT_FALSE(join("127.0.0.1", port, hello({}), j, why, 1500));
  EXPECT_NE(why.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << why;
  uint16_t p;
  std::string h;
  EXPECT_TRUE(host_and_port("example.org", h, p));
  EXPECT_EQ(p, DEFAULT_PORT);
  EXPECT_TRUE(host_and_port("10.0.0.2:4000", h, p));
  EXPECT_EQ(h, "10.0.0.2");
  EXPECT_EQ(p, 4000);
  for (const char* bad : {"host:", "host:0", "host:65536", "host:x1", ":4000", ""})
    EXPECT_FALSE(host_and_port(bad, h, p)) << bad;
}

// A raw ENet peer saying what no joiner would: each ends its own connection, with the
// reason logged, and the host lets the next joiner in as before.
TEST(Seats, HostileBytesEndOnlyTheirOwnConnection) {
  RunningHost host;
  const std::string garbage[] = {
      std::string("\x7f junk"),                       // no known type
      std::string(MAX_MESSAGE + 100, '\x03'),          // larger than a message may be
      encode(Units{0, 1, "x"}),                        // a message before its HELLO
      encode(Hello{PROTOCOL, "1.3\x01", 0, CODE, {}}),  // a field out of range
  };
  // Plain UDP noise on the host's port first: ENet does not take it for a peer.
  const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(host.port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < 200; ++i) {
    std::string noise(static_cast<size_t>(1 + i * 7 % 1400), static_cast<char>(i * 31));
    ::sendto(udp, noise.data(), noise.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  ::close(udp);
  for (const std::string& g : garbage) {
    std::string why;
    auto raw = Link::connect("127.0.0.1", host.port, why);
    ASSERT_TRUE(raw) << why;
    testing::internal::CaptureStderr();
    LinkEvent e;
    bool gone = false;
    for (int i = 0; i < 400 && !gone; ++i) {
      if (!raw->next(e, 10)) continue;
      if (e.kind == LinkEvent::connected) raw->send(e.peer, g);
      gone = e.kind == LinkEvent::gone;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gone) << g.size();
    EXPECT_NE(log.find("host: dropped 127.0.0.1:"), std::string::npos) << log;
  }
  Joined j;
  std::string why;
  auto link = join("127.0.0.1", host.port, hello({4}), j, why, 5000);
  EXPECT_TRUE(link) << why;
  const auto seen = host.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, HostSeats::Event::joined);
}

}  // namespace
}  // namespace rf::net
