// link.h -- the transport under the messages: ENet, a host that others connect to or a
// joiner's connection to it, directly or after punching through home routers; or the lobby's
// WebSocket relay. One reliable ordered stream of messages a peer, peers that go silent noticed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rf::net {

struct LobbyPlace;
// How a joiner reaches its host through the lobby: each way in turn (any), or one alone.
enum class Route { any, direct, punch, relay };

constexpr uint16_t DEFAULT_PORT = 29560;
// A peer from which nothing at all has come for this long is gone. Each end pings when it
// has heard nothing for PING_MS, so a live peer is heard several times a second even on a
// link that loses one packet in five; a lost packet is sent again by ENet, which gives up
// on a peer only after RETRY_MS of retries (a link that carries next to nothing).
constexpr uint32_t SILENCE_MS = 4000;
constexpr uint32_t PING_MS = 250;
constexpr uint32_t RETRY_MS = 30000;

struct LinkEvent {
  enum Kind { connected, message, gone } kind = message;
  uint32_t peer = 0;   // a number for the connection, never used twice by one link
  std::string bytes;   // message
  std::string why;     // gone: "left", "timed out"
};

class Link {
public:
  // A host listening on port (0: any free port) of every address; null with why.
  static std::unique_ptr<Link> listen(uint16_t port, size_t max_peers, std::string& why);
  // A connection to HOST:PORT under way; null with why when the name does not resolve.
  static std::unique_ptr<Link> connect(const std::string& host, uint16_t port, std::string& why);
  // A joiner's link to the host of the lobby's room, found by route: its one peer is the
  // host, connected already (the first event says so); null with why.
  static std::unique_ptr<Link> join_room(const LobbyPlace& lobby, const std::string& invite, Route route,
                                         std::string& why);
  // This host also takes seats through the lobby, in a room of its own; the invite code in
  // invite. False with why.
  bool open_room(const LobbyPlace& lobby, std::string& invite, std::string& why);
  // How a joiner reached its host ("directly", ...); empty for a link made without the lobby.
  const std::string& route() const { return route_; }
  // Every peer is told goodbye, briefly.
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // The next thing that happened, waiting up to wait_ms for it; false when nothing did.
  bool next(LinkEvent& e, uint32_t wait_ms = 0);
  void send(uint32_t peer, const std::string& bytes);
  // The peer is told goodbye once what was sent to it has gone; it then counts as gone.
  void drop(uint32_t peer);
  // Every peer is told goodbye once what was sent to it has arrived; waits up to wait_ms for
  // them all to have heard it. Nothing is heard from them after.
  void close(uint32_t wait_ms);
  uint16_t port() const;  // the one listened on
  // "ADDRESS:PORT" of a peer, for the log; and its address alone, for bounds per address.
  std::string address(uint32_t peer) const;
  std::string ip(uint32_t peer) const;
  // While its owner is busy elsewhere (a joiner's run catching up with the tape so far), the
  // link keeps answering by itself, so that the other side does not take it for gone; what
  // it heard meanwhile is handed back, in order, when the owner takes it again.
  void keep_answering();
  std::vector<LinkEvent> take_back();
  // Bytes handed to ENet for sending so far (a measure of the traffic).
  uint64_t bytes_sent() const { return sent_; }

private:
  struct Impl;
  explicit Link(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  uint64_t sent_ = 0;
  std::string route_;
};

}  // namespace rf::net
