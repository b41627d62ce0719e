// link.cpp -- ENet under the link: its start-up once, hosts and peers, and its events turned
// into ours, merged with the lobby's (its relayed peers). Nothing here waits longer than the
// caller allows.
#include "link.h"
#include <enet/enet.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <map>
#include <thread>
#include <utility>
#include "lobby_side.h"
#include "message.h"
#include "seats.h"

namespace rf::net {
namespace {

bool started() {
  // A function-local static runs the start-up on the first call only, and a failure is remembered
  // just as success is. The matching shutdown is registered only after a good start.
  static const bool ok = [] {
    if (enet_initialize() != 0) return false;
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ok;
}

// ENet drops a packet larger than a message unread, before it holds any of it.
constexpr size_t MAX_PACKET = MAX_MESSAGE;
// What one peer's packets may hold in all, received but not yet handed on.
constexpr size_t MAX_WAITING = 16 * MAX_MESSAGE;

// How long a peer let go may take to hear its last messages and goodbye.
constexpr enet_uint32 DROP_MS = 2000;

// Our goodbyes carry this; a peer ENet gave up on comes with 0.
constexpr enet_uint32 GOODBYE = 1;

// Silence is ours to judge (Link::next); ENet's own limit is for a packet it cannot get
// through at all.
void watch_for_silence(ENetPeer* p) {
  enet_peer_ping_interval(p, PING_MS);
  enet_peer_timeout(p, 1u << 30, RETRY_MS, RETRY_MS);
}

// When a peer was last heard from: any packet of its own counts (ENet's lastReceiveTime
// counts only its acknowledgements, which stop while a lost packet of ours waits for its
// next retry, though the peer's pings still come). ENet sets the peer's byte count back to
// 0 every second; a count that moved to anything but 0 means a packet came.
struct Heard {
  enet_uint32 bytes = 0, at = 0;
  void look(const ENetPeer* p, enet_uint32 now) {
    if (p->incomingDataTotal != bytes && p->incomingDataTotal != 0) at = now;
    bytes = p->incomingDataTotal;
    if (static_cast<int32_t>(p->lastReceiveTime - at) > 0) at = p->lastReceiveTime;
  }
  bool silent(const ENetPeer* p, enet_uint32 now) const {
    return p->state == ENET_PEER_STATE_CONNECTED && static_cast<int32_t>(now - at) > static_cast<int32_t>(SILENCE_MS);
  }
};

std::string ip_of(const ENetAddress& a) {
  char ip[64] = "?";
  enet_address_get_host_ip(&a, ip, sizeof ip);
  return ip;
}

}  // namespace

struct Link::Impl {
  ENetHost* host = nullptr;  // none for a joiner through the relay
  std::map<uint32_t, ENetPeer*> peers;
  std::map<uint32_t, Heard> heard;  // of each of peers
  uint32_t next_id = 1;
  std::unique_ptr<LobbySide> lobby;
  std::deque<LinkEvent> pending;  // the lobby's, and a joiner's first
  // Kept answering by a thread of its own, which alone touches the link until it is joined.
  std::thread keeper;
  std::atomic<bool> keeping{false};
  std::vector<LinkEvent> kept;

  bool enet_next(LinkEvent& e, uint32_t wait_ms);
  ~Impl() {
    if (!host) return;
    enet_host_flush(host);
    for (auto& [id, p] : peers) enet_peer_disconnect_now(p, GOODBYE);
    enet_host_destroy(host);
  }
  uint32_t id_of(ENetPeer* p) const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p->data)); }
  void limit() {
    host->maximumPacketSize = MAX_PACKET;
    host->maximumWaitingData = MAX_WAITING;
  }
  void add(uint32_t id, ENetPeer* p) {
    peers[id] = p;
    heard[id] = Heard{0, enet_time_get()};
  }
  bool forget(uint32_t id) {
    heard.erase(id);
    return peers.erase(id) != 0;
  }
  // A peer fallen silent is let go as gone.
  bool silence(LinkEvent& e) {
    const enet_uint32 now = enet_time_get();
    for (auto& [id, p] : peers) {
      Heard& h = heard[id];
      h.look(p, now);
      if (!h.silent(p, now)) continue;
      e = {LinkEvent::gone, id, {}, "went silent"};
      p->data = nullptr;
      enet_peer_reset(p);
      forget(e.peer);
      return true;
    }
    return false;
  }
  // A peer of our own making (a joiner's connection): numbered and watched.
  uint32_t adopt(ENetPeer* p) {
    watch_for_silence(p);
    const uint32_t id = next_id++;
    p->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    add(id, p);
    return id;
  }
};

