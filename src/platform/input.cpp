// input.cpp -- the input sink: the backends hand it every key, pointer move, button change
// and quit request, and it stores them where the services read them.
#include "input.h"
#include "session.h"
#include "stores.h"

namespace rf::input {
namespace {
bool quit_pending = false;
}

bool key(KeyWord k) { return stores::push_key(k); }
void clear_keys() { stores::clear_keys(); }
void mouse_move(int x, int y) { stores::move_pointer(x, y); }
void mouse_button(int button, bool down) { stores::set_button(button, down); }
void quit() { quit_pending = true; }

void deliver_quit() {
  if (!quit_pending) return;
  quit_pending = false;
  throw QuitRequest{};
}

void reset() { quit_pending = false; }

}  // namespace rf::input
