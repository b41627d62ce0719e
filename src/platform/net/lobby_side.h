// lobby_side.h -- the lobby's part of a link: the host's room and the seats that reach it
// through the lobby's relay, a joiner's way to its host (directly, through both home routers
// by punching from the ENet socket itself, or the relay), and the meetings that tell each
// side the address the other is seen from.
#pragma once
#include <enet/enet.h>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include "link.h"
#include "lobby_client.h"

namespace rf::net {

bool route_named(std::string_view name, Route& out);
// "directly", "through both routers", "through the lobby's relay"
const char* route_text(Route r);

class LobbySide {
public:
  // The host's room opened on the lobby; the invite code in invite. Null with why.
  static std::unique_ptr<LobbySide> open_room(const LobbyPlace& place, std::string& invite, std::string& why);
  // A seat of invite's room, and a way to its host by route: an ENet host and its peer
  // connected (direct, punch), or neither (relay); the route taken in taken. Null with why.
  static std::unique_ptr<LobbySide> take_seat(const LobbyPlace& place, const std::string& invite, Route route,
                                              ENetHost*& host, ENetPeer*& peer, Route& taken, std::string& why);

  // What the lobby said since, as the link's events (relayed seats numbered from next_id);
  // the meeting asked again until answered, punches sent where asked.
  void service(ENetHost* host, std::deque<LinkEvent>& events, uint32_t& next_id);
  // enet_host_service, the lobby's own datagrams on the socket (a meeting's answer, a punch)
  // taken out by side first when there is one.
  static int serve(ENetHost* host, LobbySide* side, ENetEvent* ev, uint32_t wait_ms);
  bool intercepted(const ENetHost* host);

  bool carries(uint32_t peer) const { return relay_seat_.count(peer) || peer == relay_host_; }
  void send(uint32_t peer, const std::string& bytes);
  void drop(uint32_t peer);
  // Whether everything sent has gone to the lobby.
  bool flushed() const { return !client_ || client_->idle(); }
  // How an ENet peer at address came, for the host's log.
  std::string how(const ENetAddress& a) const;
  uint64_t bytes_sent() const { return queued_; }
  // A joiner's relayed host, as the link knows it.
  void relay_host(uint32_t peer);

private:
  LobbySide() = default;
  void meet(ENetHost* host);
  void heard(const LobbyEvent& e, std::deque<LinkEvent>& events, uint32_t& next_id);
  void punch(ENetHost* host);
  void beat(std::deque<LinkEvent>& events);
  void forget(uint32_t peer);

  std::unique_ptr<LobbyClient> client_;
  ENetAddress lobby_{};
  std::string token_;
  bool hosting_ = false;
  bool met_ = false;
  uint64_t next_meeting_ = 0;
  uint64_t queued_ = 0;
  std::map<uint8_t, ENetAddress> seen_;       // where each seat's meeting came from (0: host)
  std::map<uint8_t, uint64_t> punching_;      // seat and until when the host punches toward it
  std::map<uint8_t, bool> punched_;           // seats the host punched for
  uint64_t next_punch_ = 0;
  std::map<uint32_t, uint8_t> relay_seat_;    // the host's relayed peers and their seats
  uint32_t relay_host_ = 0;                   // a relayed joiner's host peer
  // When each relayed peer was last heard: the relay has no ENet pings of its own, so each
  // side sends an empty frame now and then, and a peer silent for SILENCE_MS is gone.
  std::map<uint32_t, uint64_t> heard_;
  uint64_t next_beat_ = 0;
};

}  // namespace rf::net
