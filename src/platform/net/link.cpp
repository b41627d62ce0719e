// link.cpp -- ENet under the link: its start-up once, hosts and peers, and its events turned
// into ours, merged with the lobby's (its relayed peers). Nothing here waits longer than the
// caller allows.
#include "link.h"
#include <enet/enet.h>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <thread>
#include "lobby_side.h"
#include "message.h"
#include "seats.h"

namespace rf::net {
namespace {

bool started() {
  static const bool ok = [] {
    if (enet_initialize() != 0) return false;
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ok;
}

// A packet may be larger than a message (the decoder says so, naming the peer), but not
// without bound: ENet drops bigger ones unread, and their sender times out.
constexpr size_t MAX_PACKET = 1 << 20;

// Our goodbyes carry this; a peer ENet gave up on comes with 0.
constexpr enet_uint32 GOODBYE = 1;

void watch_for_silence(ENetPeer* p) {
  enet_peer_ping_interval(p, 500);
  enet_peer_timeout(p, 0, SILENCE_MS / 2, SILENCE_MS);
}

}  // namespace

struct Link::Impl {
  ENetHost* host = nullptr;  // none for a joiner through the relay
  std::map<uint32_t, ENetPeer*> peers;
  uint32_t next_id = 1;
  std::unique_ptr<LobbySide> lobby;
  std::deque<LinkEvent> pending;  // the lobby's, and a joiner's first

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
    host->maximumWaitingData = 4 * MAX_PACKET;
  }
  uint32_t add(ENetPeer* p) {
    watch_for_silence(p);
    const uint32_t id = next_id++;
    p->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    peers[id] = p;
    return id;
  }
};

Link::Link(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Link::~Link() = default;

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
  impl->add(p);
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
    id = impl->add(peer);
  } else {
    id = impl->next_id++;
    impl->lobby->relay_host(id);
  }
  impl->pending.push_back({LinkEvent::connected, id, {}, {}});
  std::unique_ptr<Link> link(new Link(std::move(impl)));
  link->route_ = route_text(taken);
  return link;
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
    if (got <= 0) return false;
    wait_ms = 0;
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        uint32_t id = s.id_of(ev.peer);
        if (id == 0) {  // someone new on a listening host
          id = s.next_id++;
          ev.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
          watch_for_silence(ev.peer);
          s.peers[id] = ev.peer;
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
        if (!s.peers.erase(id)) break;  // one we dropped
        e = {LinkEvent::gone, id, {}, ev.data == GOODBYE ? "left" : "went silent"};
        return true;
      }
      case ENET_EVENT_TYPE_NONE: return false;
    }
  }
}

void Link::send(uint32_t peer, const std::string& bytes) {
  if (impl_->lobby && impl_->lobby->carries(peer)) {
    impl_->lobby->send(peer, bytes);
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
  if (impl_->lobby && impl_->lobby->carries(peer)) return impl_->lobby->drop(peer);
  auto it = impl_->peers.find(peer);
  if (it == impl_->peers.end()) return;
  enet_peer_disconnect_later(it->second, GOODBYE);
  impl_->peers.erase(it);
}

void Link::close(uint32_t wait_ms) {
  Impl& s = *impl_;
  if (s.lobby) {
    const uint64_t until = now_ms() + wait_ms;
    while (!s.lobby->flushed() && now_ms() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
  if (impl_->lobby && impl_->lobby->carries(peer)) return route_text(Route::relay);
  auto it = impl_->peers.find(peer);
  if (it == impl_->peers.end()) return "a peer";
  char ip[64] = "?";
  enet_address_get_host_ip(&it->second->address, ip, sizeof ip);
  const std::string at = std::string(ip) + ":" + std::to_string(it->second->address.port);
  return impl_->lobby ? at + ", " + impl_->lobby->how(it->second->address) : at;
}

}  // namespace rf::net
