// lobby_side.cpp -- rooms and seats through the lobby: meetings sent from the ENet socket
// itself (so the address the lobby sees is the one the match uses), punches toward a seat
// that asks, the relay's frames as the link's messages, and a joiner trying each way in turn.
#include "lobby_side.h"
#include <cstring>
#include "seats.h"
#include "wire.h"

namespace rf::net {
namespace {

constexpr uint32_t LOBBY_MS = 5000;        // the lobby's answer to host or join
constexpr uint64_t MEET_EVERY_MS = 250;    // a meeting asked again until answered
constexpr uint64_t MEET_MS = 3000;         // how long a joiner waits to know both addresses
constexpr uint64_t PUNCH_EVERY_MS = 100;
constexpr uint64_t PUNCH_FOR_MS = 8000;    // how long the host punches toward a seat
constexpr std::string_view PUNCH = "RFPUNCH";
constexpr uint64_t BEAT_EVERY_MS = 500;    // as often as ENet pings

thread_local LobbySide* servicing = nullptr;

int intercept(ENetHost* host, ENetEvent*) { return servicing && servicing->intercepted(host) ? 1 : 0; }

bool address_of(std::string_view text, ENetAddress& a) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || text.size() - colon > 6) return false;
  const std::string ip(text.substr(0, colon));
  const std::string port(text.substr(colon + 1));
  if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long p = std::stoul(port);
  if (p == 0 || p > 65535 || enet_address_set_host_ip(&a, ip.c_str()) != 0) return false;
  a.port = static_cast<uint16_t>(p);
  return true;
}

bool same(const ENetAddress& a, const ENetAddress& b) { return a.host == b.host && a.port == b.port; }

void datagram(ENetHost* host, const ENetAddress& to, std::string_view bytes) {
  ENetBuffer b;
  b.data = const_cast<char*>(bytes.data());
  b.dataLength = bytes.size();
  enet_socket_send(host->socket, &to, &b, 1);
}

// Words of a line after its first n.
std::string_view after_words(std::string_view line, int n) {
  for (; n > 0; --n) {
    const size_t sp = line.find(' ');
    if (sp == std::string_view::npos) return {};
    line.remove_prefix(sp + 1);
  }
  return line;
}

bool small_number(std::string_view w, uint8_t& n) {
  if (w.empty() || w.size() > 2 || w.find_first_not_of("0123456789") != std::string_view::npos) return false;
  n = static_cast<uint8_t>(std::stoul(std::string(w)));
  return true;
}

std::string_view word(std::string_view line, int n) {
  line = after_words(line, n);
  return line.substr(0, line.find(' '));
}

// The lobby's answer to the first request, "room ..." or "seat ...": its words after the
// first, or empty with why.
std::string answer(LobbyClient& c, std::string_view expected, std::string& why) {
  const uint64_t end = now_ms() + LOBBY_MS;
  while (now_ms() < end) {
    LobbyEvent e;
    if (!c.next(e, 50)) continue;
    if (e.kind == LobbyEvent::closed) return why = "the lobby closed the connection (" + e.bytes + ")", "";
    if (e.kind != LobbyEvent::text) continue;
    if (e.bytes.starts_with("refused ")) return why = "the lobby refused: " + e.bytes.substr(8), "";
    if (e.bytes.starts_with(std::string(expected) + " ")) return e.bytes.substr(expected.size() + 1);
  }
  return why = "the lobby did not answer in time", "";
}

}  // namespace

int LobbySide::serve(ENetHost* host, LobbySide* side, ENetEvent* ev, uint32_t wait_ms) {
  host->intercept = side ? intercept : nullptr;
  servicing = side;
  const int got = enet_host_service(host, ev, wait_ms);
  servicing = nullptr;
  return got;
}

bool route_named(std::string_view name, Route& out) {
  if (name == "direct") return out = Route::direct, true;
  if (name == "punch") return out = Route::punch, true;
  if (name == "relay") return out = Route::relay, true;
  return false;
}

const char* route_text(Route r) {
  switch (r) {
    case Route::direct: return "directly";
    case Route::punch: return "through both routers";
    case Route::relay: return "through the lobby's relay";
    case Route::any: break;
  }
  return "by any way";
}

std::unique_ptr<LobbySide> LobbySide::open_room(const LobbyPlace& place, std::string& invite, std::string& why) {
  std::unique_ptr<LobbySide> s(new LobbySide);
  s->client_ = LobbyClient::open(place, why, LOBBY_MS);
  if (!s->client_) return nullptr;
  if (enet_address_set_host_ip(&s->lobby_, s->client_->ip().c_str()) != 0) return why = "no lobby address", nullptr;
  s->lobby_.port = s->client_->port();
  s->client_->send("host", false);
  const std::string room = answer(*s->client_, "room", why);
  invite = std::string(word(room, 0));
  s->token_ = std::string(word(room, 1));
  if (invite.empty() || s->token_.size() != lobby::TOKEN_LENGTH) return why.empty() ? why = "the lobby's room makes no sense" : why, nullptr;
  s->hosting_ = true;
  return s;
}

