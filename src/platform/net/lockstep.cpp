// lockstep.cpp -- the streams of a network match: units batched into messages and checked on
// arrival, the host relaying what it plays, ownership changing hands at the points the game
// names, and a seat that leaves mid-turn handed over at one announced position.
#include "lockstep.h"
#include <algorithm>
#include "backend.h"
#include "join_command.h"
#include "input.h"
#include "tape.h"

namespace rf::net {
namespace {

constexpr uint64_t BATCH_MS = 15;            // the longest a unit waits to go out
constexpr size_t BATCH_BYTES = 32 * 1024;    // about what a message of units may grow to
constexpr size_t BATCH_UNITS = 4096;
constexpr uint64_t SERVICE_MS = 2;           // how often an owner's delivery points look in
constexpr uint32_t WAIT_MS = 5;              // one wait of a follower for the link
constexpr uint32_t CLOSE_MS = 1500;          // how long a closing seat waits to be heard
const char* const CATCHING_UP = "catching up with the match";

using tape::Unit;

// The network's units carry no wall-clock stamps: each machine stamps its own tape.
Unit unstamped(const Unit& u) {
  Unit c = u;
  c.stamp = 0;
  return c;
}

std::string tank_name(uint8_t n) { return "Tank " + std::to_string(n); }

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

// The input passes to this machine. Buttons the last owner left held are let go on the
// stream, as this machine's own answers, so every machine and tape lets them go at one point.
void take_the_input() {
  tape::follow(false);
  input::release_buttons();
}

bool fits(const Unit& u, Unit::Kind wanted) {
  return u.kind == wanted || (wanted == Unit::plain && u.kind == Unit::empty);
}

// Seat news for the window's title: who this machine is, and what the turn waits for.
void show(bool started, const std::string& who, const std::string& turn) {
  if (started) backend().caption(turn.empty() ? who : who + " - " + turn);
}

}  // namespace

uint64_t places(const Unit& u) { return u.kind == Unit::empty ? u.count : 1; }

Units encode_units(uint64_t position, const std::vector<Unit>& units) {
  tape::Writer w;
  uint64_t n = 0;
  for (const Unit& u : units) {
    w.add(unstamped(u));
    n += places(u);
  }
  return Units{position, static_cast<uint32_t>(n), w.take(true)};
}

bool decode_units(const Units& m, std::vector<Unit>& out, std::string& why) {
  tape::Header h;
  h.version = "net";
  tape::Reader r;
  if (!r.open(tape::header_bytes(h) + m.bytes)) return why = "a run of units that " + r.error(), false;
  uint64_t n = 0;
  out.clear();
  while (const Unit* u = r.peek()) {
    if (out.size() == MAX_UNITS) return why = "a run of more than " + std::to_string(MAX_UNITS) + " units", false;
    out.push_back(*u);
    n += places(*u);
    r.take();
    if (n > m.count) break;
  }
  if (n != m.count)
    return why = "a run of units that holds " + std::string(n > m.count ? "more" : "fewer") + " than the " +
                 std::to_string(m.count) + " it says", false;
  return true;
}

// ---- the batch

void Batch::add(const Unit& u, uint64_t now_ms) {
  if (units_.empty()) since_ = now_ms;
  units_.push_back(unstamped(u));
  size_ += 8 + 4 * u.events.size();
  places_ += places(u);
}

bool Batch::due(uint64_t now_ms) const {
  return !units_.empty() && (now_ms - since_ >= BATCH_MS || size_ >= BATCH_BYTES ||
                             units_.size() >= BATCH_UNITS || places_ >= (1u << 30));
}

Units Batch::take() {
  Units m = encode_units(position_, units_);
  restart(position_ + m.count);
  return m;
}

void Batch::restart(uint64_t position) {
  units_.clear();
  size_ = 0;
  places_ = 0;
  position_ = position;
}

// ---- the host

HostStream::HostStream(std::unique_ptr<Link> link, Identity me, std::string code)
    : seats_(std::move(link), std::move(me), code), code_(std::move(code)) {}

void HostStream::start() {
  started_ = true;
  tape::attach(this);
  news("");
}

HostStream::~HostStream() {
  if (tape::stream() == this) tape::attach(nullptr);
}

void HostStream::news(const std::string& turn) {
  if (started_ && !turn.empty() && turn != turn_) note(turn);
  turn_ = turn;
  const size_t n = seats_.seated();
  show(started_, "join with " + join_commands(seats_.port(), code_).front() + " (" + TANK_N_MEANS + "), " +
                     std::to_string(n) + (n == 1 ? " seat" : " seats") + " joined",
       turn);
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
       " turns" + (turns_ ? ", " + std::to_string(sent / turns_) + " a turn" : std::string()));
}

