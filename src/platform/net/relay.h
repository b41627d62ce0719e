// relay.h -- the lobby's WebSocket under a link: the room a host opens there or the seat a
// joiner takes, and the match's messages relayed through it as the link's peers, each side's
// heartbeat telling a live peer from a silent one. No ENet here: the page's link is this alone.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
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

// The words of a line, counted from 0; and what follows the first n of them.
std::string_view word(std::string_view line, int n);
std::string_view after_words(std::string_view line, int n);
// A seat's number as a line gives it, 0..99.
bool small_number(std::string_view w, uint8_t& n);

class Relay {
public:
  // The host's room opened on the lobby; the invite code in invite. Null with why.
  static std::unique_ptr<Relay> open_room(const LobbyPlace& place, std::string& invite, std::string& why);
  // A seat of invite's room. Null with why.
  static std::unique_ptr<Relay> take_seat(const LobbyPlace& place, const std::string& invite, std::string& why);

  // The lobby's token for this client's meetings, and its connection (for the meetings'
  // address and the signals); none once the client is let go.
  const std::string& token() const { return token_; }
  LobbyClient* client() const { return client_.get(); }
  // A line to the other side of the room ("signal WORDS" a seat's, "signal N WORDS" a host's).
  void signal(std::string_view words);
  // A seat that found another way to its host needs the lobby no longer.
  void let_go() { client_.reset(); }
  // This seat comes through the relay: its host is the link's peer `peer`.
  void through_relay(uint32_t peer);

  // What the lobby said since, as the link's events (relayed seats numbered from next_id);
  // every control line is also handed to `line`, for the meetings and punches above the
  // relay. Heartbeats go out, and relayed peers silent too long are gone.
  void service(std::deque<LinkEvent>& events, uint32_t& next_id,
               const std::function<void(std::string_view)>& line = {});
  bool carries(uint32_t peer) const { return relay_seat_.count(peer) || (peer && peer == relay_host_); }
  void send(uint32_t peer, const std::string& bytes);
  void drop(uint32_t peer);
  // Whether everything sent has gone to the lobby.
  bool flushed() const { return !client_ || client_->idle(); }
  uint64_t bytes_sent() const { return queued_; }
  bool hosting() const { return hosting_; }

private:
  Relay() = default;
  static std::unique_ptr<Relay> opened(const LobbyPlace& place, std::string_view ask, std::string_view expected,
                                       std::string& answer, std::string& why);
  void heard(const LobbyEvent& e, std::deque<LinkEvent>& events, uint32_t& next_id,
             const std::function<void(std::string_view)>& line);
  void beat(std::deque<LinkEvent>& events);
  void forget(uint32_t peer);

  std::unique_ptr<LobbyClient> client_;
  std::string token_;
  bool hosting_ = false;
  uint64_t queued_ = 0;
  std::map<uint32_t, uint8_t> relay_seat_;  // the host's relayed peers and their seats
  uint32_t relay_host_ = 0;                 // a relayed joiner's host peer
  // When each relayed peer was last heard: the relay has no ENet pings of its own, so each
  // side sends an empty frame now and then, and a peer silent for SILENCE_MS is gone.
  std::map<uint32_t, uint64_t> heard_;
  uint64_t next_beat_ = 0;
};

}  // namespace rf::net