Link::Link(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Link::~Link() { take_back(); }

std::unique_ptr<Link> Link::listen(uint16_t port, size_t max_peers, std::string& why) {
  if (!started()) return why = "the network library could not start", nullptr;
  ENetAddress a{};
  a.host = ENET_HOST_ANY;
  a.port = port;
  auto impl = std::make_unique<Impl>();
  impl->host = enet_host_create(&a, max_peers, 1, 0, 0);
  if (!impl->host)
    return why = "cannot listen on port " + std::to_string(port) + " (is another game there?)", nullptr;
  impl->limit();
  return std::unique_ptr<Link>(new Link(std::move(impl)));
}

std::unique_ptr<Link> Link::connect(const std::string& host, uint16_t port, std::string& why) {
  if (!started()) return why = "the network library could not start", nullptr;
  ENetAddress a{};
  if (enet_address_set_host(&a, host.c_str()) != 0) return why = "no such host " + host, nullptr;
  a.port = port;
  auto impl = std::make_unique<Impl>();
  impl->host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!impl->host) return why = "cannot open a network socket", nullptr;
  impl->limit();
  ENetPeer* p = enet_host_connect(impl->host, &a, 1, 0);
  if (!p) return why = "cannot connect to " + host, nullptr;
  impl->adopt(p);
  return std::unique_ptr<Link>(new Link(std::move(impl)));
}

std::unique_ptr<Link> Link::join_room(const LobbyPlace& lobby, const std::string& invite, Route route,
                                      std::string& why) {
  if (!started()) return why = "the network library could not start", nullptr;
  auto impl = std::make_unique<Impl>();
  ENetPeer* peer = nullptr;
  Route taken = Route::any;
  impl->lobby = LobbySide::take_seat(lobby, invite, route, impl->host, peer, taken, why);
  if (!impl->lobby) return nullptr;
  uint32_t id = 0;
  if (peer) {
    impl->limit();
    id = impl->adopt(peer);
  } else {
    id = impl->next_id++;
    impl->lobby->relay().through_relay(id);
  }
  impl->pending.push_back({LinkEvent::connected, id, {}, {}});
  std::unique_ptr<Link> link(new Link(std::move(impl)));
  link->route_ = route_text(taken);
  return link;
}

void Link::keep_answering() {
  Impl& s = *impl_;
  if (s.keeping) return;
  s.keeping = true;
  s.keeper = std::thread([this, &s] {
    while (s.keeping) {
      LinkEvent e;
      if (next(e, 10)) s.kept.push_back(std::move(e));
    }
  });
}

std::vector<LinkEvent> Link::take_back() {
  Impl& s = *impl_;
  if (!s.keeping) return {};
  s.keeping = false;
  s.keeper.join();
  return std::exchange(s.kept, {});
}

bool Link::open_room(const LobbyPlace& lobby, std::string& invite, std::string& why) {
  impl_->lobby = LobbySide::open_room(lobby, invite, why);
  return impl_->lobby != nullptr;
}

bool Link::next(LinkEvent& e, uint32_t wait_ms) {
  Impl& s = *impl_;
  if (!s.lobby) return s.enet_next(e, wait_ms);
  const uint64_t end = now_ms() + wait_ms;
  for (;;) {
    s.lobby->service(s.host, s.pending, s.next_id);
    if (!s.pending.empty()) {
      e = std::move(s.pending.front());
      s.pending.pop_front();
      return true;
    }
    const uint64_t now = now_ms();
    const uint32_t slice = static_cast<uint32_t>(std::min<uint64_t>(now >= end ? 0 : end - now, 2));
    if (s.host && s.enet_next(e, slice)) return true;
    if (!s.host && slice) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (now >= end) return false;
  }
}

