// web_link.cpp -- the page's link: the lobby's relay alone, for a page can open no sockets of
// its own. A host's seats and a joiner's host are the relay's peers; the waits give the page
// its turn, and while the run is busy elsewhere a timer of the page's keeps the link answering.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <algorithm>
#include <deque>
#include <utility>
#include "link.h"
#include "relay.h"
#include "seats.h"
#include "web_page.h"

namespace rf::net {

struct Link::Impl {
  std::unique_ptr<Relay> relay;  // none until the host's room is open
  std::deque<LinkEvent> pending;
  uint32_t next_id = 1;
  long keeper = 0;  // the page's timer while the link keeps answering by itself

  void service() {
    if (relay) relay->service(pending, next_id);
  }
};

namespace {

constexpr uint32_t SLEEP_MS = 50;        // the longest sleep between looks at the relay
constexpr double KEEP_EVERY_MS = 100;    // the keeper's looks

}  // namespace

Link::Link(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Link::~Link() { take_back(); }

// A page listens nowhere: its seats come through its room on the lobby.
std::unique_ptr<Link> Link::listen(uint16_t, size_t, std::string&) {
  return std::unique_ptr<Link>(new Link(std::make_unique<Impl>()));
}

std::unique_ptr<Link> Link::connect(const std::string&, uint16_t, std::string& why) {
  return why = "a page reaches a host only through a lobby", nullptr;
}

std::unique_ptr<Link> Link::join_room(const LobbyPlace& lobby, const std::string& invite, Route route,
                                      std::string& why) {
  if (route != Route::any && route != Route::relay) return why = "a page's seat goes through the lobby's relay alone", nullptr;
  auto impl = std::make_unique<Impl>();
  impl->relay = Relay::take_seat(lobby, invite, why);
  if (!impl->relay) return nullptr;
  const uint32_t id = impl->next_id++;
  impl->relay->through_relay(id);
  impl->pending.push_back({LinkEvent::connected, id, {}, {}});
  std::unique_ptr<Link> link(new Link(std::move(impl)));
  link->route_ = route_text(Route::relay);
  return link;
}

bool Link::open_room(const LobbyPlace& lobby, std::string& invite, std::string& why) {
  impl_->relay = Relay::open_room(lobby, invite, why);
  return impl_->relay != nullptr;
}

void Link::keep_answering() {
  if (impl_->keeper) return;
  impl_->keeper = emscripten_set_interval([](void* impl) { static_cast<Impl*>(impl)->service(); }, KEEP_EVERY_MS, impl_.get());
}

std::vector<LinkEvent> Link::take_back() {
  if (!impl_->keeper) return {};
  emscripten_clear_interval(impl_->keeper);
  impl_->keeper = 0;
  std::vector<LinkEvent> kept(std::make_move_iterator(impl_->pending.begin()), std::make_move_iterator(impl_->pending.end()));
  impl_->pending.clear();
  return kept;
}

bool Link::next(LinkEvent& e, uint32_t wait_ms) {
  Impl& s = *impl_;
  const uint64_t end = now_ms() + wait_ms;
  for (;;) {
    s.service();
    if (!s.pending.empty()) {
      e = std::move(s.pending.front());
      s.pending.pop_front();
      return true;
    }
    const uint64_t now = now_ms();
    if (now >= end) return false;
    rf_web_sleep(static_cast<double>(std::min<uint64_t>(end - now, SLEEP_MS)));  // a frame that comes ends it
  }
}

void Link::send(uint32_t peer, const std::string& bytes) {
  if (!impl_->relay || !impl_->relay->carries(peer)) return;
  impl_->relay->send(peer, bytes);
  sent_ += bytes.size();
}

void Link::drop(uint32_t peer) {
  if (impl_->relay) impl_->relay->drop(peer);
}

void Link::close(uint32_t wait_ms) {
  const uint64_t until = now_ms() + wait_ms;
  while (impl_->relay && !impl_->relay->flushed() && now_ms() < until) rf_web_sleep(2);
}

uint16_t Link::port() const { return 0; }
std::string Link::address(uint32_t) const { return route_text(Route::relay); }
// The lobby bounds its relayed seats; each counts as an address of its own here.
std::string Link::ip(uint32_t peer) const { return "relayed " + std::to_string(peer); }

}  // namespace rf::net
