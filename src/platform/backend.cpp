// backend.cpp -- the one installed backend, and the services' calls of it: every call that can
// let input in is followed by the delivery of a quit request that came with it.
#include "backend.h"
#include <cstdio>
#include <cstdlib>
#include "input.h"
#include "outside.h"

namespace rf {
namespace {
Backend* current = nullptr;
}

void set_backend(Backend* b) { current = b; }

Backend& backend() {
  if (!current) {
    std::fprintf(stderr, "no platform backend installed\n");
    std::abort();
  }
  return *current;
}

void retrace() { outside::retrace(); }

namespace outside {
void poll() {
  backend().poll();
  input::deliver_quit();
}

void wait_input() {
  backend().wait_input();
  input::deliver_quit();
}

void delay(uint32_t ms) {
  backend().delay(ms);
  input::deliver_quit();
}

void retrace() {
  backend().retrace();
  input::deliver_quit();
}

uint64_t ticks_ms() {
  const uint64_t t = backend().ticks_ms();
  input::deliver_quit();
  return t;
}

void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) {
  backend().time_of_day(h, m, s, hs);
  input::deliver_quit();
}

bool has_mouse() { return backend().has_mouse(); }
uint32_t seed() { return backend().seed(); }
}  // namespace outside

}  // namespace rf
