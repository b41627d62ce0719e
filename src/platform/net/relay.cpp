// relay.cpp -- a room's or a seat's WebSocket to the lobby: the first request and its answer,
// the relayed frames as the link's messages, heartbeats both ways, and seats that leave or
// fall silent as peers gone.
#include "relay.h"
#include "seats.h"
#include "wire.h"

namespace rf::net {
namespace {

constexpr uint32_t LOBBY_MS = 5000;      // the lobby's answer to host or join
constexpr uint64_t BEAT_EVERY_MS = 500;  // as often as ENet pings

}  // namespace

bool route_named(std::string_view name, Route& out) {
  // The comma sets out before the return yields true. An unknown name leaves out as it was, and
  // "any" counts as unknown, so Route::any cannot be chosen by name.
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
    // Falls to the return below, which also answers for a value outside the enum.
    case Route::any: break;
  }
  return "by any way";
}

// Cuts at single spaces, one for each step: with n = 2, "signal 3 relay" loses "signal ", then "3
// ", and leaves "relay". Two spaces in a row make an empty word. The result points into line's own
// characters and lasts no longer than they do.
std::string_view after_words(std::string_view line, int n) {
  for (; n > 0; --n) {
    const size_t sp = line.find(' ');
    // Too few words give an empty view, so word is empty too and small_number rejects it.
    if (sp == std::string_view::npos) return {};
    line.remove_prefix(sp + 1);
  }
  return line;
}

std::string_view word(std::string_view line, int n) {
  line = after_words(line, n);
  return line.substr(0, line.find(' '));
}

bool small_number(std::string_view w, uint8_t& n) {
  // At most two digits keep the value within 0..99, so stoul cannot throw and the cast loses
  // nothing. On failure n is left alone.
  if (w.empty() || w.size() > 2 || w.find_first_not_of("0123456789") != std::string_view::npos) return false;
  n = static_cast<uint8_t>(std::stoul(std::string(w)));
  return true;
}

// The lobby's answer to the first request, "room ..." or "seat ...": its words after the
// first in answer, or null with why.
std::unique_ptr<Relay> Relay::opened(const LobbyPlace& place, std::string_view ask, std::string_view expected,
                                     std::string& answer, std::string& why) {
  std::unique_ptr<Relay> r(new Relay);
  r->client_ = LobbyClient::open(place, why, LOBBY_MS);
  if (!r->client_) return nullptr;
  r->client_->send(ask, false);
  // Counted from after the connection is open, so time spent in LobbyClient::open does not shorten
  // the wait for the answer.
  const uint64_t end = now_ms() + LOBBY_MS;
  while (now_ms() < end) {
    LobbyEvent e;
    if (!r->client_->next(e, 50)) continue;
    if (e.kind == LobbyEvent::closed) return why = "the lobby closed the connection (" + e.bytes + ")", nullptr;
    if (e.kind != LobbyEvent::text) continue;
    if (e.bytes.starts_with("refused ")) return why = "the lobby refused: " + e.bytes.substr(8), nullptr;
    // Other lines are passed over, not taken as errors. They are used up here and do not reach
    // service later.
    if (!e.bytes.starts_with(std::string(expected) + " ")) continue;
    // The extra 1 is the space: "room A B" with expected "room" leaves "A B", so the callers count
    // their words from 0.
    answer = e.bytes.substr(expected.size() + 1);
    return r;
  }
  return why = "the lobby did not answer in time", nullptr;
}

std::unique_ptr<Relay> Relay::open_room(const LobbyPlace& place, std::string& invite, std::string& why) {
  std::string room;
  std::unique_ptr<Relay> r = opened(place, "host", "room", room, why);
  if (!r) return nullptr;
  invite = std::string(word(room, 0));
  r->token_ = std::string(word(room, 1));
  // Returning null destroys r, and the connection it owns with it.
  if (invite.empty() || r->token_.size() != lobby::TOKEN_LENGTH) return why = "the lobby's room makes no sense", nullptr;
  r->hosting_ = true;
  return r;
}

std::unique_ptr<Relay> Relay::take_seat(const LobbyPlace& place, const std::string& invite, std::string& why) {
  std::string seat;
  std::unique_ptr<Relay> r = opened(place, "join " + invite, "seat", seat, why);
  if (!r) return nullptr;
  r->token_ = std::string(word(seat, 1));
  if (r->token_.size() != lobby::TOKEN_LENGTH) return why = "the lobby's seat makes no sense", nullptr;
  return r;
}

void Relay::signal(std::string_view words) {
  if (client_) client_->send("signal " + std::string(words), false);
}

void Relay::through_relay(uint32_t peer) {
  signal("relay");
  relay_host_ = peer;
  // The host counts as heard from now. The entry puts it under beat's heartbeats and gives it a
  // full SILENCE_MS before it is taken for gone.
  heard_[peer] = now_ms();
}

