// lockstep.cpp -- what both ends of a network match share: units batched into messages and
// checked on arrival, and the one loop that looks after the link from the run's delivery
// points and while it waits.
#include "lockstep.h"
#include <algorithm>
#include "backend.h"
#include "input.h"
#include "seats.h"
#include "tape.h"

namespace rf::net {
namespace {

constexpr uint64_t BATCH_MS = 15;            // the longest a unit waits to go out
constexpr size_t BATCH_BYTES = 32 * 1024;    // about what a message of units may grow to
constexpr size_t BATCH_UNITS = 4096;
constexpr uint64_t SERVICE_MS = 2;           // how often an owner's delivery points look in
constexpr uint32_t WAIT_MS = 5;              // one wait of a follower for the link
constexpr uint64_t WINDOW_MS = 50;           // how often a following run keeps the window alive

}  // namespace

using tape::Unit;

Unit unstamped(const Unit& u) {
  Unit c = u;
  c.stamp = 0;
  return c;
}

std::string tank_name(uint8_t n) { return "Tank " + std::to_string(n); }

void take_the_input() {
  tape::follow(false);
  input::release_buttons();
}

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

bool decode_units(const Units& m, std::vector<Unit>& out, std::string& why, size_t most) {
  tape::Header h;
  h.version = "net";
  tape::Reader r;
  if (!r.open(tape::header_bytes(h) + m.bytes)) return why = "a run of units that " + r.error(), false;
  uint64_t n = 0;
  out.clear();
  while (const Unit* u = r.peek()) {
    if (out.size() >= std::min(most, MAX_UNITS))
      return why = "a run of more than " + std::to_string(std::min(most, MAX_UNITS)) + " units", false;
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
  places_ += places(u);
  ++added_;
  size_ += 8 + 4 * u.events.size();
  if (u.kind == Unit::empty && !units_.empty() && units_.back().kind == Unit::empty) {
    units_.back().count += u.count;
    return;
  }
  units_.push_back(unstamped(u));
}

bool Batch::due(uint64_t now_ms) const {
  return !units_.empty() && (now_ms - since_ >= BATCH_MS || size_ >= BATCH_BYTES ||
                             added_ >= BATCH_UNITS || places_ >= (1u << 30));
}

Units Batch::take() {
  Units m = encode_units(position_, units_);
  restart(position_ + m.count);
  return m;
}

void Batch::restart(uint64_t position) {
  units_.clear();
  size_ = 0;
  added_ = 0;
  places_ = 0;
  position_ = position;
}

// ---- the loop

Lockstep::~Lockstep() {
  if (tape::stream() == this) tape::attach(nullptr);
}

void Lockstep::begin() {
  started_ = true;
  tape::attach(this);
}

void Lockstep::service(uint32_t wait_ms) {
  const uint64_t now = now_ms();
  if (started_ && serviced_) longest_gap_ = std::max(longest_gap_, now - serviced_);
  serviced_ = now;
  while (hear(wait_ms)) wait_ms = 0;
}

void Lockstep::service_now_and_then() {
  const uint64_t now = now_ms();
  if (out_.due(now)) flush();
  if (now - serviced_ >= SERVICE_MS) service(0);
}

void Lockstep::played_one() {
  service_now_and_then();
  if (const uint64_t now = now_ms(); now - stood_by_ >= WINDOW_MS) {
    stood_by_ = now;
    backend().stand_by();
  }
}

void Lockstep::wait_a_little() {
  service_now_and_then();
  flush();
  stood_by_ = now_ms();
  backend().stand_by();
  service(WAIT_MS);
}

void Lockstep::news(const std::string& turn) {
  if (started_ && !turn.empty() && turn != turn_) note(turn);
  turn_ = turn;
  if (started_) backend().caption(turn.empty() ? who() : who() + " - " + turn);
}

}  // namespace rf::net
