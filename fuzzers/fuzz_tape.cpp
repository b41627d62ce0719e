// fuzz_tape.cpp -- the tape reader on arbitrary bytes: it refuses the tape with a reason, or
// gives units whose every value the game can take, and that the writer packs into a tape the
// reader gives back unit for unit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "tape_format.h"

namespace {

using rf::tape::Event;
using rf::tape::Unit;

constexpr size_t MAX_UNITS = 100000;  // read of a tape whose repeats spell out to millions

bool takeable(const Unit& u) {
  if (u.kind == Unit::empty) return u.count >= 1 && u.events.empty();
  if (u.kind == Unit::plain && u.events.empty()) return false;
  if (u.kind == Unit::tod && u.value >= rf::tape::DAY) return false;
  for (const Event& e : u.events) {
    if (e.kind == Event::move && (e.x >= 640 || e.y >= 480)) return false;
    if (e.kind == Event::button && ((e.a != 1 && e.a != 2) || e.b > 1)) return false;
  }
  return true;
}

std::vector<Unit> read_units(rf::tape::Reader& r, bool& whole) {
  std::vector<Unit> out;
  for (size_t n = 0; n < MAX_UNITS && r.peek(); ++n) {
    Unit u = *r.peek();
    r.take();
    // Runs of empty deliveries side by side are one run to the writer.
    if (u.kind == Unit::empty && !out.empty() && out.back().kind == Unit::empty)
      out.back().count += u.count;
    else
      out.push_back(u);
  }
  whole = !r.peek();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rf::tape::Reader r;
  if (!r.open(std::string(reinterpret_cast<const char*>(data), size))) {
    if (r.error().empty()) std::abort();
    return 0;
  }
  bool whole = false;
  const std::vector<Unit> units = read_units(r, whole);
  uint64_t deliveries = 0;
  for (const Unit& u : units) {
    if (!takeable(u)) std::abort();
    deliveries += u.kind == Unit::empty ? u.count : u.kind != Unit::mark;
  }
  if (whole && deliveries != r.deliveries()) std::abort();

  std::string again = rf::tape::header_bytes(r.header());
  rf::tape::Writer w;
  for (const Unit& u : units) w.add(u);
  again += w.take(true);
  rf::tape::Reader back;
  if (!back.open(again) || !(back.header() == r.header())) std::abort();
  bool back_whole = false;
  if (read_units(back, back_whole) != units || !back_whole || back.deliveries() != deliveries)
    std::abort();
  return 0;
}
