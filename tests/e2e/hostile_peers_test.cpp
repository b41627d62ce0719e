// hostile_peers_test.cpp -- peers that break the network's bounds against a headless host on
// 127.0.0.1: a seated owner sending what no game makes, a crowd of connections that never
// say HELLO, a run of wrong codes. Each loses only its own connection: the host's match ends
// as the one process ends it, in little memory, and the host never stops looking at its link.
#include <enet/enet.h>
#include <atomic>
#include <functional>
#include "link.h"
#include "lockstep.h"
#include "message.h"
#include "network_fixture.h"
#include "seats.h"

using namespace netfix;
namespace net = rf::net;
using rf::tape::Unit;

namespace {

const fs::path TWO_HUMANS = fs::path(RF_SOURCE_DIR) / "tests/e2e/golden/two_humans.script";

class Hostile : public Network {
protected:
  // The host plays the whole match's input: every tank it is handed is played as in one process.
  Seat host_alone(const std::string& name) {
    return Seat(dir, name, {"--seed", "5", "--host", "0", "--code", CODE, "--wait-for", "1", "--record",
                            name + ".rftape", TWO_HUMANS.string()});
  }
  // The host ended as the one process does, in bounded memory, its link looked at throughout.
  void ended_well(Seat& h) {
    if (!one_) {
      one_ = std::make_unique<Seat>(dir, "alone", std::vector<std::string>{"--seed", "5", TWO_HUMANS.string()});
      ASSERT_EQ(one_->end(), 0) << one_->err();
    }
    same_end(*one_, h);
    const std::string e = h.err();
    const std::string said = "the link waited at most ";
    const size_t at = e.find(said);
    ASSERT_NE(at, std::string::npos) << e;
#ifndef RF_SANITIZED
    EXPECT_LT(h.peak_kb(), 50 * 1024) << "the host's peak memory";
    EXPECT_LE(std::stoul(e.substr(at + said.size())), 100u) << e;
#endif
  }
  std::unique_ptr<Seat> one_;  // the match in one process
};

// A seat that joins claiming Tank 2 and, once Tank 2's player has the input, sends what
// `attack` makes of the position it took the input at; then it only listens until it is
// dropped, or until `leave_after` has passed since it sent (it leaves then).
bool seated_attack(uint16_t port, const std::function<std::vector<std::string>(uint64_t)>& attack,
                   std::chrono::milliseconds leave_after, std::string& why) {
  net::Joined joined;
  auto link = net::join("127.0.0.1", port, hello(CODE, {2}), joined, why, 10000);
  if (!link) return false;
  auto end = std::chrono::steady_clock::now() + 30s;
  bool sent = false;
  while (std::chrono::steady_clock::now() < end) {
    net::LinkEvent e;
    if (!link->next(e, 5)) continue;
    if (e.kind == net::LinkEvent::gone) return true;
    net::Message m;
    if (sent || !net::decode(e.bytes, m, why)) continue;
    if (const auto* o = std::get_if<net::Owner>(&m); o && o->tank == 2) {
      for (const std::string& bytes : attack(o->position)) link->send(joined.host, bytes);
      sent = true;
      if (leave_after.count()) end = std::chrono::steady_clock::now() + leave_after;
    }
  }
  return leave_after.count() ? sent : (why = "the host never dropped the hostile seat", false);
}

std::string units(uint64_t position, const std::vector<Unit>& us) { return net::encode(net::encode_units(position, us)); }

Unit empty_run(uint64_t n) {
  Unit u;
  u.count = n;
  return u;
}

// Many clock reads of one steady pace: the tape writes them as one repeat record.
std::vector<Unit> steady_clock_reads(size_t n) {
  std::vector<Unit> us(n);
  for (size_t i = 0; i < n; ++i) {
    us[i].kind = Unit::ticks;
    us[i].value = 10 * (i + 1);
  }
  return us;
}

TEST_F(Hostile, ASeatedPeerBreakingABoundIsHandedOver) {
  const struct {
    const char* name;
    std::function<std::vector<std::string>(uint64_t)> attack;
    const char* host_says;
    std::chrono::milliseconds leave_after = 0ms;  // it is never dropped: it leaves
    const char* never_said = "";
  } cases[] = {
      {"a huge run of empty deliveries",
       [](uint64_t at) { return std::vector<std::string>{units(at, {empty_run(1u << 31)})}; },
       "a run of 2147483648 empty deliveries"},
      {"a flood of repeats",
       [](uint64_t at) {
         std::vector<std::string> flood;
         const std::vector<Unit> reads = steady_clock_reads(net::MAX_UNITS);
         for (int i = 0; i < 40; ++i) flood.push_back(units(at + i * reads.size(), reads));
         return flood;
       },
       "more answers than"},
      {"units ahead of the position",
       [](uint64_t at) { return std::vector<std::string>{units(at + 1, {empty_run(1)})}; },
       "its answers came out of order"},
      // ENet drops it unread: the host never holds it, and the seat, stuck behind it, leaves.
      {"an oversized packet",
       [](uint64_t) { return std::vector<std::string>{std::string(1 << 20, '\x06')}; }, "seat 1 (127.0.0.1:", 2s,
       "a message of 1048576 bytes"},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Seat h = host_alone("host" + std::to_string(++row));
    const uint16_t port = h.port();
    ASSERT_NE(port, 0) << h.err();
    std::string why;
    EXPECT_TRUE(seated_attack(port, c.attack, c.leave_after, why)) << why;
    EXPECT_EQ(h.end(), 0) << h.err();
    EXPECT_NE(h.err().find(c.host_says), std::string::npos) << h.err();
    if (*c.never_said) {
      EXPECT_EQ(h.err().find(c.never_said), std::string::npos) << h.err();
    }
    EXPECT_NE(h.err().find("Tank 2's player is gone: Tank 2 is played here"), std::string::npos) << h.err();
    ended_well(h);
  }
}

// ENet peers from another loopback address than the real joiners'. Each connection that
// comes up is given `on_connect`'s bytes (none: it stays silent); one that goes is opened
// again, as an attacker keeping its hold would, until `stop`.
class Crowd {
public:
  Crowd(uint16_t port, size_t n, std::function<std::string()> on_connect)
      : on_connect_(std::move(on_connect)), thread_([this, port, n] { run(port, n); }) {}
  ~Crowd() {
    stop_ = true;
    thread_.join();
  }
  size_t connected() const { return connected_; }
  size_t gone() const { return gone_; }

private:
  void run(uint16_t port, size_t n) {
    enet_initialize();
    ENetAddress me{};
    enet_address_set_host(&me, "127.0.0.2");
    ENetHost* host = enet_host_create(&me, n, 1, 0, 0);
    ASSERT_NE(host, nullptr);
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = port;
    for (size_t i = 0; i < n; ++i) enet_host_connect(host, &to, 1, 0);
    ENetEvent ev;
    while (!stop_) {
      if (enet_host_service(host, &ev, 5) <= 0) continue;
      if (ev.type == ENET_EVENT_TYPE_CONNECT) {
        ++connected_;
        const std::string bytes = on_connect_();
        if (!bytes.empty())
          enet_peer_send(ev.peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
      } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        ++gone_;
        enet_host_connect(host, &to, 1, 0);
      } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(ev.packet);
      }
    }
    enet_host_destroy(host);
  }
  std::function<std::string()> on_connect_;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> connected_{0}, gone_{0};
  std::thread thread_;
};

