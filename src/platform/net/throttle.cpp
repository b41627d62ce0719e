// throttle.cpp -- wrong join codes counted per address, and refusals' lines kept few.
#include "throttle.h"
#include <algorithm>

namespace rf::net {

bool Throttle::open(const std::string& address, uint64_t now_ms) const {
  auto it = guessers_.find(address);
  return it == guessers_.end() || now_ms >= it->second.until;
}

void Throttle::wrong(const std::string& address, uint64_t now_ms) {
  // Only a new address needs room; a known one pushes nobody out.
  if (!guessers_.count(address) && guessers_.size() >= MAX_GUESSERS) {
    auto oldest = std::min_element(guessers_.begin(), guessers_.end(),
                                   [](const auto& a, const auto& b) { return a.second.seen < b.second.seen; });
    guessers_.erase(oldest);
  }
  Guesser& g = guessers_[address];
  g.seen = now_ms;
  if (++g.wrong < FREE_GUESSES) return;
  // The fifth wrong code blocks for 1 s, the sixth for 2 s, the fifteenth and later for the full
  // 10 minutes; the shift stops at 30 so that the product stays within 64 bits.
  const unsigned doublings = std::min(g.wrong - FREE_GUESSES, 30u);
  g.until = now_ms + std::min(LONGEST_BLOCK_MS, FIRST_BLOCK_MS << doublings);
}

std::string Quota::say(const std::string& line, uint64_t now_ms) {
  // Each millisecond passed earns one thousandth of a line, up to ten lines saved; before the
  // first call there is no earlier time to count from.
  if (filled_) tokens_ = std::min(LINES_AT_ONCE * 1000, tokens_ + (now_ms - filled_));
  filled_ = now_ms;
  if (tokens_ < 1000) {
    ++held_;
    return {};
  }
  tokens_ -= 1000;
  std::string out = line;
  if (held_) out += " (and " + std::to_string(held_) + " more refused since the last such line)";
  held_ = 0;
  return out;
}

}  // namespace rf::net