void HostStream::service(uint32_t wait_ms) {
  serviced_ = now_ms();
  HostSeats::Event e;
  while (seats_.next(e, wait_ms, [this] { return snapshot(); })) {
    wait_ms = 0;
    heard(e);
  }
}

void HostStream::service_now_and_then() {
  const uint64_t now = now_ms();
  if (out_.due(now)) flush();
  if (now - serviced_ >= SERVICE_MS) service(0);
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
  std::vector<Unit> units;
  std::string why;
  if (!decode_units(m, units, why)) return off_turn(seat, "it sent " + why);
  for (const Unit& u : units) {
    // A player leaving ends its own window, never the match; the turns' marks are the host's.
    if (u.has_quit()) return off_turn(seat, "it sent a quit request, which is the host's alone");
    if (u.kind == Unit::mark) return off_turn(seat, "it sent a turn's mark, which is the host's alone");
  }
  inbox_.insert(inbox_.end(), units.begin(), units.end());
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
      if (fits(u, wanted)) return &u;
      off_turn(owner_seat_, std::string("its answers do not fit the game: a ") + kind_name(u.kind) +
                                " where the game makes a " + kind_name(wanted));
    }
    if (owner_gone_) {
      hand_over();
      return nullptr;
    }
    if (tape::ended()) return nullptr;  // this window was closed
    flush();
    backend().stand_by();
    service(WAIT_MS);
  }
}

void HostStream::taken() {
  const Unit u = std::move(inbox_.front());
  inbox_.pop_front();
  played(u);
  service_now_and_then();
}

void HostStream::hand_over() {
  flush();
  seats_.broadcast(Handover{pos_, owner_tank_});
  note("host: " + tank_name(owner_tank_) + "'s player is gone: " + tank_name(owner_tank_) +
       " is played here from stream position " + std::to_string(pos_));
  owner_seat_ = 0;
  owner_gone_ = false;
  inbox_.clear();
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
  inbox_.clear();
  expected_ = owner_since_ = pos_;
  if (!s) return news(tank_name(n) + " is played here");
  tape::follow(true);
  news("waiting for " + tank_name(n) + "'s player at seat " + std::to_string(s));
}

void HostStream::for_host() {
  if (owner_seat_) {
    if (!inbox_.empty()) off_turn(owner_seat_, "it sent answers beyond its turn");
    inbox_.clear();
    take_the_input();
  }
  flush();
  owner_seat_ = owner_tank_ = 0;
  owner_gone_ = false;
  news("");
}

// ---- a joiner

JoinStream::JoinStream(std::unique_ptr<Link> link, const Joined& joined)
    : link_(std::move(link)),
      host_(joined.host),
      seat_(joined.seat),
      tanks_(joined.tanks),
      pos_(joined.live.position),
      incoming_(joined.live.position) {
  out_.restart(pos_);
  // A joiner arriving just as a tank's player took the input hears of it here: its game
  // hands over the input as the tape so far ends.
  if (joined.live.tank && joined.live.since == pos_)
    inbox_.emplace_back(Owner{pos_, joined.live.tank, joined.live.seat});
  keep_link();
}

