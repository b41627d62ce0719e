// backend.cpp -- the one installed backend, and the services' calls of it: every call that can
// let input in passes the tape and is followed by the delivery of a quit request that came with it.
#include "backend.h"
#include <cstdio>
#include <cstdlib>
#include "graph.h"
#include "input.h"
#include "outside.h"
#include "stream.h"
#include "tape.h"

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
namespace {
// A tape records each call here, or answers it (a resumed tape without calling the backend).
bool to_backend(tape::Unit::Kind kind = tape::Unit::plain, bool input_poll = false) {
  return !tape::active() || tape::calls_backend(kind, input_poll);
}
void delivered() {
  if (tape::active()) tape::delivered();
  input::deliver_quit();
}
// A run following another machine keeps the pace of its own delays and frames.
bool paces() { return tape::mode() == tape::Mode::follow && backend().paced(); }
}  // namespace

void poll() {
  if (to_backend(tape::Unit::plain, true)) backend().poll();
  delivered();
}

void wait_input() {
  if (to_backend(tape::Unit::plain, true)) backend().wait_input();
  delivered();
}

// A follower that keeps its pace waits as the owner did, and its stream hears of it.
void delay(uint32_t ms) {
  if (to_backend() || paces()) backend().delay(ms);
  if (paces()) tape::stream()->kept_pace();
  delivered();
}

void retrace() {
  if (to_backend() || paces()) backend().retrace();
  if (paces()) tape::stream()->kept_pace();
  delivered();
}

uint64_t ticks_ms() {
  uint64_t t = to_backend(tape::Unit::ticks) ? backend().ticks_ms() : 0;
  if (tape::active()) t = tape::ticks(t);
  input::deliver_quit();
  return t;
}

void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) {
  if (to_backend(tape::Unit::tod)) backend().time_of_day(h, m, s, hs);
  if (tape::active()) tape::time_of_day(h, m, s, hs);
  input::deliver_quit();
}

// A tape sees every call, and plays its own clock values: the rounds run.
void skip_short_rounds(uint32_t left, uint32_t polls) {
  if (!tape::active()) backend().skip_short_rounds(left, polls);
}

// A tape holds the answers of its run, asked once when it was recorded.
bool has_mouse() { return tape::active() ? tape::has_mouse() : backend().has_mouse(); }
uint32_t seed() { return tape::active() ? tape::seed() : backend().seed(); }
}  // namespace outside

}  // namespace rf

// The raster leaves its mode through the backend: the window may close or stay.
void RESTORECRTMODE() { rf::backend().text_mode(); }
