// lobby_test.cpp -- ridgefire-lobby as its clients see it: a room opened, joined, relayed and
// closed with its host; meetings answered with the address they came from; and clients that
// flood it, guess codes or send huge frames turned away while the other rooms go on and the
// lobby's memory stays bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <regex>
#include "lobby_process.h"
#include "wire.h"

namespace {

using rf::test::heard;
using rf::test::heard_until;
using rf::test::lobby_client;
using rf::test::LobbyProcess;

struct Room {
  std::unique_ptr<rf::net::LobbyClient> host, seat;
  std::string code, host_token, seat_token;
};

// A room of one host and one seat on lobby.
Room open_room(const LobbyProcess& lobby) {
  Room r;
  r.host = lobby_client(lobby.place());
  if (!r.host) return r;
  r.host->send("host", false);
  std::smatch m;
  const std::string room = heard(*r.host);
  const std::regex shape("text room (RF-[2-9A-HJKMNP-Z]{4}-[2-9A-HJKMNP-Z]{4}) ([0-9a-f]{32})");
  EXPECT_TRUE(std::regex_match(room, m, shape)) << room;
  if (m.empty()) return r;
  r.code = m[1];
  r.host_token = m[2];
  r.seat = lobby_client(lobby.place());
  if (!r.seat) return r;
  r.seat->send("join " + r.code, false);
  const std::string seat = heard(*r.seat);
  EXPECT_TRUE(seat.starts_with("text seat 1 ")) << seat;
  r.seat_token = seat.substr(12);
  EXPECT_EQ(heard(*r.host), "text joined 1");
  return r;
}

// One host frame to seat 1 and one back: the room still relays.
void expect_relays(Room& r, const std::string& what) {
  r.host->send(std::string("\x01\x01", 2) + what, true);
  EXPECT_EQ(heard(*r.seat), "binary " + what);
  r.seat->send(what, true);
  EXPECT_EQ(heard(*r.host), "binary \x01" + what);
}

// A meeting from a UDP socket of 127.0.0.1; the answer, or "" after a second.
std::string meet(int sock, uint16_t lobby_port, const std::string& token) {
  std::string q = std::string(rf::lobby::MEET) + token;
  q.resize(rf::lobby::MEET_SIZE, ' ');
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(lobby_port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::sendto(sock, q.data(), q.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  timeval tv{1, 0};
  setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char buf[200];
  const ssize_t got = ::recv(sock, buf, sizeof buf, 0);
  return got > 0 ? std::string(buf, static_cast<size_t>(got)) : std::string();
}

int udp_socket(uint16_t& port) {
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return s;
}

TEST(Lobby, ARoomIsOpenedJoinedRelayedAndClosedWithItsHost) {
  LobbyProcess lobby;
  ASSERT_NE(lobby.port(), 0);
  Room r = open_room(lobby);
  ASSERT_TRUE(r.seat);
  expect_relays(r, std::string("a\0b", 3));

  // Signals pass between host and seat with the seat's number.
  r.seat->send("signal punch", false);
  EXPECT_EQ(heard(*r.host), "text signal 1 punch");
  r.host->send("signal 1 ready now", false);
  EXPECT_EQ(heard(*r.seat), "text signal ready now");

  // A second joiner, its code typed in lower case without the dashes, gets seat 2; the host's
  // frames go only to the seats they name.
  auto second = lobby_client(lobby.place());
  std::string typed = r.code.substr(3, 4) + r.code.substr(8);
  for (char& c : typed) c = static_cast<char>(std::tolower(c));
  second->send("join rf" + typed, false);
  EXPECT_TRUE(heard(*second).starts_with("text seat 2 "));
  EXPECT_EQ(heard(*r.host), "text joined 2");
  r.host->send(std::string("\x01\x02", 2) + "two", true);
  EXPECT_EQ(heard(*second), "binary two");
  r.host->send(std::string("\x02\x01\x02", 3) + "both", true);
  EXPECT_EQ(heard(*r.seat), "binary both");
  EXPECT_EQ(heard(*second), "binary both");
  second.reset();
  EXPECT_EQ(heard(*r.host), "text left 2");

  // The host's meeting: the answer names the socket it came from; the seat is told.
  uint16_t udp_port = 0;
  const int udp = udp_socket(udp_port);
  EXPECT_EQ(meet(udp, lobby.port(), r.host_token), "RFADDR 127.0.0.1:" + std::to_string(udp_port));
  EXPECT_EQ(heard(*r.seat), "text address 0 127.0.0.1:" + std::to_string(udp_port));
  // A meeting of a token the lobby never gave is not answered.
  EXPECT_EQ(meet(udp, lobby.port(), std::string(32, 'f')), "");
  ::close(udp);

  r.host.reset();
  EXPECT_EQ(heard(*r.seat), "text refused the room is closed: its host left");
  EXPECT_TRUE(heard(*r.seat).starts_with("closed "));
  for (int i = 0; i < 100 && lobby.log().find("room 1 closed") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string log = lobby.log();
  EXPECT_NE(log.find("room 1 opened by 127.0.0.1 (1 room)"), std::string::npos) << log;
  EXPECT_NE(log.find("room 1 closed: its host left (0 rooms)"), std::string::npos) << log;
  EXPECT_EQ(log.find(r.code), std::string::npos) << "the log gives the invite code away";
}

// Each hostile client is refused with its reason, and the room beside it relays on.
TEST(Lobby, HostileClientsAreTurnedAwayWhileTheOtherRoomsGoOn) {
  LobbyProcess lobby;
  Room r = open_room(lobby);
  ASSERT_TRUE(r.seat);
  const long rss_before = lobby.rss_kib();

  struct Case {
    const char* what;
    std::function<void(rf::net::LobbyClient&)> act;
    const char* refusal;  // what the lobby says last, "" for a close alone
  };
  const std::string big_line(4096, 'x');
  const Case cases[] = {
      {"a request it does not know", [](auto& c) { c.send("open sesame", false); },
       "text refused a request the lobby does not know"},
      {"a line too long", [&](auto& c) { c.send("join " + big_line, false); }, ""},
      {"a frame of 1 MiB", [](auto& c) { c.send(std::string(1 << 20, 'x'), true); }, ""},
      {"bytes outside a room", [](auto& c) { c.send("bytes", true); }, "text refused bytes to relay outside a room"},
      // (its refusal may be lost with the flood it did not read: the close is what counts)
      {"a flood of lines", [](auto& c) { for (int i = 0; i < 3000; ++i) c.send("signal 1 x", false); }, ""},
      {"a host's frame naming more seats than it holds",
       [](auto& c) { c.send("host", false); c.send(std::string("\x05\x01", 2), true); },
       "text refused a frame to relay without its seats"},
      {"a second room from one client", [](auto& c) { c.send("host", false); c.send("host", false); },
       "text refused it is in a room already"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto bad = lobby_client(lobby.place());
    k.act(*bad);
    std::string said, h;
    for (int i = 0; i < 5000 && !h.starts_with("closed"); ++i) said += (h = heard(*bad, 10000)) + "\n";
    EXPECT_TRUE(h.starts_with("closed")) << said;
    EXPECT_NE(said.find(k.refusal), std::string::npos) << said;
    expect_relays(r, k.what);
  }

  // A relay flood of a room's own host: its seat is let go once its queue is full, the host
  // once past the room's bytes (the refusal may be lost with the unread flood); the
  // lobby's memory is what it was, give or take what the flood queued.
  auto other = open_room(lobby);
  ASSERT_TRUE(other.seat);
  const std::string frame = std::string("\x01\x01", 2) + std::string(60 * 1024, 'f');
  for (int i = 0; i < 600; ++i) other.host->send(frame, true);
  EXPECT_TRUE(heard_until(*other.host, "closed", 20000).starts_with("closed"));
  expect_relays(r, "after the flood");
  EXPECT_LT(lobby.rss_kib() - rss_before, 48 * 1024) << "memory grew with the flood";
}

TEST(Lobby, CodesTriedAndRoomsArePerAddressBounded) {
  LobbyProcess lobby({"--max-rooms", "9"});
  Room r = open_room(lobby);
  ASSERT_TRUE(r.seat);

  // Ten wrong codes from one address, then even the right code is refused for a while.
  for (int i = 0; i < 10; ++i) {
    auto guess = lobby_client(lobby.place());
    guess->send("join RF-2222-" + std::string(4, "23456789AB"[i]), false);
    EXPECT_EQ(heard(*guess), "text refused no room has this invite code");
  }
  auto right = lobby_client(lobby.place());
  right->send("join " + r.code, false);
  EXPECT_EQ(heard(*right), "text refused too many wrong codes from this address; try again in a minute");
  expect_relays(r, "guessed at");

  // Eight rooms from one address; the ninth is refused though the lobby holds nine.
  std::vector<std::unique_ptr<rf::net::LobbyClient>> hosts;
  for (int i = 1; i < 8; ++i) {
    hosts.push_back(lobby_client(lobby.place()));
    hosts.back()->send("host", false);
    EXPECT_TRUE(heard(*hosts.back()).starts_with("text room ")) << i;
  }
  auto ninth = lobby_client(lobby.place());
  ninth->send("host", false);
  EXPECT_EQ(heard(*ninth), "text refused too many rooms from one address");
  EXPECT_NE(lobby.log().find("(8 rooms)"), std::string::npos);
}

}  // namespace
