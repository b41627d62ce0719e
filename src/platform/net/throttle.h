// throttle.h -- what keeps guessers of the join code slow: a few wrong codes from an address,
// then that address refused for a time that doubles with each further wrong code; and the
// refusals' lines on stderr kept to a few a second.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace rf::net {

// Wrong codes an address may send before it is refused for a while.
constexpr unsigned FREE_GUESSES = 5;
// The first time refused, doubled with each wrong code after it, up to the longest.
constexpr uint64_t FIRST_BLOCK_MS = 1000;
constexpr uint64_t LONGEST_BLOCK_MS = 10 * 60 * 1000;
// Addresses remembered at once; the oldest is forgotten first.
constexpr size_t MAX_GUESSERS = 4096;

class Throttle {
public:
  // Whether the address may try a code now.
  bool open(const std::string& address, uint64_t now_ms) const;
  // A wrong code from the address: it may then have to wait.
  void wrong(const std::string& address, uint64_t now_ms);

private:
  struct Guesser {
    unsigned wrong = 0;
    uint64_t until = 0, seen = 0;
  };
  std::map<std::string, Guesser> guessers_;
};

// Lines that could come without end (refusals): a few at once, then one a second; the ones
// held back are counted on the next line said.
constexpr uint64_t LINES_AT_ONCE = 10;
class Quota {
public:
  // The line, or empty when it is held back.
  std::string say(const std::string& line, uint64_t now_ms);

private:
  uint64_t tokens_ = LINES_AT_ONCE * 1000, filled_ = 0;  // thousandths of a line
  uint64_t held_ = 0;
};

}  // namespace rf::net
