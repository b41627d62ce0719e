// bounded.h -- fixed arrays indexed as the game indexes them (PLAYER[1..10], WEAPON[0..30]),
// with the bounds checked in debug and sanitizer builds.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include "session.h"

namespace rf {

[[noreturn]] inline void index_fault(long i, long lo, long hi) {
  std::fprintf(stderr, "index %ld outside %ld..%ld\n", i, lo, hi);
  tape_crash_note();
  std::abort();
}

template <class T, long LO, long HI>
struct Bounded {
  static_assert(HI >= LO);
  T v[HI - LO + 1]{};
  constexpr T& operator[](long i) { check(i); return v[i - LO]; }
  constexpr const T& operator[](long i) const { check(i); return v[i - LO]; }
  static constexpr long low() { return LO; }
  static constexpr long high() { return HI; }
  static constexpr void check([[maybe_unused]] long i) {
#ifdef RF_CHECKED
    if (i < LO || i > HI) index_fault(i, LO, HI);
#endif
  }
  T* begin() { return v; }
  T* end() { return v + (HI - LO + 1); }
  const T* begin() const { return v; }
  const T* end() const { return v + (HI - LO + 1); }
  friend bool operator==(const Bounded&, const Bounded&) = default;
};

}  // namespace rf