bool Link::Impl::enet_next(LinkEvent& e, uint32_t wait_ms) {
  Impl& s = *this;
  ENetEvent ev;
  for (;;) {
    const int got = LobbySide::serve(s.host, s.lobby.get(), &ev, wait_ms);
    // Once what came is read, the peers that sent nothing for long are known.
    if (got <= 0) return s.silence(e);
    wait_ms = 0;
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        uint32_t id = s.id_of(ev.peer);
        if (id == 0) {  // someone new on a listening host
          id = s.next_id++;
          ev.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
          watch_for_silence(ev.peer);
          s.add(id, ev.peer);
        }
        e = {LinkEvent::connected, id, {}, {}};
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const uint32_t id = s.id_of(ev.peer);
        const bool known = s.peers.count(id) != 0;
        if (known) e = {LinkEvent::message, id, std::string(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength), {}};
        enet_packet_destroy(ev.packet);
        if (known) return true;
        break;  // from a peer we have dropped: no longer heard
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const uint32_t id = s.id_of(ev.peer);
        ev.peer->data = nullptr;
        if (!s.forget(id)) break;  // one we dropped
        e = {LinkEvent::gone, id, {}, ev.data == GOODBYE ? "left" : "went silent"};
        return true;
      }
      case ENET_EVENT_TYPE_NONE: return s.silence(e);
    }
  }
}

void Link::send(uint32_t peer, const std::string& bytes) {
  if (impl_->lobby && impl_->lobby->relay().carries(peer)) {
    impl_->lobby->relay().send(peer, bytes);
    sent_ += bytes.size();
    return;
  }
  auto it = impl_->peers.find(peer);
  if (it == impl_->peers.end()) return;
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (p && enet_peer_send(it->second, 0, p) == 0) sent_ += bytes.size();
  else if (p) enet_packet_destroy(p);
}

void Link::drop(uint32_t peer) {
  if (impl_->lobby && impl_->lobby->relay().carries(peer)) return impl_->lobby->relay().drop(peer);
  auto it = impl_->peers.find(peer);
  if (it == impl_->peers.end()) return;
  // A peer let go keeps its ENet slot until it has heard goodbye: briefly, even if it is gone.
  enet_peer_timeout(it->second, 0, DROP_MS / 2, DROP_MS);
  enet_peer_disconnect_later(it->second, GOODBYE);
  impl_->forget(peer);
}

void Link::close(uint32_t wait_ms) {
  Impl& s = *impl_;
  if (s.lobby) {
    const uint64_t until = now_ms() + wait_ms;
    while (!s.lobby->relay().flushed() && now_ms() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    wait_ms = static_cast<uint32_t>(until > now_ms() ? until - now_ms() : 0);
  }
  if (!s.host) return;
  std::map<ENetPeer*, bool> leaving;
  for (auto& [id, p] : s.peers) {
    enet_peer_disconnect_later(p, GOODBYE);
    leaving[p] = true;
  }
  for (auto& [id, p] : s.peers) p->data = nullptr;
  s.peers.clear();
  s.heard.clear();
  const enet_uint32 end = enet_time_get() + wait_ms;
  ENetEvent ev;
  while (!leaving.empty() && static_cast<int32_t>(end - enet_time_get()) > 0) {
    if (enet_host_service(s.host, &ev, 10) <= 0) continue;
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) leaving.erase(ev.peer);
  }
}

uint16_t Link::port() const {
  if (!impl_->host) return 0;
  ENetAddress a{};
  enet_socket_get_address(impl_->host->socket, &a);
  return a.port;
}

std::string Link::address(uint32_t peer) const {
  if (impl_->lobby && impl_->lobby->relay().carries(peer)) return route_text(Route::relay);
  auto it = impl_->peers.find(peer);
  if (it == impl_->peers.end()) return "a peer";
  const std::string at = ip_of(it->second->address) + ":" + std::to_string(it->second->address.port);
  return impl_->lobby ? at + ", " + impl_->lobby->how(it->second->address) : at;
}

std::string Link::ip(uint32_t peer) const {
  // The lobby bounds its relayed seats; each counts as an address of its own here.
  if (impl_->lobby && impl_->lobby->relay().carries(peer)) return "relayed " + std::to_string(peer);
  auto it = impl_->peers.find(peer);
  return it == impl_->peers.end() ? std::string() : ip_of(it->second->address);
}

}  // namespace rf::net