void Relay::service(std::deque<LinkEvent>& events, uint32_t& next_id,
                    const std::function<void(std::string_view)>& line) {
  LobbyEvent e;
  while (client_ && client_->next(e, 0)) heard(e, events, next_id, line);
  // Runs after the waiting events are read, so frames already here refresh heard_ before anyone is
  // judged silent.
  beat(events);
}

void Relay::forget(uint32_t peer) {
  relay_seat_.erase(peer);
  heard_.erase(peer);
  if (peer == relay_host_) relay_host_ = 0;
}

void Relay::beat(std::deque<LinkEvent>& events) {
  if (!client_ || heard_.empty()) return;
  const uint64_t now = now_ms();
  if (now >= next_beat_) {
    next_beat_ = now + BEAT_EVERY_MS;
    // Empty bytes make an empty frame from a seat, but the two-byte prefix alone from a host.
    for (const auto& [peer, at] : heard_) send(peer, {});
  }
  for (auto it = heard_.begin(); it != heard_.end();) {
    const uint32_t peer = it->first;
    // Step on first: forget erases this peer's entry, and an iterator still on it would be
    // invalid.
    ++it;
    if (now - heard_[peer] <= SILENCE_MS) continue;
    forget(peer);
    events.push_back({LinkEvent::gone, peer, {}, "went silent"});
  }
}

void Relay::heard(const LobbyEvent& e, std::deque<LinkEvent>& events, uint32_t& next_id,
                  const std::function<void(std::string_view)>& line) {
  if (e.kind == LobbyEvent::closed) {
    if (hosting_) note("the lobby closed the connection (" + e.bytes + "): no one more joins by the invite code");
    else note("the lobby closed the connection (" + e.bytes + ")");
    // Goes before the clearing, while heard_ still lists the peers to report.
    for (auto& [peer, at] : heard_) events.push_back({LinkEvent::gone, peer, {}, "lost the lobby's relay"});
    relay_seat_.clear();
    heard_.clear();
    relay_host_ = 0;
    // Ends the loop in service, which tests client_ on each turn.
    client_.reset();
    return;
  }
  if (e.kind == LobbyEvent::binary) {
    // An empty frame is a heartbeat alone.
    if (!hosting_) {
      // Until through_relay names the host's peer, there is no one to credit a frame to.
      if (!relay_host_) return;
      heard_[relay_host_] = now_ms();
      if (!e.bytes.empty()) events.push_back({LinkEvent::message, relay_host_, e.bytes, {}});
      return;
    }
    if (e.bytes.empty()) return;
    // To a host, the first byte is the seat and the rest the message: 03 41 42 is "AB" from seat
    // 3, and 03 alone just refreshes its time.
    const uint8_t seat = static_cast<uint8_t>(e.bytes[0]);
    for (auto& [peer, s] : relay_seat_)
      if (s == seat) {
        heard_[peer] = now_ms();
        if (e.bytes.size() > 1) events.push_back({LinkEvent::message, peer, e.bytes.substr(1), {}});
        return;
      }
    return;  // a seat not relayed (yet, or any more)
  }
  // Handed on before any parsing, so the listener also sees the lines that are ignored below, as
  // all of them are on a seat's side.
  if (line) line(e.bytes);
  const std::string_view verb = word(e.bytes, 0);
  uint8_t seat = 0;
  if (!hosting_ || !small_number(word(e.bytes, 1), seat)) return;
  if (verb == "signal" && after_words(e.bytes, 2) == "relay") {
    const uint32_t peer = next_id++;
    relay_seat_[peer] = seat;
    heard_[peer] = now_ms();
    events.push_back({LinkEvent::connected, peer, {}, {}});
  } else if (verb == "left") {
    for (auto it = relay_seat_.begin(); it != relay_seat_.end(); ++it)
      if (it->second == seat) {
        // Copied out because forget erases the entry that it points to. The break then leaves the
        // loop before the dead iterator is advanced.
        const uint32_t peer = it->first;
        forget(peer);
        events.push_back({LinkEvent::gone, peer, {}, "left"});
        break;
      }
  }
}

void Relay::send(uint32_t peer, const std::string& bytes) {
  if (!client_) return;
  if (!hosting_) {
    client_->send(bytes, true);
    queued_ += bytes.size();
    return;
  }
  auto it = relay_seat_.find(peer);
  if (it == relay_seat_.end()) return;
  // Outgoing frames have a byte 1 before the seat, which incoming ones lack: "AB" for seat 3 goes
  // out as 01 03 41 42 and adds 4 to queued_.
  std::string frame{'\x01', static_cast<char>(it->second)};
  frame += bytes;
  client_->send(frame, true);
  queued_ += frame.size();
}

void Relay::drop(uint32_t peer) {
  // A joiner's relayed peer is its host, so dropping it ends the connection, while a host that
  // drops a seat keeps its room. The test must come before forget, which sets relay_host_ back to
  // 0.
  if (peer == relay_host_) client_.reset();
  forget(peer);
}

}  // namespace rf::net
