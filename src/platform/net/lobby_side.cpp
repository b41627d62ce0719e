// lobby_side.cpp -- rooms and seats through the lobby: meetings sent from the ENet socket
// itself (so the address the lobby sees is the one the match uses), punches toward a seat
// that asks, and a joiner trying each way in turn, the relay (relay.cpp) the last of them.
#include "lobby_side.h"
#include <cstring>
#include "seats.h"
#include "wire.h"

namespace rf::net {
namespace {

// Gets a joiner a UDP path to a room's host, or the relay when that fails, and keeps meetings and
// punches going at both ends. take_seat opens the lobby line first, then loops over service, which
// asks for a meeting and hears the lobby's lines, and serve, which runs ENet while intercepted
// takes out the lobby's datagrams. The addresses heard land in seen_, where connection attempts
// and punches look them up. On the host, a seat's punch signal starts a timed run of datagrams
// toward it. reach_lobby must have set lobby_ before a meeting is sent.
constexpr uint64_t MEET_EVERY_MS = 250;    // a meeting asked again until answered
constexpr uint64_t MEET_MS = 3000;         // how long a joiner waits to know both addresses
constexpr uint64_t PUNCH_EVERY_MS = 100;
constexpr uint64_t PUNCH_FOR_MS = 8000;    // how long the host punches toward a seat
constexpr std::string_view PUNCH = "RFPUNCH";

// ENet's intercept callback is handed only the host, so serve leaves its LobbySide here for the
// length of one enet_host_service call.
thread_local LobbySide* servicing = nullptr;

// Returning 1 makes ENet drop the datagram as dealt with; 0 lets it go on as ordinary ENet
// traffic.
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

// Bypasses ENet's protocol but uses its socket, so routers see the same source port as the match.
// The send's result is ignored because meetings and punches are repeated on timers.
void datagram(ENetHost* host, const ENetAddress& to, std::string_view bytes) {
  ENetBuffer b;
  b.data = const_cast<char*>(bytes.data());
  b.dataLength = bytes.size();
  enet_socket_send(host->socket, &to, &b, 1);
}

}  // namespace

int LobbySide::serve(ENetHost* host, LobbySide* side, ENetEvent* ev, uint32_t wait_ms) {
  host->intercept = side ? intercept : nullptr;
  servicing = side;
  const int got = enet_host_service(host, ev, wait_ms);
  servicing = nullptr;
  return got;
}

// The lobby's address for the meetings, as its WebSocket found it.
bool LobbySide::reach_lobby(std::string& why) {
  // relay_ must already be set, as the address comes from its client.
  if (enet_address_set_host_ip(&lobby_, relay_->client()->ip().c_str()) != 0) return why = "no lobby address", false;
  lobby_.port = relay_->client()->port();
  return true;
}

std::unique_ptr<LobbySide> LobbySide::open_room(const LobbyPlace& place, std::string& invite, std::string& why) {
  std::unique_ptr<LobbySide> s(new LobbySide);
  s->relay_ = Relay::open_room(place, invite, why);
  if (!s->relay_ || !s->reach_lobby(why)) return nullptr;
  return s;
}

// The lobby seat is taken even for a direct route, since the lobby's line brings the host's
// address and carries the punch signal. With Route::any the waits before the relay add up to about
// 3000 + 2000 + 4000 ms. When no route works, host and peer go back null.
std::unique_ptr<LobbySide> LobbySide::take_seat(const LobbyPlace& place, const std::string& invite, Route route,
                                                ENetHost*& host, ENetPeer*& peer, Route& taken, std::string& why) {
  host = nullptr;
  peer = nullptr;
  std::unique_ptr<LobbySide> s(new LobbySide);
  s->relay_ = Relay::take_seat(place, invite, why);
  if (!s->relay_ || !s->reach_lobby(why)) return nullptr;

  // Destroying the host frees its peer too, hence both pointers are cleared. s is moved out, so
  // the caller must return at once.
  auto relay = [&] {
    if (host) enet_host_destroy(host);
    host = nullptr;
    peer = nullptr;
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
        // An outgoing datagram makes this side's router expect packets from the host; its content
        // is thrown away on arrival.
        datagram(host, s->seen_[0], PUNCH);
        next_punch = now_ms() + PUNCH_EVERY_MS;
      }
      ENetEvent ev;
      const int got = serve(host, s.get(), &ev, 5);
      if (got > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) return true;
      if (got > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      // Before an attempt there is no peer, and the wait ends once the lobby has answered and seat
      // 0's address is known. Without the null test, later attempts would end here at once, as
      // met_ stays true.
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
  // The host was created with room for one peer, so a failed attempt must reset it before the next
  // connect can get a slot.
  auto attempt = [&](uint64_t ms, bool punching) {
    peer = enet_host_connect(host, &at, 1, 0);
    if (peer && wait(ms, punching)) return true;
    if (peer) enet_peer_reset(peer);
    peer = nullptr;
    return false;
  };
  if ((route == Route::any || route == Route::direct) && attempt(route == Route::any ? 2000 : 5000, false)) {
    taken = Route::direct;
    s->relay_->let_go();
    return s;
  }
  if (route == Route::any || route == Route::punch) {
    // Signalled before connecting, so that the host sends outward while this side does. The host's
    // 8000 ms of punching matches the longest attempt here.
    s->relay_->signal("punch");
    if (attempt(route == Route::any ? 4000 : 8000, true)) {
      taken = Route::punch;
      s->relay_->let_go();
      return s;
    }
  }
  if (route == Route::any) return relay();
  enet_host_destroy(host);
  host = nullptr;
  return why = std::string("the host cannot be reached ") + route_text(route), nullptr;
}

void LobbySide::meet(ENetHost* host) {
  std::string q = std::string(lobby::MEET) + relay_->token();
  q.resize(lobby::MEET_SIZE, ' ');
  datagram(host, lobby_, q);
}

// Punches are swallowed from whatever address they come. A MET datagram is swallowed too, but
// counts as an answer only from the lobby's own address and with a readable address after it.
bool LobbySide::intercepted(const ENetHost* host) {
  const std::string_view d(reinterpret_cast<const char*>(host->receivedData), host->receivedDataLength);
  if (d == PUNCH) return true;
  if (!d.starts_with(lobby::MET)) return false;
  ENetAddress me;
  if (same(host->receivedAddress, lobby_) && address_of(d.substr(lobby::MET.size()), me)) met_ = true;
  return true;
}

// host may be null, as on the relay route: the lobby is still heard, but nothing is sent by UDP.
// Punching comes last so a signal just heard can be acted on in the same pass.
void LobbySide::service(ENetHost* host, std::deque<LinkEvent>& events, uint32_t& next_id) {
  const uint64_t now = now_ms();
  if (host && !met_ && now >= next_meeting_) {
    meet(host);
    next_meeting_ = now + MEET_EVERY_MS;
  }
  relay_->service(events, next_id, [this](std::string_view line) { heard(line); });
  if (host) punch(host);
}

// The lines of the lobby's that are the meetings' and the punches'.
void LobbySide::heard(std::string_view line) {
  const std::string_view verb = word(line, 0);
  uint8_t seat = 0;
  if (!small_number(word(line, 1), seat)) return;
  if (verb == "address") {
    ENetAddress a;
    if (address_of(word(line, 2), a)) seen_[seat] = a;
    return;
  }
  if (!relay_->hosting()) return;
  if (verb == "signal" && after_words(line, 2) == "punch") {
    // A repeated signal pushes the deadline out again. punched_ outlives the punching_ entry
    // because how asks about it later.
    punching_[seat] = now_ms() + PUNCH_FOR_MS;
    punched_[seat] = true;
  } else if (verb == "left") {
    punching_.erase(seat);
  }
}

// One timer paces all seats together, so a seat gets about 80 datagrams in its 8000 ms. A seat
// whose address is not known yet keeps its entry until the deadline.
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

// Port and IP must both match, which tells apart two seats behind one router. Seat 0 is the host
// itself and is skipped; an address that matches no punched seat counts as direct.
std::string LobbySide::how(const ENetAddress& a) const {
  for (const auto& [seat, at] : seen_)
    if (seat && same(at, a) && punched_.count(seat)) return route_text(Route::punch);
  return route_text(Route::direct);
}

}  // namespace rf::net
