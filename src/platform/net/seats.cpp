// seats.cpp -- the handshake: a joiner's HELLO checked against the host's version, data
// files, join code and the tanks already claimed, answered with a refusal on one line or a
// welcome with the tape so far.
#include "seats.h"
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <variant>
#include "join_code.h"

namespace rf::net {
namespace {

const char* program = "ridgefire";
void (*noted)(const std::string&) = nullptr;

// Tanks 2 and 5 give "2, 5", and an empty list gives empty text.
std::string tank_list(const std::vector<uint8_t>& tanks) {
  std::string s;
  for (uint8_t t : tanks) s += (s.empty() ? "" : ", ") + std::to_string(t);
  return s;
}

// A chunk of the tape so far: what fits in a message besides its type and length.
constexpr size_t CHUNK = MAX_MESSAGE - 5;

}  // namespace

// A steady clock does not jump when the system time is set, so deadlines made from it hold. Its
// values mean something only when compared with each other, not as a time of day.
uint64_t now_ms() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Keeps the pointer, not the text, so name must last as long as notes are written.
void set_program_name(const char* name) { program = name; }

// Holds one listener: a second call replaces the first, and null ends it.
void also_note(void (*also)(const std::string& line)) { noted = also; }

void note(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", program, line.c_str());
  std::fflush(stderr);
  if (noted) noted(line);
}

HostSeats::HostSeats(std::unique_ptr<Link> link, Identity me, std::string code)
    : link_(std::move(link)), me_(std::move(me)), code_(std::move(code)) {}

// 0 can stand for nobody because greet numbers the seats from 1.
uint8_t HostSeats::seat_of_tank(uint8_t tank) const {
  for (const auto& [n, s] : seats_)
    for (uint8_t t : s.tanks)
      if (t == tank) return n;
  return 0;
}

Seats HostSeats::table() const {
  Seats t;
  // Tanks count from 1 and the array from 0. An entry of 0 means that no seat plays the tank,
  // which includes the tanks the host keeps, since kept_ is not looked at here.
  for (uint8_t tank = 1; tank <= TANKS; ++tank) t.seat[tank - 1] = seat_of_tank(tank);
  return t;
}

std::string HostSeats::who(uint8_t seat) const {
  // The address was copied when the seat was given, so the link need not know the peer any more.
  auto it = seats_.find(seat);
  return "seat " + std::to_string(seat) + (it == seats_.end() ? "" : " (" + it->second.address + ")");
}

void HostSeats::send(uint8_t seat, const Message& m) {
  auto it = seats_.find(seat);
  if (it != seats_.end()) link_->send(it->second.peer, encode(m));
}

// The message is encoded once for all the seats. An except of 0 leaves nobody out, as no seat has
// that number.
void HostSeats::broadcast(const Message& m, uint8_t except) {
  if (seats_.empty()) return;
  const std::string bytes = encode(m);
  for (const auto& [n, s] : seats_)
    if (n != except) link_->send(s.peer, bytes);
}

void HostSeats::drop(uint8_t seat, const std::string& why) {
  auto it = seats_.find(seat);
  if (it == seats_.end()) return;
  // The order matters: who needs the entry for its address, the Bye has to be sent before the peer
  // is dropped, and the entry goes last because it supplies the peer.
  note("host: " + who(seat) + " is off the match: " + why);
  link_->send(it->second.peer, encode(Bye{why.substr(0, MAX_TEXT)}));
  link_->drop(it->second.peer);
  seats_.erase(it);
}

void HostSeats::refuse(uint32_t peer, Refusal r, const std::string& text) {
  // An empty line from say means that nothing is noted this time. The joiner gets its refusal
  // either way.
  const std::string line = refusals_.say("host: refused a joiner from " + link_->address(peer) + ": " + text, now_ms());
  if (!line.empty()) note(line);
  link_->send(peer, encode(Refuse{r, text.substr(0, MAX_TEXT)}));
  link_->drop(peer);
}

void HostSeats::greet(uint32_t peer, const Hello& h, const std::function<Snapshot()>& snapshot) {
  // Another protocol's HELLO is read no further than its number; with ours, the code comes
  // first: a guesser learns nothing of the host until it is right.
  if (h.protocol != PROTOCOL)
    return refuse(peer, Refusal::other_protocol,
                  "other network protocol: the host speaks " + std::to_string(PROTOCOL) +
                      ", the joiner " + std::to_string(h.protocol));
  if (!same_code(typed_code(h.code), code_)) {
    // Counted against the IP address and not the peer, so a new connection does not start from
    // zero. turned_away asks the same guesses_ before a newcomer may send its HELLO.
    guesses_.wrong(link_->ip(peer), now_ms());
    return refuse(peer, Refusal::wrong_code, "wrong join code");
  }
  if (h.version != me_.version)
    return refuse(peer, Refusal::other_version,
                  "other version of the game: the host runs " + me_.version + ", the joiner " + h.version);
  if (h.data_hash != me_.data_hash)
    return refuse(peer, Refusal::other_data,
                  "other data files: the joiner's data.dat, pix.dat and intro.dat are not the host's");
  // One tank in dispute refuses the whole claim. A watcher's list is empty, so it passes even when
  // every tank is taken.
  for (uint8_t t : h.tanks) {
    if (std::find(kept_.begin(), kept_.end(), t) != kept_.end())
      return refuse(peer, Refusal::tank_claimed, "tank " + std::to_string(t) + " is the host's own");
    if (const uint8_t s = seat_of_tank(t))
      return refuse(peer, Refusal::tank_claimed,
                    "tank " + std::to_string(t) + " is played from seat " + std::to_string(s) + " already");
  }
  // This test also bounds the search below: with fewer than MAX_SEATS seats taken, one of the
  // numbers 1..MAX_SEATS is free.
  if (seats_.size() >= MAX_SEATS)
    return refuse(peer, Refusal::match_full, "the match is full: " + std::to_string(MAX_SEATS) + " seats are taken");

  // The lowest free number wins: with seats 1 and 3 taken the newcomer gets 2, so the number of a
  // seat that left is given out again.
  uint8_t seat = 1;
  while (seats_.count(seat)) ++seat;
  const std::string address = link_->address(peer);
  // One snapshot serves the whole welcome, so the size announced, the chunks and the live position
  // belong to the same moment.
  const Snapshot snap = snapshot();
  link_->send(peer, encode(Welcome{seat, h.tanks, snap.header, snap.body.size()}));
  // If CHUNK were 1000, a body of 2500 bytes would go out as 1000, 1000 and 500. An empty body
  // sends no chunk, and Live follows the welcome directly.
  for (size_t at = 0; at < snap.body.size(); at += CHUNK) link_->send(peer, encode(Chunk{snap.body.substr(at, CHUNK)}));
  link_->send(peer, encode(Live{snap.position, snap.owner_tank, snap.owner_seat, snap.owner_since}));
  // Entered only after Live has been sent. broadcast goes by seats_, so it cannot put a match
  // message in the middle of the welcome, where the joiner would take it as out of place.
  seats_[seat] = Seat{peer, h.tanks, address};
  note("host: " + who(seat) + " joined, " +
       (h.tanks.empty() ? std::string("watching") : "playing tank " + tank_list(h.tanks)));
}

// Gives at most one event for each call. It first drops the newcomers whose time for a HELLO has
// run out, then reads the link until something concerns the caller, and false means that nothing
// did.
bool HostSeats::next(Event& e, uint32_t wait_ms, const std::function<Snapshot()>& snapshot) {
  const uint64_t now = now_ms();
  for (auto it = greeting_.begin(); it != greeting_.end();) {
    if (now < it->second) {
      ++it;
      continue;
    }
    const std::string line = refusals_.say(
        "host: dropped " + link_->address(it->first) + ": no HELLO in " + std::to_string(HELLO_MS) + " ms", now);
    if (!line.empty()) note(line);
    link_->drop(it->first);
    it = greeting_.erase(it);
  }
  LinkEvent le;
  while (link_->next(le, wait_ms)) {
    // Only the first read may wait. Events that come to nothing for the caller are followed up
    // without waiting again.
    wait_ms = 0;
    // Stays 0 for a peer without a seat, either a newcomer or one already dropped.
    uint8_t seat = 0;
    for (const auto& [n, s] : seats_)
      if (s.peer == le.peer) seat = n;
    if (le.kind == LinkEvent::connected) {
      if (!turned_away(le.peer, now)) greeting_[le.peer] = now + HELLO_MS;
      continue;
    }
    if (le.kind == LinkEvent::gone) {
      greeting_.erase(le.peer);
      if (!seat) continue;
      // Noted before the erase, while who can still find the address.
      note("host: " + who(seat) + " " + le.why);
      seats_.erase(seat);
      e = {Event::left, seat, {}, le.why};
      return true;
    }
    Message m;
    std::string why;
    const bool ok = decode(le.bytes, m, why);
    if (!seat) {
      // Only a HELLO may come first, and only once.
      if (!greeting_.erase(le.peer)) continue;
      if (!ok || !std::holds_alternative<Hello>(m)) {
        note("host: dropped " + link_->address(le.peer) + ": " + (ok ? std::string("a ") + name(m) + " before its HELLO" : why));
        link_->drop(le.peer);
        continue;
      }
      greet(le.peer, std::get<Hello>(m), snapshot);
      // greet returns nothing, so a seat that now holds this peer is the sign that it was let in.
      // After a refusal there is none, and the loop goes on.
      for (const auto& [n, s] : seats_)
        if (s.peer == le.peer) {
          e = {Event::joined, n, {}, {}};
          return true;
        }
      continue;
    }
    if (!ok || std::holds_alternative<Hello>(m)) {
      const std::string reason = ok ? "a second HELLO" : why;
      drop(seat, reason);
      // drop has already erased the seat, but the caller still has to hear of it. If the link
      // later reports this peer gone, no seat matches and the report is passed over.
      e = {Event::left, seat, {}, reason};
      return true;
    }
    e = {Event::message, seat, std::move(m), {}};
    return true;
  }
  return false;
}

bool HostSeats::turned_away(uint32_t peer, uint64_t now) {
  const std::string ip = link_->ip(peer);
  // An address with too many wrong codes gets a real refusal, which ends the joiner's attempts.
  if (!guesses_.open(ip, now)) return refuse(peer, Refusal::wrong_code, "too many wrong join codes of late"), true;
  size_t waiting = 0;
  // Counts the peers of this address that still owe a HELLO. The new one is not among them,
  // because next enters it in greeting_ only after this returns false.
  for (const auto& [p, deadline] : greeting_) waiting += link_->ip(p) == ip;
  if (waiting < PENDING_PER_ADDRESS) return false;
  const std::string line =
      refusals_.say("host: turned away " + link_->address(peer) + ": its address has joiners on their way in already", now);
  if (!line.empty()) note(line);
  // Dropped without a Refuse: the joiner sees the connection close before its welcome, which
  // welcome reports as again, so join by address tries once more.
  link_->drop(peer);
  return true;
}

// Splits at the last colon: "box:5000" gives box and 5000, and "box" gives box with DEFAULT_PORT.
// "box:" and ":5000" both fail. host and port may have been written even when the result is false.
bool host_and_port(const std::string& typed, std::string& host, uint16_t& port) {
  const size_t colon = typed.rfind(':');
  port = DEFAULT_PORT;
  host = typed.substr(0, colon);
  if (colon == std::string::npos) return !host.empty();
  const std::string p = typed.substr(colon + 1);
  if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long v = std::stoul(p);
  if (v < 1 || v > 65535) return false;
  port = static_cast<uint16_t>(v);
  return !host.empty();
}

namespace {

enum class Welcomed { in, again, refused };

// The handshake on a link under way: HELLO once connected, then the welcome and the tape so
// far. again: the host dropped the connection before letting the seat in (it may be full of
// newcomers for a moment).
Welcomed welcome(Link& link, const std::string& where, const Hello& hello, Joined& out, std::string& why,
                 uint64_t deadline, bool& answered, const std::function<void()>& keep_alive) {
  bool connected = false, welcomed = false;
  uint64_t expected = 0;
  out = Joined{};
  for (;;) {
    const uint64_t now = now_ms();
    // answered outlives a single attempt, so a host that was reached once is not reported as
    // absent when a later attempt runs out of time.
    if (now >= deadline)
      return why = answered || connected ? "the host at " + where + " did not let this seat in in time"
                                         : "no host answers at " + where,
             Welcomed::refused;
    if (keep_alive) keep_alive();
    LinkEvent e;
    // Waits of 20 ms at most let keep_alive run often. The subtraction cannot wrap, as the test
    // above has returned once now reaches the deadline.
    if (!link.next(e, static_cast<uint32_t>(std::min<uint64_t>(deadline - now, 20)))) continue;
    if (e.kind == LinkEvent::connected) {
      connected = answered = true;
      link.send(e.peer, encode(hello));
      continue;
    }
    if (e.kind == LinkEvent::gone) {
      // Once the welcome has begun, a lost connection is final. Before that it is worth another
      // attempt.
      if (welcomed) return why = "the host at " + where + " closed the connection", Welcomed::refused;
      return why = "the host at " + where + " closed the connection before letting this seat in", Welcomed::again;
    }
    Message m;
    if (!decode(e.bytes, m, why)) return why = "the host sent " + why, Welcomed::refused;
    if (const auto* r = std::get_if<Refuse>(&m)) return why = "the host refused: " + r->text, Welcomed::refused;
    if (const auto* w = std::get_if<Welcome>(&m); w && !welcomed) {
      welcomed = true;
      out.host = e.peer;
      out.seat = w->seat;
      out.tanks = w->tanks;
      out.tape = w->header;
      // out.tape starts with the header, so the total includes it: a header of 100 bytes and a
      // body of 2500 make 2600.
      expected = w->header.size() + w->tape_bytes;
      continue;
    }
    // A chunk that would pass the announced size fails this test and ends in the refusal at the
    // bottom of the loop.
    if (const auto* c = std::get_if<Chunk>(&m); c && welcomed && out.tape.size() + c->bytes.size() <= expected) {
      out.tape += c->bytes;
      continue;
    }
    // Live counts only when the tape has exactly the announced size, so a seat is not let in with
    // part of a tape.
    if (const auto* l = std::get_if<Live>(&m); l && welcomed && out.tape.size() == expected) {
      out.live = *l;
      return Welcomed::in;
    }
    return why = std::string("the host sent a ") + name(m) + " out of place in its welcome", Welcomed::refused;
  }
}

}  // namespace

std::unique_ptr<Link> join(const std::string& host, uint16_t port, const Hello& hello, Joined& out,
                           std::string& why, uint32_t wait_ms, const std::function<void()>& keep_alive) {
  // One deadline covers all the attempts, so trying again does not lengthen the wait.
  const uint64_t deadline = now_ms() + wait_ms;
  const std::string where = host + ":" + std::to_string(port);
  bool answered = false;  // some attempt reached the host
  // A host that is full of newcomers for a moment drops a connection before its HELLO: the
  // joiner tries again, until its time is up.
  for (;;) {
    std::unique_ptr<Link> link = Link::connect(host, port, why);
    if (!link) return nullptr;
    const Welcomed w = welcome(*link, where, hello, out, why, deadline, answered, keep_alive);
    if (w == Welcomed::in) return link;
    if (w == Welcomed::refused) return nullptr;
    // A moment before the next attempt, the window kept alive.
    for (const uint64_t until = std::min(deadline, now_ms() + 100); now_ms() < until;) {
      if (keep_alive) keep_alive();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

// A single attempt: the link was made by the caller and cannot be made anew here, so again counts
// as failure. On success the link goes back to the caller, and otherwise it is destroyed with the
// parameter.
std::unique_ptr<Link> join(std::unique_ptr<Link> link, const std::string& where, const Hello& hello, Joined& out,
                           std::string& why, uint32_t wait_ms, const std::function<void()>& keep_alive) {
  bool answered = false;
  return welcome(*link, where, hello, out, why, now_ms() + wait_ms, answered, keep_alive) == Welcomed::in
             ? std::move(link)
             : nullptr;
}

}  // namespace rf::net
