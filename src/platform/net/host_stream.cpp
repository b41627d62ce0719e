// host_stream.cpp -- the host's stream: what it plays relayed to every seat, the owner's
// answers checked where they arrive and where the game takes them, ownership handed out where
// the game names it, and a seat that leaves mid-turn handed over at one announced position.
#include "host_stream.h"
#include <algorithm>
#include "join_command.h"
#include "backend.h"
#include "join_command.h"
#include "tape.h"

namespace rf::net {
namespace {

using tape::Unit;

const char* kind_name(Unit::Kind k) {
  switch (k) {
    case Unit::empty: return "run of empty deliveries";
    case Unit::plain: return "delivery";
    case Unit::ticks: return "clock read";
    case Unit::tod: return "time of day";
    case Unit::mark: return "turn's mark";
  }
  return "unit";
}

// One empty delivery: what the host plays an owner's run as, one at a time.
const Unit ONE_EMPTY{};

bool fits(const Unit& u, Unit::Kind wanted) {
  return u.kind == wanted || (wanted == Unit::plain && u.kind == Unit::empty);
}

// The most units the host holds for an owner, not yet played; a legitimate owner is never
// more than a few batches ahead.
constexpr size_t MAX_INBOX = 1 << 16;
// The most UNITS messages an owner may send: a sustained rate a second, and a burst (what a
// link that held them back a while delivers at once).
constexpr uint64_t UNITS_PER_S = 250, UNITS_BURST = 500;
// The empty deliveries an owner may report for each millisecond since its last answer
// came (a headless seat idling at its turn makes some 16,000), and the milliseconds it is
// allowed beyond what the host's clock says.
constexpr uint64_t EMPTIES_PER_MS = 250000, EMPTIES_SLACK_MS = 1000;

}  // namespace

HostStream::HostStream(std::unique_ptr<Link> link, Identity me, std::string code)
    : seats_(std::move(link), std::move(me), code), code_(std::move(code)) {}

void HostStream::start() {
  begin();
  backend().take_over_asked();  // only what is asked from here on counts
  news("");
}

std::string HostStream::who() const {
  const size_t n = seats_.seated();
  const std::string command = invite_.empty() ? join_commands(seats_.port(), code_).front() : invite_;
  return "join with " + command + " (" + TANK_N_MEANS + "), " + std::to_string(n) + (n == 1 ? " seat" : " seats") +
         " joined";
}

bool HostStream::wait_for(size_t n, uint32_t limit_ms) {
  const uint64_t end = now_ms() + limit_ms;
  while (seats_.seated() < n) {
    if (now_ms() >= end) return false;
    backend().stand_by();
    service(20);
  }
  return true;
}

void HostStream::close(const std::string& why) {
  flush();
  seats_.broadcast(Bye{why.substr(0, MAX_TEXT)});
  seats_.close(CLOSE_MS);
  const uint64_t sent = seats_.bytes_sent();
  note("host: " + why + ": " + std::to_string(sent) + " bytes sent to the seats over " + std::to_string(turns_) +
       " turns" + (turns_ ? ", " + std::to_string(sent / turns_) + " a turn" : std::string()) +
       "; the link waited at most " + std::to_string(longest_gap()) + " ms to be looked at");
}

bool HostStream::hear(uint32_t wait_ms) {
  HostSeats::Event e;
  if (!seats_.next(e, wait_ms, [this] { return snapshot(); })) return false;
  heard(e);
  return true;
}

Snapshot HostStream::snapshot() {
  flush();
  archived_ += archive_.take(true);
  return Snapshot{tape::header_bytes(tape::header()), archived_, pos_,
                  static_cast<uint8_t>(owner_seat_ ? owner_tank_ : 0), owner_seat_, owner_since_};
}

void HostStream::heard(const HostSeats::Event& e) {
  switch (e.kind) {
    case HostSeats::Event::joined:
      seats_.broadcast(seats_.table());
      news(turn_);
      return;
    case HostSeats::Event::left:
      if (e.seat == owner_seat_) owner_gone_ = true;
      seats_.broadcast(seats_.table());
      news(turn_);
      return;
    case HostSeats::Event::message: break;
  }
  if (const auto* u = std::get_if<Units>(&e.msg)) return heard_units(e.seat, *u);
  if (const auto* b = std::get_if<Bye>(&e.msg))
    return off_turn(e.seat, "it left" + (b->reason.empty() ? std::string() : " (" + b->reason + ")"));
  off_turn(e.seat, std::string("it sent a ") + name(e.msg) + ", which is the host's to send");
}

void HostStream::off_turn(uint8_t seat, const std::string& why) {
  seats_.drop(seat, why);
  if (seat == owner_seat_) owner_gone_ = true;
  seats_.broadcast(seats_.table());
  news(turn_);
}

void HostStream::heard_units(uint8_t seat, const Units& m) {
  if (seat != owner_seat_ || owner_gone_) return off_turn(seat, "it sent answers while it does not own the input");
  if (m.position != expected_)
    return off_turn(seat, "its answers came out of order (from " + std::to_string(m.position) + ", expected " +
                              std::to_string(expected_) + ")");
  // Spent on messages of answers: one token a message, UNITS_PER_S back a second.
  const uint64_t now = now_ms();
  tokens_ = std::min<uint64_t>(UNITS_BURST * 1000, tokens_ + (now - refilled_) * UNITS_PER_S);
  refilled_ = now;
  if (tokens_ < 1000)
    return off_turn(seat, "it sent more than " + std::to_string(UNITS_PER_S) + " messages of answers a second");
  tokens_ -= 1000;
  std::vector<Unit> units;
  std::string why;
  const size_t room = MAX_INBOX - std::min(MAX_INBOX, inbox_units_);
  if (!decode_units(m, units, why, room))
    return off_turn(seat, units.size() >= room ? "it sent more answers than the host holds for a seat (" +
                                                     std::to_string(MAX_INBOX) + " not yet played)"
                                               : "it sent " + why);
  uint64_t empties = empties_;
  bool answered = false;
  for (const Unit& u : units) {
    // A player leaving ends its own window, never the match; the turns' marks are the host's.
    if (u.has_quit()) return off_turn(seat, "it sent a quit request, which is the host's alone");
    if (u.kind == Unit::mark) return off_turn(seat, "it sent a turn's mark, which is the host's alone");
    if (u.kind == Unit::empty) {
      empties += u.count;
    } else {
      empties = 0;
      answered = true;
    }
  }
  // Empty deliveries take the owner's game time to make: no more than its clock allowed.
  const uint64_t could = (now - answered_ + EMPTIES_SLACK_MS) * EMPTIES_PER_MS;
  if (empties > could)
    return off_turn(seat, "it sent a run of " + std::to_string(empties) + " empty deliveries, more than its game makes in " +
                              std::to_string(now - answered_) + " ms");
  empties_ = empties;
  if (answered) answered_ = now;
  for (Unit& u : units) {
    // Runs that follow each other are one run to play.
    if (u.kind == Unit::empty && !inbox_.empty() && inbox_.back().kind == Unit::empty) {
      inbox_.back().count += u.count;
      continue;
    }
    inbox_.push_back(std::move(u));
    ++inbox_units_;
  }
  expected_ += m.count;
}

void HostStream::played(const Unit& u) {
  if (u.kind == Unit::mark) ++turns_;
  archive_.add(unstamped(u));
  out_.add(u, now_ms());
  pos_ += places(u);
}

void HostStream::flush() {
  // While a joiner owns the input the host relays its answers to the others.
  if (!out_.empty()) seats_.broadcast(out_.take(), owner_seat_);
}

void HostStream::recorded(const Unit& u) {
  played(u);
  service_now_and_then();
}

const Unit* HostStream::next(Unit::Kind wanted) {
  for (;;) {
    if (!inbox_.empty()) {
      const Unit& u = inbox_.front();
      // A run of empty deliveries is played one at a time, so that the game meets the end of
      // a run longer than it makes here, and the link is looked after all along.
      if (u.kind == Unit::empty && wanted == Unit::plain) return &ONE_EMPTY;
      if (fits(u, wanted)) return &u;
      off_turn(owner_seat_, std::string("its answers do not fit the game: a ") + kind_name(u.kind) +
                                " where the game makes a " + kind_name(wanted));
    }
    if (owner_gone_) {
      hand_over();
      return nullptr;
    }
    if (tape::ended()) return nullptr;  // this window was closed
    wait_a_little();
    take_over_if_asked();
  }
}

void HostStream::taken() {
  Unit& front = inbox_.front();
  if (front.kind == Unit::empty && front.count > 1) {
    --front.count;
    played(ONE_EMPTY);
  } else {
    const Unit u = std::move(front);
    inbox_.pop_front();
    --inbox_units_;
    played(u.kind == Unit::empty ? ONE_EMPTY : u);
  }
  played_one();
  take_over_if_asked();
}

// The host's player may take the tank over from a seat that stalls (or whose player walked
// away): the seat is let go, and the tank handed over as when it leaves, from the point
// played so far. Asked between two units only: a unit the run was given is played.
void HostStream::take_over_if_asked() {
  if (owner_gone_ || !backend().take_over_asked()) return;
  off_turn(owner_seat_, "the host's player took " + tank_name(owner_tank_) + " over");
  clear_inbox();
}

void HostStream::clear_inbox() {
  inbox_.clear();
  inbox_units_ = 0;
}

void HostStream::hand_over() {
  flush();
  seats_.broadcast(Handover{pos_, owner_tank_});
  note("host: " + tank_name(owner_tank_) + "'s player is gone: " + tank_name(owner_tank_) +
       " is played here from stream position " + std::to_string(pos_));
  owner_seat_ = 0;
  owner_gone_ = false;
  clear_inbox();
  take_the_input();
  news(tank_name(owner_tank_) + "'s player left: it is played here");
}

void HostStream::for_tank(uint8_t n) {
  flush();
  const uint8_t s = seats_.seat_of_tank(n);
  seats_.broadcast(Owner{pos_, n, s});
  owner_tank_ = n;
  owner_seat_ = s;
  owner_gone_ = false;
  clear_inbox();
  expected_ = owner_since_ = pos_;
  answered_ = refilled_ = now_ms();
  empties_ = 0;
  tokens_ = UNITS_BURST * 1000;
  if (!s) return news(tank_name(n) + " is played here");
  backend().take_over_asked();  // a request counts for the turn it was made in
  tape::follow(true);
  news("waiting for " + tank_name(n) + "'s player at seat " + std::to_string(s) + " (F9: play it here)");
}

void HostStream::for_host() {
  if (owner_seat_) {
    if (!inbox_.empty()) off_turn(owner_seat_, "it sent answers beyond its turn");
    clear_inbox();
    take_the_input();
  }
  flush();
  owner_seat_ = owner_tank_ = 0;
  owner_gone_ = false;
  news("");
}

}  // namespace rf::net
