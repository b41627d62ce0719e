// stream.cpp -- the run's live stream, if it has one, and the game's word of whose input
// counts: nothing without a stream.
#include "stream.h"
#include "session.h"

namespace rf::tape {
namespace {
Stream* current = nullptr;
}
void attach(Stream* s) { current = s; }
Stream* stream() { return current; }
}  // namespace rf::tape

namespace rf {
void input_for_tank(uint8_t n) {
  if (tape::Stream* s = tape::stream()) s->for_tank(n);
}
void input_for_host() {
  if (tape::Stream* s = tape::stream()) s->for_host();
}
}  // namespace rf
