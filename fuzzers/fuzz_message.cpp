// fuzz_message.cpp -- the seats' message decoder on arbitrary packets: it refuses a packet
// with a reason, or gives a message whose encoding is that very packet.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include "message.h"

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
  return 0;
}
