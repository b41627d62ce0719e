// host_stream.h -- the host's end of a network match: its own answers and the owner's played
// and relayed to every seat, ownership handed out where the game names it, and an owner that
// leaves mid-turn handed over at one announced position.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include "link.h"
#include "lockstep.h"
#include "seats.h"

namespace rf::net {

class HostStream final : public Lockstep {
public:
  HostStream(std::unique_ptr<Link> link, Identity me, std::string code);
  // The run's tape has started (recording): the host's stream is the run's from here.
  void start();
  // Waits (real time, the window kept alive) until n seats have joined; false when limit_ms
  // passed first.
  bool wait_for(size_t n, uint32_t limit_ms);
  // Every seat is told the match is over for it, and heard out briefly.
  void close(const std::string& why);
  HostSeats& seats() { return seats_; }
  // The command that joins through the lobby's room, for the title in place of the LAN's.
  void invite(std::string command) { invite_ = std::move(command); }

  void recorded(const tape::Unit& u) override;
  const tape::Unit* next(tape::Unit::Kind wanted) override;
  void taken() override;
  void for_tank(uint8_t n) override;
  void for_host() override;

private:
  bool hear(uint32_t wait_ms) override;
  void flush() override;
  std::string who() const override;
  void heard(const HostSeats::Event& e);
  void heard_units(uint8_t seat, const Units& m);
  void off_turn(uint8_t seat, const std::string& why);
  void played(const tape::Unit& u);
  void hand_over();
  void clear_inbox();
  void take_over_if_asked();
  Snapshot snapshot();

  HostSeats seats_;
  std::string code_, invite_;
  uint64_t pos_ = 0;
  tape::Writer archive_;  // the whole stream, for joiners arriving later
  std::string archived_;
  uint8_t owner_tank_ = 0, owner_seat_ = 0;
  std::deque<tape::Unit> inbox_;  // the owner's units not yet played
  size_t inbox_units_ = 0;
  uint64_t answered_ = 0;         // when the owner's last answer other than empty deliveries came
  uint64_t empties_ = 0;          // and the empty deliveries since
  uint64_t tokens_ = 0, refilled_ = 0;  // thousandths of the owner's UNITS messages to come
  uint64_t expected_ = 0;         // where the owner's next units must start
  uint64_t owner_since_ = 0;      // where the owner took the input
  uint64_t turns_ = 0;
  bool owner_gone_ = false;
};

}  // namespace rf::net