void JoinStream::start() {
  started_ = true;
  tape::attach(this);
  tape::follow(true);
  news(CATCHING_UP);
}

JoinStream::~JoinStream() {
  take_link();
  if (tape::stream() == this) tape::attach(nullptr);
}

void JoinStream::keep_link() {
  keep_ = true;
  keeper_ = std::thread([this] {
    while (keep_) {
      LinkEvent e;
      if (!link_->next(e, 10)) continue;
      std::lock_guard<std::mutex> hold(kept_lock_);
      kept_.push_back(std::move(e));
    }
  });
}

// From here on the run's own calls look after the link.
void JoinStream::take_link() {
  if (!keep_) return;
  keep_ = false;
  keeper_.join();
  std::vector<LinkEvent> kept;
  {
    std::lock_guard<std::mutex> hold(kept_lock_);
    kept.swap(kept_);
  }
  for (const LinkEvent& e : kept) heard(e);
}

void JoinStream::news(const std::string& turn) {
  if (started_ && !turn.empty() && turn != turn_) note(turn);
  turn_ = turn;
  std::string who = "seat " + std::to_string(seat_) + ", ";
  if (tanks_.empty()) who += "watching";
  for (size_t i = 0; i < tanks_.size(); ++i) who += (i ? ", " : "playing ") + tank_name(tanks_[i]);
  show(started_, who, turn);
}

void JoinStream::caught_up() {
  if (turn_ == CATCHING_UP) news("");
}

void JoinStream::close(const std::string& why) {
  take_link();
  if (!host_gone_) {
    if (owning_ && !leaving_) flush();
    link_->send(host_, encode(Bye{why.substr(0, MAX_TEXT)}));
  }
  link_->close(CLOSE_MS);
}

void JoinStream::lose_host(const std::string& why) {
  if (host_gone_) return;
  host_gone_ = true;
  news("the match is over here: " + why);
  // The seat playing now stops as a closed window would; a follower stops when it has
  // played what came.
  if (owning_) input::quit();
}

void JoinStream::heard(const LinkEvent& e) {
  if (host_gone_) return;
  if (e.kind == LinkEvent::gone) return lose_host("the host " + e.why);
  if (e.kind != LinkEvent::message) return;
  Message m;
  std::string why;
  if (!decode(e.bytes, m, why)) return lose_host("the host sent " + why);
  if (const auto* u = std::get_if<Units>(&m)) {
    if (owning_) return lose_host("the host took over this seat's turn");
    if (u->position != incoming_) return lose_host("the host's answers came out of order");
    std::vector<Unit> units;
    if (!decode_units(*u, units, why)) return lose_host("the host sent " + why);
    for (Unit& unit : units) inbox_.emplace_back(std::move(unit));
    incoming_ += u->count;
  } else if (const auto* o = std::get_if<Owner>(&m)) {
    inbox_.emplace_back(*o);
  } else if (const auto* h = std::get_if<Handover>(&m)) {
    if (owning_) return lose_host("the host took over this seat's turn");
    inbox_.emplace_back(*h);
  } else if (const auto* t = std::get_if<Seats>(&m)) {
    seat_news(*t);
  } else if (const auto* b = std::get_if<Bye>(&m)) {
    lose_host("the host left" + (b->reason.empty() ? std::string() : " (" + b->reason + ")"));
  } else {
    lose_host(std::string("the host sent a ") + name(m) + " during the match");
  }
}

// Who plays which tank now, one line for each change (the host names each turn's owner itself).
void JoinStream::seat_news(const Seats& now) {
  for (uint8_t tank = 1; tank <= TANKS; ++tank) {
    const uint8_t was = table_.seat[tank - 1], is = now.seat[tank - 1];
    if (was == is || is == seat_) continue;
    note(is ? tank_name(tank) + " is played from seat " + std::to_string(is)
            : tank_name(tank) + "'s player has left: the host plays it");
  }
  table_ = now;
}

