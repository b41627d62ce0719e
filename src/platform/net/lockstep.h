// lockstep.h -- network play on the tape: the host's stream and a joiner's. The owner of the
// input records its answers; they go through the host to every seat, in the order the host
// played them, and every seat plays them, so every machine runs the same match.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>
#include "link.h"
#include "message.h"
#include "seats.h"
#include "stream.h"

namespace rf::net {

// How many places of the stream a unit takes: a run of empty deliveries one a delivery, any
// other unit one. Both ends count alike, so a position names one point of the match.
uint64_t places(const tape::Unit& u);

// A run of units as they go in one UNITS message, in the tape's bytes; and back, every unit
// checked, the count and the places agreeing with the message's own.
Units encode_units(uint64_t position, const std::vector<tape::Unit>& units);
bool decode_units(const Units& m, std::vector<tape::Unit>& out, std::string& why);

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
  size_t size_ = 0;  // about the bytes it will take
};

// The most units one UNITS message may hold (a repeat record spells out many in few bytes).
constexpr size_t MAX_UNITS = 1 << 16;

class HostStream final : public tape::Stream {
public:
  HostStream(std::unique_ptr<Link> link, Identity me, std::string code);
  ~HostStream() override;
  // The run's tape has started (recording): the host's stream is the run's from here.
  void start();
  // Waits (real time, the window kept alive) until n seats have joined; false when limit_ms
  // passed first.
  bool wait_for(size_t n, uint32_t limit_ms);
  // Every seat is told the match is over for it, and heard out briefly.
  void close(const std::string& why);
  HostSeats& seats() { return seats_; }
  // The room's invite code, for the title in place of the port and join code.
  void invite(std::string shown) { invite_ = std::move(shown); }

  void recorded(const tape::Unit& u) override;
  const tape::Unit* next(tape::Unit::Kind wanted) override;
  void taken() override;
  void for_tank(uint8_t n) override;
  void for_host() override;

private:
  void service(uint32_t wait_ms);
  void service_now_and_then();
  void heard(const HostSeats::Event& e);
  void heard_units(uint8_t seat, const Units& m);
  void off_turn(uint8_t seat, const std::string& why);
  void played(const tape::Unit& u);
  void flush();
  void hand_over();
  Snapshot snapshot();
  void news(const std::string& turn);

  HostSeats seats_;
  std::string code_;
  uint64_t pos_ = 0;
  tape::Writer archive_;  // the whole stream, for joiners arriving later
  std::string archived_;
  Batch out_;
  uint8_t owner_tank_ = 0, owner_seat_ = 0;
  std::deque<tape::Unit> inbox_;  // the owner's units not yet played
  uint64_t expected_ = 0;         // where the owner's next units must start
  uint64_t owner_since_ = 0;      // where the owner took the input
  uint64_t turns_ = 0;
  bool owner_gone_ = false;
  uint64_t serviced_ = 0;
  std::string turn_;
  bool started_ = false;
  std::string invite_;
};

class JoinStream final : public tape::Stream {
public:
  JoinStream(std::unique_ptr<Link> link, const Joined& joined);
  ~JoinStream() override;
  // The run's tape has started (resuming the tape so far): the stream is the run's from
  // here, and the run follows it once the tape so far is played.
  void start();
  // The host is told this seat leaves, and heard out briefly.
  void close(const std::string& why);

  void recorded(const tape::Unit& u) override;
  const tape::Unit* next(tape::Unit::Kind wanted) override;
  void taken() override;
  void for_tank(uint8_t n) override;
  void for_host() override;

private:
  using Item = std::variant<tape::Unit, Owner, Handover>;
  void service(uint32_t wait_ms);
  void service_now_and_then();
  void heard(const LinkEvent& e);
  void lose_host(const std::string& why);
  void seat_news(const Seats& now);
  void keep_link();
  void take_link();
  void flush();
  void news(const std::string& turn);
  void caught_up();
  [[noreturn]] void parted(const std::string& what);

  std::unique_ptr<Link> link_;
  uint32_t host_ = 0;  // the host's peer on the link
  uint8_t seat_;
  std::vector<uint8_t> tanks_;
  uint64_t pos_, incoming_;  // played so far; where the host's next units must start
  std::deque<Item> inbox_;
  Batch out_;
  bool owning_ = false, leaving_ = false;
  bool host_gone_ = false;
  Seats table_;  // who plays which tank, as the host last said
  uint64_t serviced_ = 0;
  std::string turn_;
  bool started_ = false;
  // Until the run first asks the stream (while it catches up with the tape so far), a
  // thread of its own keeps the link answering, so the host does not take it for gone.
  std::thread keeper_;
  std::atomic<bool> keep_{false};
  std::mutex kept_lock_;
  std::vector<LinkEvent> kept_;
};

}  // namespace rf::net