// Sixteen connections that never say HELLO, each opened again as soon as it is dropped: a
// real joiner still gets in, and the match is the one process's.
TEST_F(Hostile, SilentConnectionsLeaveRoomForARealJoiner) {
  Seat h = host("host", "host.script");
  const uint16_t port = h.port();
  ASSERT_NE(port, 0) << h.err();
  Crowd silent(port, 16, [] { return std::string(); });
  while (silent.connected() < 16) std::this_thread::sleep_for(5ms);
  Seat j = joiner("joiner", port, "joiner.script", {"--tank", "2"});
  EXPECT_EQ(j.end(), 0) << j.err();
  EXPECT_EQ(h.end(), 0) << h.err();
  same_end(h, j);
  ended_well(h);
}

// A thousand wrong codes from one address: the address is throttled, the host's log stays
// short, and a joiner from another address with the right code gets in.
TEST_F(Hostile, WrongCodesAreThrottledAndTheRightOneStillJoins) {
  Seat h = host("host", "host.script");
  const uint16_t port = h.port();
  ASSERT_NE(port, 0) << h.err();
  {
    int n = 0;
    const std::string wrong = net::encode(hello("ABCDEFGH24", {}));
    Crowd guesses(port, 32, [&] { return ++n <= 1000 ? wrong : std::string(); });
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (guesses.connected() < 1000 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    EXPECT_GE(guesses.connected(), 1000u);
  }
  Seat j = joiner("joiner", port, "joiner.script", {"--tank", "2"});
  EXPECT_EQ(j.end(), 0) << j.err();
  EXPECT_EQ(h.end(), 0) << h.err();
  same_end(h, j);
  ended_well(h);
  const std::string log = h.err();
  size_t lines = 0;
  for (size_t at = 0; (at = log.find('\n', at)) != std::string::npos; ++at) ++lines;
  EXPECT_LT(lines, 60u) << log;
}

}  // namespace

// A host of the test's own welcomes a real joiner with an empty tape so far, then sends
// answers from a position ahead of where the joiner stands: the joiner's match ends there
// through the exit sequence, rather than playing the wrong answers.
TEST_F(Hostile, AJoinerEndsItsMatchAtTheHostsAnswersAheadOfItsPosition) {
  std::string why;
  auto link = net::Link::listen(0, 4, why);
  ASSERT_TRUE(link) << why;
  rf::tape::Header header;
  header.version = rf::version();
  header.data_hash = hello(CODE, {}).data_hash;
  header.seed = 5;
  Seat j = joiner("joiner", link->port(), "watcher.script");
  const auto end = std::chrono::steady_clock::now() + 20s;
  bool sent = false;
  net::LinkEvent e;
  while (e.kind != net::LinkEvent::gone && std::chrono::steady_clock::now() < end) {
    if (!link->next(e, 5) || e.kind != net::LinkEvent::message || sent) continue;
    net::Message m;
    ASSERT_TRUE(net::decode(e.bytes, m, why)) << why;
    ASSERT_TRUE(std::holds_alternative<net::Hello>(m));
    const std::string head = rf::tape::header_bytes(header);
    link->send(e.peer, net::encode(net::Welcome{1, {}, head, 0}));
    link->send(e.peer, net::encode(net::Live{0, 0, 0, 0}));
    link->send(e.peer, units(3, {empty_run(1)}));
    sent = true;
  }
  EXPECT_TRUE(sent);
  EXPECT_EQ(j.end(), 0) << j.err();
  EXPECT_NE(j.err().find("the match is over here: the host's answers came out of order"), std::string::npos)
      << j.err();
}
