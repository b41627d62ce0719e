// random.cpp -- the game's one random source: pcg32 (XSH-RR output of a 64-bit LCG,
// O'Neill 2014, seeded as pcg32_srandom), so one seed gives one game on every build.
#include "dos.h"
#include "outside.h"
#include "tape.h"

namespace {
constexpr uint64_t MULT = 6364136223846793005ull;
constexpr uint64_t INC = 1442695040888963407ull;  // odd: the stream every build uses
constexpr uint32_t DEFAULT_SEED = 0x52494447u;    // the seed before any seeding

constexpr uint64_t step(uint64_t s) { return s * MULT + INC; }
// The state seed_random(seed) leaves: one step from 0, the seed added, one more step.
constexpr uint64_t seeded(uint32_t seed) { return step(step(0) + seed); }

uint64_t state = seeded(DEFAULT_SEED);

uint32_t next32() {
  uint64_t old = state;
  state = step(old);
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  uint32_t rot = static_cast<uint32_t>(old >> 59);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

}  // namespace

namespace rf {
void seed_random(uint32_t seed) { state = seeded(seed); }
void reset_random() { state = seeded(DEFAULT_SEED); }
uint64_t random_state() { return state; }
}  // namespace rf

// Multiply-and-shift with rejection of the short last stripe, so every value 0..n - 1 is
// exactly equally likely.
uint16_t RANDOM(uint16_t n) {
  if (n == 0) return 0;
  uint32_t threshold = static_cast<uint32_t>(-static_cast<uint32_t>(n)) % n;  // 2^32 mod n
  for (;;) {
    uint64_t m = static_cast<uint64_t>(next32()) * n;
    if (static_cast<uint32_t>(m) >= threshold) return static_cast<uint16_t>(m >> 32);
  }
}

// The seed is the platform's one answer for this run: the machine's clock in the window, the
// script's seed (or the virtual clock) headless, the recorded seed on a tape.
void RANDOMIZE() { rf::seed_random(rf::outside::seed()); }
