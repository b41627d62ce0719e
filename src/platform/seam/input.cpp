// input.cpp -- the input sink: the backends hand it every key, pointer move, button change
// and quit request, and it stores them where the services read them (and a tape hears them).
#include "input.h"
#include "mouse.h"
#include "session.h"
#include "stores.h"
#include "tape.h"

namespace rf::input {
namespace {
bool quit_pending = false;

// While a tape plays, the backend's keys and pointer are not the game's: the tape's are.
bool muted() { return tape::active() && !tape::admits(); }
}  // namespace

bool key(KeyWord k) {
  if (muted() || !stores::push_key(k)) return false;
  if (tape::active()) tape::heard({tape::Event::key, k.ch, k.scan});
  return true;
}

void clear_keys() {
  if (muted()) return;
  stores::clear_keys();
  if (tape::active()) tape::heard({tape::Event::clear});
}

void mouse_move(int x, int y) {
  if (muted()) return;
  const int was_x = mouse_x(), was_y = mouse_y();
  stores::move_pointer(x, y);
  if (tape::active() && (mouse_x() != was_x || mouse_y() != was_y))
    tape::heard({tape::Event::move, 0, 0, static_cast<uint16_t>(mouse_x()), static_cast<uint16_t>(mouse_y())});
}

void mouse_button(int button, bool down) {
  if (muted()) return;
  const unsigned was = mouse_buttons();
  stores::set_button(button, down);
  if (tape::active() && mouse_buttons() != was)
    tape::heard({tape::Event::button, static_cast<uint8_t>(button), static_cast<uint8_t>(down)});
}

void quit() {
  quit_pending = true;
  if (tape::active()) tape::heard({tape::Event::quit});
}

void apply(const tape::Event& e) {
  switch (e.kind) {
    case tape::Event::key: stores::push_key({e.a, e.b}); break;
    case tape::Event::clear: stores::clear_keys(); break;
    case tape::Event::move: stores::move_pointer(e.x, e.y); break;
    case tape::Event::button: stores::set_button(e.a, e.b != 0); break;
    case tape::Event::quit: quit_pending = true; break;
  }
}

void release_buttons() {
  mouse_button(1, false);
  mouse_button(2, false);
}

void deliver_quit() {
  if (!quit_pending) return;
  quit_pending = false;
  throw QuitRequest{};
}

void reset() { quit_pending = false; }

}  // namespace rf::input
