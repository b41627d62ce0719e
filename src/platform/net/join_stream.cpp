// join_stream.cpp -- a joiner's stream: the host's units, owners and handovers followed in
// the order they came, this seat's answers sent while it owns the input, and the link kept
// by itself until the run is there to keep it.
#include "join_stream.h"
#include <algorithm>
#include <utility>
#include "backend.h"
#include "input.h"
#include "tape.h"

namespace rf::net {
namespace {

using tape::Unit;

const char* const CATCHING_UP = "catching up with the match";
constexpr uint64_t RUN_PIECE = 4096;  // empty deliveries a follower plays between looks at the link

}  // namespace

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
  begin();
  tape::follow(true);
  news(CATCHING_UP);
}

JoinStream::~JoinStream() {
  take_link();
}

void JoinStream::keep_link() {
  kept_ = true;
  link_->keep_answering();
}

// From here on the run's own calls look after the link.
void JoinStream::take_link() {
  if (!std::exchange(kept_, false)) return;
  for (const LinkEvent& e : link_->take_back()) heard(e);
}

std::string JoinStream::who() const {
  std::string who = "seat " + std::to_string(seat_) + (link_->route().empty() ? "" : " (" + link_->route() + ")") + ", ";
  if (tanks_.empty()) who += "watching";
  for (size_t i = 0; i < tanks_.size(); ++i) who += (i ? ", " : "playing ") + tank_name(tanks_[i]);
  return who;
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

bool JoinStream::hear(uint32_t wait_ms) {
  take_link();
  LinkEvent e;
  if (host_gone_ || !link_->next(e, wait_ms)) return false;
  heard(e);
  return true;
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
      // A run of empty deliveries plays a piece at a time, the link and window looked after
      // between pieces (the host played the run, so it never outlasts the game's polls).
      if (const Unit* u = std::get_if<Unit>(&item)) {
        if (u->kind != Unit::empty || u->count <= RUN_PIECE) return u;
        piece_.count = RUN_PIECE;
        return &piece_;
      }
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
    wait_a_little();
  }
}

void JoinStream::taken() {
  Unit& u = std::get<Unit>(inbox_.front());
  if (u.kind == Unit::empty && u.count > RUN_PIECE) {
    u.count -= RUN_PIECE;
    pos_ += RUN_PIECE;
  } else {
    pos_ += places(u);
    inbox_.pop_front();
  }
  played_one();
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
      news(tank_name(n) + " is played here");
      // Its host went before this seat took the input: it stops as a seat playing then does.
      if (host_gone_) input::quit();
      return;
    }
    if (host_gone_ || tape::ended()) return;  // the run ends at its next delivery
    wait_a_little();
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
