// hub.cpp -- rooms opened, joined and closed; each client's frames checked and counted
// against the bounds before anything is relayed; meetings matched to clients by token.
#include "hub.h"
#include <algorithm>
#include "invite.h"
#include "wire.h"

namespace rf::lobby {
namespace {

// Cuts the word before the first space off the front of rest, along with that one space: "join
// ABC" returns "join" and leaves "ABC". Without a space the whole text is the word and rest
// becomes empty. Two spaces in a row yield an empty word on the next call.
std::string_view first_word(std::string_view& rest) {
  const size_t end = std::min(rest.find(' '), rest.size());
  std::string_view w = rest.substr(0, end);
  rest.remove_prefix(std::min(end + 1, rest.size()));
  return w;
}

// Two digits at most keep v under 100, so it cannot overflow. n is written only on success; a
// refused word leaves the caller's value as it was.
bool seat_number(std::string_view w, uint8_t& n) {
  if (w.empty() || w.size() > 2) return false;
  unsigned v = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v < 1 || v > MAX_SEATS) return false;
  n = static_cast<uint8_t>(v);
  return true;
}

// A signal carries words of printable ASCII only, so a line relayed is a line.
bool printable(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

}  // namespace

// A negative time marks a bucket never used, which starts full. Later calls first add what the
// elapsed time earned, up to burst: at rate 2 and burst 10, level 3 becomes 7 after two seconds. A
// refused cost is not subtracted, but the refill stays.
bool Hub::Bucket::take(double cost, double rate, double burst, double now) {
  if (at < 0) level = burst;
  else level = std::min(burst, level + (now - at) * rate);
  at = now;
  if (level < cost) return false;
  level -= cost;
  return true;
}

Hub::Address& Hub::address(const std::string& ip) {
  // Idle entries are swept only when a new address meets a full table. Entries with clients or
  // rooms must stay, since gone and close_room count them down later, so the table can still grow
  // past the bound.
  if (addresses_.size() >= bounds_.remembered_addresses && !addresses_.count(ip)) forget_idle_addresses();
  return addresses_[ip];
}

void Hub::forget_idle_addresses() {
  std::erase_if(addresses_, [](const auto& a) { return a.second.clients == 0 && a.second.rooms == 0; });
}

bool Hub::arrived(uint64_t id, const std::string& ip, double) {
  if (clients_.size() >= bounds_.max_clients) return false;
  Address& a = address(ip);
  if (a.clients >= bounds_.clients_per_address) return false;
  // The token is drawn before anything is counted or stored, so a failed draw leaves nothing to
  // undo.
  const std::string token = new_token();
  if (token.empty()) return false;
  ++a.clients;
  Client& c = clients_[id];
  c.address = ip;
  c.token = token;
  tokens_[token] = id;
  return true;
}

// Only asks the carrier to close. The client's record, seat and counts stay until gone removes
// them.
void Hub::refuse(uint64_t id, const std::string& why) { carrier_.close(id, why); }

// Null means either an unknown id or a client just refused, so callers simply return. Text and
// binary frames draw on the same message budget.
Hub::Client* Hub::counted(uint64_t id, double now) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return nullptr;
  if (it->second.messages.take(1, bounds_.messages_per_second, bounds_.message_burst, now)) return &it->second;
  refuse(id, "too many messages");
  return nullptr;
}

void Hub::text(uint64_t id, std::string_view line, double now) {
  Client* counted_in = counted(id, now);
  if (!counted_in) return;
  Client& c = *counted_in;
  if (line.size() > MAX_LINE || !printable(line)) return refuse(id, "a line the lobby does not read");
  std::string_view rest = line;
  const std::string_view verb = first_word(rest);
  if (verb == "signal" && c.in_room) return signal(id, c, rest);
  if (c.in_room) return refuse(id, "it is in a room already");
  if (verb == "host" && rest.empty()) return open_room(id, c);
  if (verb == "join") return join(id, c, rest, now);
  refuse(id, "a request the lobby does not know");
}

