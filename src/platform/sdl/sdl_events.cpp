// sdl_events.cpp -- what the window system sends, taken in: a key-down paired with the text
// it typed, the platform's own keys, the pointer mapped to the screen, and the pump.
#include <algorithm>
#include <cstdio>
#include "crt.h"
#include "input.h"
#include "sdl_backend_state.h"
#include "sdl_view.h"
#include "tape.h"

namespace rf {

// Takes events from SDL's queue through pump() or wait_event() into handle(), which sends keys to
// key_down() and text_input(), pointer events to map_mouse(), and marks window changes in
// must_present. A printable key is held in waiting_key until its text, the next key-down or
// flush_stale_key() releases it, while text_claimed tells text_input() that loose text belongs to
// a key already dealt with. The signal handler just sets hung_up, and pump() turns that into a
// quit event.
volatile std::sig_atomic_t SdlBackend::Impl::hung_up = 0;
void SdlBackend::Impl::note_hangup(int) { hung_up = 1; }

void SdlBackend::Impl::emit(KeyWord k) {
  bool kept = input::key(k);
  if (tracing()) std::fprintf(stderr, "[sdl] key %u %u%s\n", k.ch, k.scan, kept ? "" : " dropped");
}

// The text is converted before the skip, so skip_first drops one converted character, not one
// UTF-8 byte. Scan code 0 marks characters with no key of their own.
void SdlBackend::Impl::emit_text(const std::string& text, bool skip_first) {
  std::vector<uint8_t> chars = text_to_dos(text);
  for (size_t i = skip_first ? 1 : 0; i < chars.size(); ++i) emit(KeyWord{chars[i], 0});
}

// The first character goes out through translate_key() and the rest as plain text: a text of two
// characters gives one translated word, then one with scan code 0. With null the key is coded from
// its symbol alone.
void SdlBackend::Impl::finish_waiting_key(const char* text) {
  if (!key_waiting) return;
  key_waiting = false;
  KeyPress k = waiting_key;
  if (text) k.text = text;
  if (auto w = translate_key(k)) emit(*w);
  if (text) emit_text(text, true);
}

void SdlBackend::Impl::toggle_fullscreen() {
  full.toggle(window);
  must_present = true;
  if (tracing())
    std::fprintf(stderr, "[sdl] fullscreen %s\n",
                 full.covering() ? "on, the window over its display" : full.on(window) ? "on" : "off");
}

void SdlBackend::Impl::show_title() {
  std::string title = fast ? "RIDGEFIRE - fast-forward x8" : "RIDGEFIRE";
  if (!news.empty()) title += " - " + news;
  SDL_SetWindowTitle(window, title.c_str());
}

void SdlBackend::Impl::toggle_fast_forward() {
  fast = !fast;
  show_title();
  if (tracing()) std::fprintf(stderr, "[sdl] fast-forward %s\n", fast ? "on" : "off");
}

namespace {
// A watched tape's keys: the game hears none of them.
void watch_key(SDL_Scancode sc, bool repeat) {
  using tape::WatchKey;
  // A held arrow keeps stepping; Space and Home act once per press.
  if (sc == SDL_SCANCODE_SPACE && !repeat) tape::watch_key(WatchKey::pause);
  if (sc == SDL_SCANCODE_RIGHT) tape::watch_key(WatchKey::next_turn);
  if (sc == SDL_SCANCODE_LEFT) tape::watch_key(WatchKey::previous_turn);
  if (sc == SDL_SCANCODE_UP) tape::watch_key(WatchKey::next_game);
  if (sc == SDL_SCANCODE_DOWN) tape::watch_key(WatchKey::previous_game);
  if (sc == SDL_SCANCODE_HOME && !repeat) tape::watch_key(WatchKey::start);
}
}  // namespace

void SdlBackend::Impl::key_down(const SDL_KeyboardEvent& e) {
  // An earlier key still waiting goes out first, so that words keep the order of typing.
  finish_waiting_key(nullptr);
  // Set before the early returns below, so text produced by a key the platform keeps for itself is
  // dropped too.
  text_claimed = true;
  SDL_Scancode sc = e.keysym.scancode;
  bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
  if (sc == SDL_SCANCODE_F11 || (enter && (e.keysym.mod & KMOD_ALT))) {
    if (!e.repeat) toggle_fullscreen();
    return;  // the platform's keys, never the game's
  }
  if (sc == SDL_SCANCODE_F12) {
    if (!e.repeat) toggle_fast_forward();
    return;
  }
  if (sc == SDL_SCANCODE_F9 && standing_by) {
    // A repeat cannot start the request, nor does it clear one already made.
    take_over = take_over || !e.repeat;
    return;
  }
  if (tape::mode() == tape::Mode::watch) return watch_key(sc, e.repeat);
  KeyPress k;
  k.scancode = sc;
  k.keycode = e.keysym.sym;
  k.mods = e.keysym.mod;
  k.numlock = numlock();
  if (key_wants_text(k)) {
    key_waiting = true;
    waiting_key = k;
    waiting_since = now_ns();
    return;
  }
  if (auto w = translate_key(k)) emit(*w);
}

void SdlBackend::Impl::text_input(const SDL_TextInputEvent& e) {
  if (key_waiting) {
    finish_waiting_key(e.text);
  } else if (!text_claimed) {
    emit_text(e.text, false);  // composed characters that no key-down announced
  }
  text_claimed = false;
}

// now must not be earlier than waiting_since: the difference is unsigned and would wrap, releasing
// the key at once.
void SdlBackend::Impl::flush_stale_key(uint64_t now) {
  if (key_waiting && now - waiting_since >= TEXT_WAIT_NS) finish_waiting_key(nullptr);
}

void SdlBackend::Impl::map_mouse(int wx, int wy) {
  int ww, wh, dw, dh, sx, sy;
  SDL_GetWindowSize(window, &ww, &wh);
  out->drawable_size(dw, dh);
  window_to_screen(wx, wy, ww, wh, dw, dh, sx, sy);
  input::mouse_move(sx, sy);
}

bool SdlBackend::Impl::handle(const SDL_Event& e) {
  if (pads.handle(e, now_ns() / 1'000'000)) return true;
  switch (e.type) {
    case SDL_QUIT:
      if (!quit_requested) {
        quit_requested = true;
        SDL_HideWindow(window);
        input::quit();
      }
      return true;
    case SDL_KEYDOWN: key_down(e.key); return true;
    case SDL_KEYUP: text_claimed = false; return true;
    case SDL_TEXTINPUT: text_input(e.text); return true;
    case SDL_MOUSEMOTION: map_mouse(e.motion.x, e.motion.y); return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
      if (b == 0) return true;
      // The position is updated before the button, so the press is reported where it happened.
      map_mouse(e.button.x, e.button.y);
      input::mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: must_present = true; break;
        default: break;
      }
      return false;
    case SDL_DISPLAYEVENT: must_present = true; return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: must_present = true; return false;
    default: return false;
  }
}

