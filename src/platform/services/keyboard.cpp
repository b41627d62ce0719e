// keyboard.cpp -- the type-ahead ring of DOS keyboard words that the input sink fills and
// KEYPRESSED / READKEY drain, and the keypad's Num Lock state.
#include "crt.h"
#include "outside.h"
#include "stores.h"

namespace {
rf::KeyWord ring[rf::KEY_BUFFER_SIZE];
int head = 0;        // oldest entry
int count = 0;       // entries in the ring
int pending = -1;    // scan code of an extended key whose 0 READKEY has already returned
bool numlock_on = false;

bool key_waiting() { return pending >= 0 || count > 0; }
}  // namespace

namespace rf {
namespace stores {
bool push_key(KeyWord k) {
  if (count == KEY_BUFFER_SIZE) return false;  // a full buffer drops the key, as the BIOS does
  ring[(head + count) % KEY_BUFFER_SIZE] = k;
  ++count;
  return true;
}

void clear_keys() {
  head = count = 0;
  pending = -1;
}
}  // namespace stores

void reset_keyboard() {
  stores::clear_keys();
  numlock_on = false;
}

bool numlock() { return numlock_on; }
void set_numlock(bool on) { numlock_on = on; }
}  // namespace rf

bool KEYPRESSED() {
  rf::outside::poll();
  return key_waiting();
}

char READKEY() {
  for (;;) {
    rf::outside::poll();
    if (key_waiting()) break;
    rf::outside::wait_input();
  }
  if (pending >= 0) {
    char c = static_cast<char>(pending);
    pending = -1;
    return c;
  }
  rf::KeyWord k = ring[head];
  head = (head + 1) % rf::KEY_BUFFER_SIZE;
  --count;
  if (k.ch == 0) pending = k.scan;  // the second half comes from the same entry
  return static_cast<char>(k.ch);
}