void Hub::open_room(uint64_t id, Client& c) {
  if (rooms_.size() >= bounds_.max_rooms) return refuse(id, "the lobby is full");
  Address& a = address(c.address);
  if (a.rooms >= bounds_.rooms_per_address) return refuse(id, "too many rooms from one address");
  std::string code;
  for (int tries = 0; tries < 8 && (code.empty() || rooms_.count(code)); ++tries) code = new_invite_code();
  // Checked again because the loop may also end on its eighth draw with an empty or taken code.
  if (code.empty() || rooms_.count(code)) return refuse(id, "no invite code could be drawn");
  ++a.rooms;
  Room& r = rooms_[code];
  r.host = id;
  r.serial = ++serial_;
  c.code = code;
  c.in_room = true;
  c.seat = 0;
  carrier_.settled(id);
  carrier_.send(id, "room " + code + " " + c.token, false);
  // The log names rooms by number: a code in it would let its reader join.
  carrier_.log("room " + std::to_string(r.serial) + " opened by " + c.address + " (" + std::to_string(rooms_.size()) +
               (rooms_.size() == 1 ? " room)" : " rooms)"));
  if (!c.met.empty()) told_address(c);
}

// Taking a cost of 0 only refills the address's bucket, so its level can be tested without
// charging for it. Just a code that matches no room costs 1.
void Hub::join(uint64_t id, Client& c, std::string_view typed, double now) {
  Address& a = address(c.address);
  // Checked before the code is looked at, so a guesser learns nothing once it is over.
  if (!a.wrong_codes.take(0, bounds_.wrong_codes_per_second, bounds_.wrong_code_burst, now) || a.wrong_codes.level < 1)
    return refuse(id, "too many wrong codes from this address; try again in a minute");
  const std::string code = shown_code(typed);
  auto r = rooms_.find(code);
  if (r == rooms_.end()) {
    a.wrong_codes.take(1, bounds_.wrong_codes_per_second, bounds_.wrong_code_burst, now);
    return refuse(id, "no room has this invite code");
  }
  Room& room = r->second;
  // Picks the lowest free seat, so one given up is used again: with 1 and 3 taken, the newcomer
  // gets 2. Seat 0 stands for the host and is never in the map.
  uint8_t seat = 1;
  while (seat <= MAX_SEATS && room.seats.count(seat)) ++seat;
  if (seat > MAX_SEATS) return refuse(id, "the room is full");
  room.seats[seat] = id;
  c.code = code;
  c.in_room = true;
  c.seat = seat;
  carrier_.settled(id);
  carrier_.send(id, "seat " + std::to_string(seat) + " " + c.token, false);
  const Client& host = clients_.at(room.host);
  // The host's address went only to guests seated when it became known, so a later guest is told
  // here.
  if (!host.met.empty()) carrier_.send(id, "address 0 " + host.met, false);
  carrier_.send(room.host, "joined " + std::to_string(seat), false);
  if (!c.met.empty()) told_address(c);
}

// A guest's signal reaches the host with the seat put in front; the host names the seat and it is
// stripped. "signal hi" from seat 3 arrives as "signal 3 hi", and the host's "signal 3 hi" arrives
// as "signal hi".
void Hub::signal(uint64_t id, Client& c, std::string_view rest) {
  Room& room = rooms_.at(c.code);
  if (c.seat != 0) return carrier_.send(room.host, "signal " + std::to_string(c.seat) + " " + std::string(rest), false);
  uint8_t seat = 0;
  if (!seat_number(first_word(rest), seat)) return refuse(id, "a signal to no seat");
  auto s = room.seats.find(seat);
  if (s != room.seats.end()) carrier_.send(s->second, "signal " + std::string(rest), false);
}

void Hub::relay(uint64_t to, std::string_view frame) {
  // Closes the receiver that lags, not the sender, so one slow client does not pile up unsent
  // bytes.
  if (carrier_.queued(to) + frame.size() > bounds_.queued_bytes) return carrier_.close(to, "it does not keep up with its room");
  carrier_.send(to, frame, true);
}