bool SdlBackend::Impl::pump() {
  if (hung_up) {
    // Cleared before the push, so a hang-up arriving after this is seen by the next pump.
    hung_up = 0;
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
  }
  if (const uint64_t now = now_ns(); now - pumped_ns >= PUMP_NS) {
    SDL_PumpEvents();
    pumped_ns = now;
  }
  SDL_Event e;
  bool input = false;
  // Taken before the loop: a quit request met during this pump stops the reading, but one from an
  // earlier pump does not, and the queue is then emptied.
  const bool quitting = quit_requested;
  while ((quitting || !quit_requested) &&
         SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    input |= handle(e);
  for (KeyWord k : pads.due(now_ns() / 1'000'000)) {  // a held pad button repeats
    emit(k);
    input = true;
  }
  text_claimed = false;  // a key's own text comes in the same pump
  return input;
}

bool SdlBackend::Impl::wait_event(int ms) {
  SDL_Event e;
  bool input = false;
  // At least 1 ms, since SDL would return at once for 0 and wait without limit for -1.
  const bool got = SDL_WaitEventTimeout(&e, std::max(ms, 1));
  pumped_ns = now_ns();
  if (!got) return false;
  const bool quitting = quit_requested;
  input = handle(e);
  if (quit_requested && !quitting) return true;  // the rest waits, as in a pump
  // pump() stands first so that an input already handled does not short-circuit it.
  return pump() || input;  // and whatever came with it
}

}  // namespace rf
