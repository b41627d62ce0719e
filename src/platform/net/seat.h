// seat.h -- a program's way into a network match: the seat options of its command line, and
// the host's or the joiner's stream set up around its run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "link.h"
#include "seats.h"

namespace rf::net {

// A host that cannot listen, a joiner that is refused or cannot reach the host.
constexpr int EXIT_NETWORK = 6;
// How long a host waits for the seats --wait-for asks for.
constexpr uint32_t WAIT_FOR_MS = 60000;

struct SeatArgs {
  enum Role { none, host, join } role = none;
  uint16_t port = DEFAULT_PORT;
  std::string address;  // join: the host's name or address
  std::string code;     // host: empty for a fresh one
  std::vector<uint8_t> tanks;  // join: the tanks claimed; host: the ones no joiner may claim
  bool no_tank = false;        // host: --tank 0, every tank may be claimed
  unsigned wait_for = 0;
  std::string lobby;        // HOST[:PORT] or a ws:// or wss:// address; join: address is the invite
  Route route = Route::any;
  bool route_given = false;
  std::string invite_file;  // host: where the invite code is written once the room is open
};

// Takes argv[i] (and the value after it) when it is --host, --join, --code, --tank,
// --wait-for, --lobby, --route or --invite-file; false for any other argument, or with why set for a bad value. The window's
// --host may go without its PORT (port_optional).
bool take_seat_option(int argc, const char* const* argv, int& i, SeatArgs& a, std::string& why,
                      bool port_optional);
// The lobby named by RIDGEFIRE_LOBBY, where the command line names none.
void lobby_from_environment(SeatArgs& a);
// The options go together (--tank and --wait-for with the right role, a code to join with);
// false with why.
bool seat_options_agree(const SeatArgs& a, std::string& why);

// Before the run: a host listens and prints the command that joins it; a joiner joins and
// writes the tape so far to joiner_tape. The exit code when it cannot, else -1.
int open_seat(const SeatArgs& a, const std::string& joiner_tape);
// The invite code of the host's room on the lobby once it is open; else empty.
const std::string& room_invite();
// The run's tape has started (the host's recording, the joiner's resuming the tape so far):
// the seat takes part from here, a host waiting first for --wait-for seats. The exit code
// when it cannot, else -1.
int start_seat();
// The run is over, with its exit code: the others are told, and heard out briefly.
void close_seat(int code);

}  // namespace rf::net