void JoinStream::service(uint32_t wait_ms) {
  take_link();
  serviced_ = now_ms();
  LinkEvent e;
  while (!host_gone_ && link_->next(e, wait_ms)) {
    wait_ms = 0;
    heard(e);
  }
}

void JoinStream::service_now_and_then() {
  const uint64_t now = now_ms();
  if (out_.due(now)) flush();
  if (now - serviced_ >= SERVICE_MS) service(0);
}

void JoinStream::flush() {
  take_link();
  if (!out_.empty() && !host_gone_) link_->send(host_, encode(out_.take()));
}

void JoinStream::parted(const std::string& what) {
  throw tape::TapeError("NETWORK: the game here parts from the host's at stream position " + std::to_string(pos_) +
                        ": " + what + "; it stops rather than play on wrongly (its tape: " + tape::path() + ")");
}

void JoinStream::recorded(const Unit& u) {
  if (leaving_ || host_gone_) return;
  Unit own = u;
  if (own.has_quit()) {
    // This window was closed: its player leaves, and the host plays the tank on.
    std::erase_if(own.events, [](const tape::Event& e) { return e.kind == tape::Event::quit; });
    if (own.kind == Unit::plain && own.events.empty()) own = Unit{};
    leaving_ = true;
  }
  out_.add(own, now_ms());
  pos_ += places(own);
  if (leaving_) return flush();
  service_now_and_then();
}

// A unit of another kind than the game wants is given all the same: the run parts there.
const Unit* JoinStream::next(Unit::Kind) {
  caught_up();
  for (;;) {
    if (!inbox_.empty()) {
      Item& item = inbox_.front();
      if (const Unit* u = std::get_if<Unit>(&item)) return u;
      if (const auto* h = std::get_if<Handover>(&item)) {
        if (h->position != pos_) parted("the host handed a tank over at another point");
        note(tank_name(h->tank) + "'s player is gone: the host plays " + tank_name(h->tank) + " from here");
        news(tank_name(h->tank) + "'s player left: it is played at the host");
        inbox_.pop_front();
        continue;
      }
      parted("the host's game gave " + tank_name(std::get<Owner>(item).tank) +
             " the input where this game does not");
    }
    if (host_gone_ || tape::ended()) return nullptr;
    service_now_and_then();
    backend().stand_by();
    service(WAIT_MS);
  }
}

void JoinStream::taken() {
  pos_ += places(std::get<Unit>(inbox_.front()));
  inbox_.pop_front();
  service_now_and_then();
}

void JoinStream::for_tank(uint8_t n) {
  // Turns in the tape so far were handed out before this seat came.
  if (tape::catching_up()) return;
  caught_up();
  for (;;) {
    if (!inbox_.empty()) {
      const auto* o = std::get_if<Owner>(&inbox_.front());
      if (!o || o->position != pos_ || o->tank != n)
        parted("this game gives " + tank_name(n) + " the input where the host's does not");
      const uint8_t seat = o->seat;
      inbox_.pop_front();
      if (seat != seat_)
        return news(seat ? "waiting for " + tank_name(n) + "'s player at seat " + std::to_string(seat)
                         : tank_name(n) + " is played at the host");
      owning_ = true;
      out_.restart(pos_);
      take_the_input();
      return news(tank_name(n) + " is played here");
    }
    if (host_gone_ || tape::ended()) return;  // the run ends at its next delivery
    backend().stand_by();
    service(WAIT_MS);
  }
}

void JoinStream::for_host() {
  if (tape::catching_up()) return;
  if (owning_) {
    flush();
    owning_ = false;
    incoming_ = pos_;  // the host relays this seat's answers to the others only
    tape::follow(true);
  }
  news("");
}

}  // namespace rf::net
