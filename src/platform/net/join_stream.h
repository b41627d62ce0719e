// join_stream.h -- a joiner's end of a network match: the host's stream followed, this seat's
// own answers sent while one of its tanks has the input, and the host's link kept answering
// while the tape so far catches up.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>
#include "link.h"
#include "lockstep.h"
#include "seats.h"

namespace rf::net {

class JoinStream final : public Lockstep {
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
  bool hear(uint32_t wait_ms) override;
  void flush() override;
  std::string who() const override;
  void heard(const LinkEvent& e);
  void lose_host(const std::string& why);
  void seat_news(const Seats& now);
  void keep_link();
  void take_link();
  void caught_up();
  [[noreturn]] void parted(const std::string& what);

  std::unique_ptr<Link> link_;
  uint32_t host_ = 0;  // the host's peer on the link
  uint8_t seat_;
  std::vector<uint8_t> tanks_;
  uint64_t pos_, incoming_;  // played so far; where the host's next units must start
  std::deque<Item> inbox_;
  tape::Unit piece_;  // a piece of the run of empty deliveries in front
  bool owning_ = false, leaving_ = false;
  bool host_gone_ = false;
  Seats table_;  // who plays which tank, as the host last said
  // Until the run first asks the stream (while it catches up with the tape so far), the
  // link keeps answering by itself, so the host does not take it for gone.
  bool kept_ = false;
};

}  // namespace rf::net