std::unique_ptr<LobbySide> LobbySide::take_seat(const LobbyPlace& place, const std::string& invite, Route route,
                                                ENetHost*& host, ENetPeer*& peer, Route& taken, std::string& why) {
  host = nullptr;
  peer = nullptr;
  std::unique_ptr<LobbySide> s(new LobbySide);
  s->client_ = LobbyClient::open(place, why, LOBBY_MS);
  if (!s->client_) return nullptr;
  if (enet_address_set_host_ip(&s->lobby_, s->client_->ip().c_str()) != 0) return why = "no lobby address", nullptr;
  s->lobby_.port = s->client_->port();
  s->client_->send("join " + invite, false);
  const std::string seat = answer(*s->client_, "seat", why);
  s->token_ = std::string(word(seat, 1));
  if (s->token_.size() != lobby::TOKEN_LENGTH) return why.empty() ? why = "the lobby's seat makes no sense" : why, nullptr;

  auto relay = [&] {
    if (host) enet_host_destroy(host);
    host = nullptr;
    peer = nullptr;
    s->client_->send("signal relay", false);
    taken = Route::relay;
    return std::move(s);
  };
  if (route == Route::relay) return relay();

  host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!host) return why = "cannot open a network socket", nullptr;
  std::deque<LinkEvent> none;
  uint32_t no_ids = 0;
  // Services the socket and the lobby for ms; true once peer is connected.
  auto wait = [&](uint64_t ms, bool punching) {
    const uint64_t end = now_ms() + ms;
    uint64_t next_punch = 0;
    while (now_ms() < end) {
      s->service(host, none, no_ids);
      if (punching && now_ms() >= next_punch) {
        datagram(host, s->seen_[0], PUNCH);
        next_punch = now_ms() + PUNCH_EVERY_MS;
      }
      ENetEvent ev;
      const int got = serve(host, s.get(), &ev, 5);
      if (got > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) return true;
      if (got > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      if (peer == nullptr && s->met_ && s->seen_.count(0)) return true;  // only meeting
    }
    return false;
  };
  const bool met = wait(MEET_MS, false);
  if (!met) {
    if (route == Route::any) return relay();
    enet_host_destroy(host);
    host = nullptr;
    return why = "the lobby knows no address of the host's (is UDP blocked?)", nullptr;
  }
  const ENetAddress at = s->seen_[0];
  auto attempt = [&](uint64_t ms, bool punching) {
    peer = enet_host_connect(host, &at, 1, 0);
    if (peer && wait(ms, punching)) return true;
    if (peer) enet_peer_reset(peer);
    peer = nullptr;
    return false;
  };
  if ((route == Route::any || route == Route::direct) && attempt(route == Route::any ? 2000 : 5000, false)) {
    taken = Route::direct;
    s->client_.reset();  // the seat needs the lobby no longer
    return s;
  }
  if (route == Route::any || route == Route::punch) {
    s->client_->send("signal punch", false);
    if (attempt(route == Route::any ? 4000 : 8000, true)) {
      taken = Route::punch;
      s->client_.reset();
      return s;
    }
  }
  if (route == Route::any) return relay();
  enet_host_destroy(host);
  host = nullptr;
  return why = std::string("the host cannot be reached ") + route_text(route), nullptr;
}

void LobbySide::meet(ENetHost* host) {
  std::string q = std::string(lobby::MEET) + token_;
  q.resize(lobby::MEET_SIZE, ' ');
  datagram(host, lobby_, q);
}

bool LobbySide::intercepted(const ENetHost* host) {
  const std::string_view d(reinterpret_cast<const char*>(host->receivedData), host->receivedDataLength);
  if (d == PUNCH) return true;
  if (!d.starts_with(lobby::MET)) return false;
  ENetAddress me;
  if (same(host->receivedAddress, lobby_) && address_of(d.substr(lobby::MET.size()), me)) met_ = true;
  return true;
}

void LobbySide::service(ENetHost* host, std::deque<LinkEvent>& events, uint32_t& next_id) {
  const uint64_t now = now_ms();
  if (host && !met_ && now >= next_meeting_) {
    meet(host);
    next_meeting_ = now + MEET_EVERY_MS;
  }
  LobbyEvent e;
  while (client_ && client_->next(e, 0)) heard(e, events, next_id);
  if (host) punch(host);
  beat(events);
}

