// fuzz_message.cpp -- the seats' message decoder on arbitrary packets: it refuses a packet
// with a reason, or gives a message whose encoding is that very packet; the answers a UNITS
// message carries are refused with a reason or read back as they are encoded again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include "lockstep.h"
#include "message.h"

namespace {
// The units as they go out again: neighbouring runs of empty deliveries as one, as the
// tape's writer puts them, and no wall-clock stamps, which each machine gives its own.
std::vector<rf::tape::Unit> as_sent(const std::vector<rf::tape::Unit>& units) {
  std::vector<rf::tape::Unit> out;
  for (rf::tape::Unit u : units) {
    u.stamp = 0;
    if (u.kind == rf::tape::Unit::empty && !out.empty() && out.back().kind == rf::tape::Unit::empty)
      out.back().count += u.count;
    else
      out.push_back(u);
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  rf::net::Message m;
  std::string why;
  if (!rf::net::decode(bytes, m, why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  // A HELLO of another protocol is read no further than its number.
  if (const auto* h = std::get_if<rf::net::Hello>(&m); h && h->protocol != rf::net::PROTOCOL) return 0;
  if (rf::net::encode(m) != bytes) std::abort();
  if (const auto* u = std::get_if<rf::net::Units>(&m)) {
    std::vector<rf::tape::Unit> units, again;
    if (!rf::net::decode_units(*u, units, why)) {
      if (why.empty()) std::abort();
      return 0;
    }
    if (units.size() > rf::net::MAX_UNITS) std::abort();
    const rf::net::Units back = rf::net::encode_units(u->position, units);
    if (back.count != u->count || !rf::net::decode_units(back, again, why) || again != as_sent(units)) std::abort();
  }
  return 0;
}
