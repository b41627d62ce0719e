// message.h -- what the seats of a network match say to each other: one message a packet, a
// type byte and its fields, every length bounded; decode() refuses anything else.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rf::net {

constexpr uint16_t PROTOCOL = 1;              // the messages' own format; both ends must agree
constexpr size_t MAX_MESSAGE = 64 * 1024;     // one packet; the tape so far goes in chunks
constexpr size_t MAX_TEXT = 200;              // a version, a code, a reason
constexpr size_t MAX_HEADER = 256;            // the tape's header bytes
constexpr int TANKS = 10;                     // tanks a match can have, numbered 1..10
// The seats a host takes, spectators included, numbered 1..15 (the host is seat 0).
constexpr size_t MAX_SEATS = 15;

// Why a host turns a joiner away.
enum class Refusal : uint8_t {
  wrong_code = 1,
  other_protocol,
  other_version,
  other_data,
  tank_claimed,
  match_full,
  no_such_tank,
};

// Joiner to host: who it is and the tanks it wants to play (none: it watches).
struct Hello {
  uint16_t protocol = PROTOCOL;
  std::string version;  // the game's
  uint64_t data_hash = 0;
  std::string code;
  std::vector<uint8_t> tanks;
  friend bool operator==(const Hello&, const Hello&) = default;
};

// Host to joiner: its seat (1 and up; the host is seat 0), the tanks it plays, the tape's
// header; the tape so far follows in Chunk messages of `tape_bytes` in all, then Live.
struct Welcome {
  uint8_t seat = 0;
  std::vector<uint8_t> tanks;
  std::string header;
  uint64_t tape_bytes = 0;
  friend bool operator==(const Welcome&, const Welcome&) = default;
};

struct Chunk {
  std::string bytes;
  friend bool operator==(const Chunk&, const Chunk&) = default;
};

// The tape so far is complete: it ends at stream position `position`; from there the
// stream is live. `tank` is the tank whose player owns the input there (0: the host's), since
// stream position `since`.
struct Live {
  uint64_t position = 0;
  uint8_t tank = 0, seat = 0;
  uint64_t since = 0;
  friend bool operator==(const Live&, const Live&) = default;
};

struct Refuse {
  Refusal reason = Refusal::wrong_code;
  std::string text;
  friend bool operator==(const Refuse&, const Refuse&) = default;
};

// A run of answers in the tape's bytes: `count` units from stream position `position` on.
struct Units {
  uint64_t position = 0;
  uint32_t count = 0;
  std::string bytes;
  friend bool operator==(const Units&, const Units&) = default;
};

// At stream position `position` the game hands the input to tank `tank`, played by `seat`.
struct Owner {
  uint64_t position = 0;
  uint8_t tank = 0, seat = 0;
  friend bool operator==(const Owner&, const Owner&) = default;
};

// Tank `tank`'s player is gone: from stream position `position` on the host plays it.
struct Handover {
  uint64_t position = 0;
  uint8_t tank = 0;
  friend bool operator==(const Handover&, const Handover&) = default;
};

// Who plays which tank, for the window titles: seat[i] plays tank i + 1 (0: the host).
struct Seats {
  std::array<uint8_t, TANKS> seat{};
  friend bool operator==(const Seats&, const Seats&) = default;
};

struct Bye {
  std::string reason;
  friend bool operator==(const Bye&, const Bye&) = default;
};

using Message = std::variant<Hello, Welcome, Chunk, Live, Refuse, Units, Owner, Handover, Seats, Bye>;

// The message's name as the log says it: "HELLO", "UNITS", ...
const char* name(const Message& m);

std::string encode(const Message& m);
// False, with why saying what is wrong, for a message that is empty, too large, of no known
// type, cut short, longer than its fields, or with a field out of its range.
bool decode(std::string_view bytes, Message& out, std::string& why);

// The tanks are each 1..TANKS, and none twice.
bool valid_tanks(const std::vector<uint8_t>& tanks);

}  // namespace rf::net