void LobbySide::relay_host(uint32_t peer) {
  relay_host_ = peer;
  heard_[peer] = now_ms();
}

void LobbySide::forget(uint32_t peer) {
  relay_seat_.erase(peer);
  heard_.erase(peer);
  if (peer == relay_host_) relay_host_ = 0;
}

void LobbySide::beat(std::deque<LinkEvent>& events) {
  if (!client_ || heard_.empty()) return;
  const uint64_t now = now_ms();
  if (now >= next_beat_) {
    next_beat_ = now + BEAT_EVERY_MS;
    for (const auto& [peer, at] : heard_) send(peer, {});
  }
  for (auto it = heard_.begin(); it != heard_.end();) {
    const uint32_t peer = it->first;
    ++it;
    if (now - heard_[peer] <= SILENCE_MS) continue;
    forget(peer);
    events.push_back({LinkEvent::gone, peer, {}, "went silent"});
  }
}

void LobbySide::heard(const LobbyEvent& e, std::deque<LinkEvent>& events, uint32_t& next_id) {
  if (e.kind == LobbyEvent::closed) {
    if (hosting_) note("the lobby closed the connection (" + e.bytes + "): no one more joins by the invite code");
    for (auto& [peer, at] : heard_) events.push_back({LinkEvent::gone, peer, {}, "lost the lobby's relay"});
    relay_seat_.clear();
    heard_.clear();
    relay_host_ = 0;
    client_.reset();
    return;
  }
  if (e.kind == LobbyEvent::binary) {
    // An empty frame is a heartbeat alone.
    if (!hosting_) {
      if (!relay_host_) return;
      heard_[relay_host_] = now_ms();
      if (!e.bytes.empty()) events.push_back({LinkEvent::message, relay_host_, e.bytes, {}});
      return;
    }
    if (e.bytes.empty()) return;
    const uint8_t seat = static_cast<uint8_t>(e.bytes[0]);
    for (auto& [peer, s] : relay_seat_)
      if (s == seat) {
        heard_[peer] = now_ms();
        if (e.bytes.size() > 1) events.push_back({LinkEvent::message, peer, e.bytes.substr(1), {}});
        return;
      }
    return;  // a seat not relayed (yet, or any more)
  }
  const std::string_view line = e.bytes;
  const std::string_view verb = word(line, 0);
  uint8_t seat = 0;
  if (!small_number(word(line, 1), seat)) return;
  if (verb == "address") {
    ENetAddress a;
    if (address_of(word(line, 2), a)) seen_[seat] = a;
    return;
  }
  if (!hosting_) return;
  if (verb == "signal" && after_words(line, 2) == "relay") {
    const uint32_t peer = next_id++;
    relay_seat_[peer] = seat;
    heard_[peer] = now_ms();
    events.push_back({LinkEvent::connected, peer, {}, {}});
  } else if (verb == "signal" && after_words(line, 2) == "punch") {
    punching_[seat] = now_ms() + PUNCH_FOR_MS;
    punched_[seat] = true;
  } else if (verb == "left") {
    for (auto it = relay_seat_.begin(); it != relay_seat_.end(); ++it)
      if (it->second == seat) {
        const uint32_t peer = it->first;
        forget(peer);
        events.push_back({LinkEvent::gone, peer, {}, "left"});
        break;
      }
    punching_.erase(seat);
  }
}

void LobbySide::punch(ENetHost* host) {
  const uint64_t now = now_ms();
  if (now < next_punch_) return;
  next_punch_ = now + PUNCH_EVERY_MS;
  for (auto it = punching_.begin(); it != punching_.end();) {
    auto seen = seen_.find(it->first);
    if (now >= it->second) it = punching_.erase(it);
    else {
      if (seen != seen_.end()) datagram(host, seen->second, PUNCH);
      ++it;
    }
  }
}

void LobbySide::send(uint32_t peer, const std::string& bytes) {
  if (!client_) return;
  if (!hosting_) {
    client_->send(bytes, true);
    queued_ += bytes.size();
    return;
  }
  auto it = relay_seat_.find(peer);
  if (it == relay_seat_.end()) return;
  std::string frame{'\x01', static_cast<char>(it->second)};
  frame += bytes;
  client_->send(frame, true);
  queued_ += frame.size();
}

void LobbySide::drop(uint32_t peer) {
  if (peer == relay_host_) client_.reset();
  forget(peer);
}

std::string LobbySide::how(const ENetAddress& a) const {
  for (const auto& [seat, at] : seen_)
    if (seat && same(at, a) && punched_.count(seat)) return route_text(Route::punch);
  return route_text(Route::direct);
}

}  // namespace rf::net
