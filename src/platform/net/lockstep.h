// lockstep.h -- network play on the tape, what both ends share: units batched into messages
// and checked on arrival, and the loop that looks after the link while the run plays. The
// owner of the input records its answers; they go through the host to every seat, in the
// order the host played them, and every seat plays them, so every machine runs the same match.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "message.h"
#include "stream.h"

namespace rf::net {

// How many places of the stream a unit takes: a run of empty deliveries one a delivery, any
// other unit one. Both ends count alike, so a position names one point of the match.
uint64_t places(const tape::Unit& u);

// The most units one UNITS message may hold (a repeat record spells out many in few bytes).
constexpr size_t MAX_UNITS = 1 << 16;

// A run of units as they go in one UNITS message, in the tape's bytes; and back, every unit
// checked, the count and the places agreeing with the message's own. Decoding stops (false)
// once out would hold more than `most` units: a repeat is never spelled out beyond that.
Units encode_units(uint64_t position, const std::vector<tape::Unit>& units);
bool decode_units(const Units& m, std::vector<tape::Unit>& out, std::string& why, size_t most = MAX_UNITS);

// The units waiting to go out in one message: sent once the first has waited a little, or
// when the message would grow large.
class Batch {
public:
  void add(const tape::Unit& u, uint64_t now_ms);
  bool due(uint64_t now_ms) const;
  bool empty() const { return units_.empty(); }
  // The message of what waits, which then starts afresh at the position after it.
  Units take();
  void restart(uint64_t position);

private:
  std::vector<tape::Unit> units_;
  uint64_t position_ = 0, since_ = 0, places_ = 0;
  size_t size_ = 0;   // about the bytes it will take
  size_t added_ = 0;  // units added, neighbouring runs of empty deliveries held as one
};

// What the host's stream and a joiner's have in common: the answers going out, the link
// looked after from the run's delivery points and while it waits, and the window's title.
class Lockstep : public tape::Stream {
public:
  ~Lockstep() override;
  void kept_pace() override { service_now_and_then(); }

protected:
  // The run's tape has started: the stream is the run's from here.
  void begin();
  // Everything the link brought is heard, waiting up to wait_ms for the first of it.
  void service(uint32_t wait_ms);
  // From a delivery point: the batch goes out when due, and the link is looked at now and then.
  void service_now_and_then();
  // A unit the run followed has been played: the link is looked after as from a delivery
  // point, and the window kept alive (the run calls no backend while it follows).
  void played_one();
  // Nothing to play yet: what waits goes out, and the link is waited on a little, the window
  // kept alive meanwhile.
  void wait_a_little();
  // What the turn waits for, on the window's title after who this machine is (and a line on
  // stderr when it changes).
  void news(const std::string& turn);

  // One thing the link brought is heard; false when nothing came in wait_ms.
  virtual bool hear(uint32_t wait_ms) = 0;
  virtual void flush() = 0;
  virtual std::string who() const = 0;

  // The longest the link went unlooked at while the run played, in ms.
  uint64_t longest_gap() const { return longest_gap_; }

  Batch out_;
  std::string turn_;
  bool started_ = false;

private:
  uint64_t serviced_ = 0, stood_by_ = 0, longest_gap_ = 0;
};

// How long a closing seat waits to be heard.
constexpr uint32_t CLOSE_MS = 1500;

// Helpers of both streams.
std::string tank_name(uint8_t n);
// The network's units carry no wall-clock stamps: each machine stamps its own tape.
tape::Unit unstamped(const tape::Unit& u);
// The input passes to this machine. Buttons the last owner left held are let go on the
// stream, as this machine's own answers, so every machine and tape lets them go at one point.
void take_the_input();

}  // namespace rf::net
