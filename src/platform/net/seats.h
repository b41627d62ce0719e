// seats.h -- who sits at a network match: the host's table of joined seats with the
// handshake that lets a joiner in or turns it away, and a joiner's way in.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "link.h"
#include "message.h"
#include "throttle.h"

namespace rf::net {

// A connection that has not said HELLO by then is dropped.
constexpr uint32_t HELLO_MS = 1000;
// Connections the host takes besides its seats, for joiners on their way in; and how many of
// those one address may hold at once.
constexpr size_t SPARE_SLOTS = 32;
constexpr size_t PENDING_PER_ADDRESS = 2;

// What both ends of a match must share.
struct Identity {
  std::string version;
  uint64_t data_hash = 0;
};

// The stream so far, as a joiner arriving now receives it.
struct Snapshot {
  std::string header, body;  // the tape's header and units
  uint64_t position = 0;     // where the body ends
  uint8_t owner_tank = 0, owner_seat = 0;
  uint64_t owner_since = 0;  // where the owner's hold on the input began
};

// Milliseconds on a monotonic clock, for the network's own timing (never the game's).
uint64_t now_ms();

// One line on stderr about the network, prefixed with the program's name.
void note(const std::string& line);
void set_program_name(const char* name);
// Every note goes to `also` as well (a page shows them on its line); null: stderr alone.
void also_note(void (*also)(const std::string& line));

class HostSeats {
public:
  HostSeats(std::unique_ptr<Link> link, Identity me, std::string code);

  struct Event {
    enum Kind { joined, message, left } kind = message;
    uint8_t seat = 0;
    Message msg;      // message
    std::string why;  // left
  };
  // Services the link for up to wait_ms: greets newcomers (a seat that is let in gets the
  // snapshot at once) and hands on what the seated say; false when nothing came to hand on.
  bool next(Event& e, uint32_t wait_ms, const std::function<Snapshot()>& snapshot);
  void send(uint8_t seat, const Message& m);
  // To every seated joiner but `except`.
  void broadcast(const Message& m, uint8_t except = 0);
  // Ends the seat's connection, the reason on stderr; the seat is free again.
  void drop(uint8_t seat, const std::string& why);
  // Every seat is let go once what was sent to it has arrived (waiting up to wait_ms).
  void close(uint32_t wait_ms) {
    link_->close(wait_ms);
    seats_.clear();
  }

  // The tanks the host's own player keeps: no joiner may claim them.
  void keep(std::vector<uint8_t> tanks) { kept_ = std::move(tanks); }

  size_t seated() const { return seats_.size(); }
  // The joined seat that claimed the tank, 0 none.
  uint8_t seat_of_tank(uint8_t tank) const;
  Seats table() const;
  std::string who(uint8_t seat) const;  // "seat 2 (127.0.0.1:40000)"
  uint16_t port() const { return link_->port(); }
  uint64_t bytes_sent() const { return link_->bytes_sent(); }

private:
  struct Seat {
    uint32_t peer;
    std::vector<uint8_t> tanks;
    std::string address;
  };
  void greet(uint32_t peer, const Hello& h, const std::function<Snapshot()>& snapshot);
  void refuse(uint32_t peer, Refusal r, const std::string& text);
  // A newcomer that may not wait for its HELLO here: its address holds enough connections
  // that have said nothing yet, or guessed wrong too often of late.
  bool turned_away(uint32_t peer, uint64_t now);
  std::unique_ptr<Link> link_;
  Identity me_;
  std::string code_;
  std::map<uint32_t, uint64_t> greeting_;  // connected, no HELLO yet: peer and its deadline
  std::map<uint8_t, Seat> seats_;
  std::vector<uint8_t> kept_;
  Throttle guesses_;
  Quota refusals_;
};

// A joiner let in: its seat and tanks, the tape so far (header and units), and where the
// live stream takes up.
struct Joined {
  uint32_t host = 0;  // the host's peer on the link
  uint8_t seat = 0;
  std::vector<uint8_t> tanks;
  std::string tape;
  Live live;
};

// Connects to the host and says hello; waits at most wait_ms in all for the answer and the
// tape so far, calling keep_alive between steps. Null with why (the host's refusal, or what
// went wrong) when it is not let in.
std::unique_ptr<Link> join(const std::string& host, uint16_t port, const Hello& hello, Joined& out,
                           std::string& why, uint32_t wait_ms, const std::function<void()>& keep_alive = {});
// The same over a link made already (through the lobby); where names the host in why.
std::unique_ptr<Link> join(std::unique_ptr<Link> link, const std::string& where, const Hello& hello, Joined& out,
                           std::string& why, uint32_t wait_ms, const std::function<void()>& keep_alive = {});

// HOST[:PORT] as typed; false when the port is not a number 1..65535.
bool host_and_port(const std::string& typed, std::string& host, uint16_t& port);

}  // namespace rf::net
