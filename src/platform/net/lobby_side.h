// lobby_side.h -- the lobby's part of a link: the host's room and the seats that reach it
// through the lobby's relay, a joiner's way to its host (directly, through both home routers
// by punching from the ENet socket itself, or the relay), and the meetings that tell each
// side the address the other is seen from. The relay itself is relay.h's.
#pragma once
#include <enet/enet.h>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include "link.h"
#include "relay.h"

namespace rf::net {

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

  Relay& relay() { return *relay_; }
  // How an ENet peer at address came, for the host's log.
  std::string how(const ENetAddress& a) const;

private:
  LobbySide() = default;
  bool reach_lobby(std::string& why);
  void meet(ENetHost* host);
  void heard(std::string_view line);
  void punch(ENetHost* host);

  std::unique_ptr<Relay> relay_;
  ENetAddress lobby_{};
  bool met_ = false;
  uint64_t next_meeting_ = 0;
  std::map<uint8_t, ENetAddress> seen_;       // where each seat's meeting came from (0: host)
  std::map<uint8_t, uint64_t> punching_;      // seat and until when the host punches toward it
  std::map<uint8_t, bool> punched_;           // seats the host punched for
  uint64_t next_punch_ = 0;
};

}  // namespace rf::net
