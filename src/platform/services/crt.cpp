// crt.cpp -- the speaker, the delay, the Break switch and the typed line's entry, handed to
// the installed backend.
#include "crt.h"
#include "backend.h"
#include "outside.h"
#include "tape.h"

bool CHECKBREAK = true;

void DELAY(uint16_t ms) { rf::outside::delay(ms); }

// The speaker's divider cannot reach 18 Hz or less, so such a request leaves the tone alone.
void SOUND(uint16_t hz) {
  if (hz <= 18 || (rf::tape::active() && rf::tape::silences(hz))) return;
  rf::backend().sound(hz);
}

void NOSOUND() {
  if (rf::tape::active() && rf::tape::silences(0)) return;
  rf::backend().nosound();
}

rf::TextEntry::TextEntry() { rf::backend().text_entry(true); }
rf::TextEntry::~TextEntry() { rf::backend().text_entry(false); }