void Hub::binary(uint64_t id, std::string_view frame, double now) {
  Client* counted_in = counted(id, now);
  if (!counted_in) return;
  Client& c = *counted_in;
  if (!c.in_room) return refuse(id, "bytes to relay outside a room");
  if (frame.size() > MAX_FRAME) return refuse(id, "a frame larger than the lobby relays");
  Room& room = rooms_.at(c.code);
  // One budget serves the whole room. A frame is charged once by its incoming size, however many
  // seats it is then relayed to.
  if (!room.bytes.take(static_cast<double>(frame.size()), bounds_.room_bytes_per_second, bounds_.room_byte_burst, now))
    return refuse(id, "too many bytes for its room");
  if (c.seat != 0) {
    std::string out(1, static_cast<char>(c.seat));
    out += frame;
    return relay(room.host, out);
  }
  // A host's frame begins with a count and that many seat bytes: 2, 1, 3 and then the payload
  // sends the payload to seats 1 and 3. The size check keeps the seat bytes inside the frame.
  const size_t n = frame.empty() ? 0 : static_cast<uint8_t>(frame[0]);
  if (frame.empty() || n > MAX_SEATS || frame.size() < 1 + n) return refuse(id, "a frame to relay without its seats");
  const std::string_view bytes = frame.substr(1 + n);
  for (size_t i = 0; i < n; ++i) {
    auto s = room.seats.find(static_cast<uint8_t>(frame[1 + i]));
    if (s != room.seats.end()) relay(s->second, bytes);  // a seat just gone is not an error
  }
}

// gone passes the host's own code by reference, and it is cleared below, so code must not be read
// after the lookup.
void Hub::close_room(const std::string& code, const char* why) {
  auto r = rooms_.find(code);
  if (r == rooms_.end()) return;
  Room room = std::move(r->second);
  rooms_.erase(r);
  for (auto& [seat, id] : room.seats) {
    Client& s = clients_.at(id);
    // Cleared so that a later gone for this guest does not look up the erased room, where at would
    // throw.
    s.in_room = false;
    s.code.clear();
    carrier_.close(id, std::string("the room is closed: ") + why);
  }
  Client& host = clients_.at(room.host);
  host.in_room = false;
  host.code.clear();
  --address(host.address).rooms;
  carrier_.log("room " + std::to_string(room.serial) + " closed: " + why + " (" + std::to_string(rooms_.size()) +
               (rooms_.size() == 1 ? " room)" : " rooms)"));
}

void Hub::gone(uint64_t id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  Client& c = it->second;
  // The room is settled while the client's record still exists, because close_room looks its host
  // up in clients_.
  if (c.in_room && c.seat == 0) close_room(c.code, "its host left");
  else if (c.in_room) {
    Room& room = rooms_.at(c.code);
    room.seats.erase(c.seat);
    carrier_.send(room.host, "left " + std::to_string(c.seat), false);
  }
  tokens_.erase(c.token);
  --address(c.address).clients;
  clients_.erase(it);
}

void Hub::told_address(const Client& c) {
  if (!c.in_room) return;
  const Room& room = rooms_.at(c.code);
  if (c.seat != 0) return carrier_.send(room.host, "address " + std::to_string(c.seat) + " " + c.met, false);
  for (const auto& [seat, id] : room.seats) carrier_.send(id, "address 0 " + c.met, false);
}

void Hub::datagram(const std::string& from, std::string_view bytes) {
  if (bytes.size() != MEET_SIZE || !bytes.starts_with(MEET)) return;
  std::string_view token = bytes.substr(MEET.size(), TOKEN_LENGTH);
  auto t = tokens_.find(std::string(token));
  if (t == tokens_.end()) return;
  const std::string answer = std::string(MET) + from;
  // Sent only when no longer than the question, so the lobby never answers with more bytes than it
  // received.
  if (answer.size() <= bytes.size()) carrier_.udp(from, answer);
  Client& c = clients_.at(t->second);
  if (c.met == from) return;  // the same question again: its answer was lost
  c.met = from;
  told_address(c);
}

}  // namespace rf::lobby
