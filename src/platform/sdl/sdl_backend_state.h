// sdl_backend_state.h -- the SDL backend's state, shared by the files of its jobs: the window
// opened and closed (sdl_open.cpp), the events taken in (sdl_events.cpp), the presents
// (sdl_present.cpp), and the service routine with the clocks (sdl_backend.cpp).
#pragma once
#include <SDL.h>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "graph.h"
#include "key_word.h"
#include "sdl_backend.h"
#include "sdl_fullscreen.h"
#include "sdl_keys.h"
#include "sdl_output.h"
#include "sdl_pad.h"
#include "sdl_speaker.h"

namespace rf {

constexpr uint64_t MS = 1'000'000;            // nanoseconds
constexpr uint64_t FRAME_NS = 1'000'000'000 / 60;
constexpr uint64_t TEXT_WAIT_NS = 40 * MS;    // how long a key-down waits for its text

struct SdlBackend::Impl {
  SDL_Window* window = nullptr;
  std::unique_ptr<WindowOutput> out;
  PathChoice path{PresentPath::automatic, ""};
  SDL_AudioDeviceID audio = 0;
  SpeakerSynth synth;
  FullScreen full;
  struct sigaction before_hangup {};
  bool hangup_taken = false;
  uint64_t count_freq = 1, count_start = 0;

  // Presenting.
  uint64_t presented_version = 0;
  uint64_t last_present_ns = 0;
  bool ever_presented = false;
  bool must_present = true;  // exposed, resized, or never shown
  uint64_t present_cost_ns = 2 * MS;  // a running average of what a present takes
  bool drawn_pointer = false;
  int drawn_px = -1, drawn_py = -1;

  // Polling.
  uint64_t last_poll_ns = 0;
  bool last_poll_empty = false;
  uint64_t idle_since = 0;      // start of the present run of empty polls
  uint64_t polled_version = 0;  // the screen's version at the last poll
  bool quit_requested = false;  // what came after it in the same pump waits in SDL's queue

  // Keyboard: a printable key-down waits for the text input it produces; a text input
  // right after a key-down that was coded by itself (in the same pump) belongs to that key
  // and is dropped. Text that an input method sends on its own is typed.
  bool key_waiting = false;
  KeyPress waiting_key;
  uint64_t waiting_since = 0;
  bool text_claimed = false;
  SdlPads pads;

  uint64_t now_ns() const {
    uint64_t c = SDL_GetPerformanceCounter() - count_start;
    return c / count_freq * 1'000'000'000ull + (c % count_freq) * 1'000'000'000ull / count_freq;
  }

  // RIDGEFIRE_TRACE set: what the window does, on stderr.
  static bool tracing();
  static void audio_callback(void* user, Uint8* stream, int len);

  // The terminal that started the game has closed. SDL turns SIGINT and SIGTERM into a quit
  // request; a hang-up is taken the same way, at the next pump.
  static volatile std::sig_atomic_t hung_up;
  static void note_hangup(int);

  // ---- keyboard (sdl_events.cpp)
  void emit(KeyWord k);
  void emit_text(const std::string& text, bool skip_first);
  void finish_waiting_key(const char* text);
  void toggle_fullscreen();

  // Fast-forward, for watching computers play: every DELAY is eight times shorter. The
  // game's screen is untouched; only the window's title says so.
  bool fast = false;
  static constexpr uint32_t FAST_FACTOR = 8;

  std::string news;  // of a network match
  // F9 while the run stands by for another machine's answers: this machine's player asks to
  // play the tank whose player the match waits for.
  bool standing_by = false, take_over = false;

  void show_title();
  void toggle_fast_forward();
  void key_down(const SDL_KeyboardEvent& e);
  void text_input(const SDL_TextInputEvent& e);
  // A key-down whose text never came (text input off) is coded from its key symbol.
  void flush_stale_key(uint64_t now);

  // ---- mouse
  void map_mouse(int wx, int wy);

  // ---- events; true when the event was input of some kind
  bool handle(const SDL_Event& e);

  // One pump of the window system, then every event it queued, up to a quit request: what
  // came before it is delivered with it, what came after is left for later pumps. The window
  // system is asked at most every PUMP_NS (each asking is several calls into it, and a wait
  // for events has just asked when it ends); SDL's own queue is read every time.
  static constexpr uint64_t PUMP_NS = MS / 2;
  uint64_t pumped_ns = 0;
  bool pump();

  // Waits up to ms for an event and takes in all that came.
  bool wait_event(int ms);

  // ---- presenting (sdl_present.cpp)
  bool pointer_changed() const;

  // The screen as last presented, and what the window shows: the same with the pointer
  // laid over it. Loops that draw something and take it away again before every retrace
  // (the text cursor) leave the same picture at each one: it is not presented again, so such
  // a wait costs next to nothing.
  std::vector<uint8_t> presented_frame = std::vector<uint8_t>(SCREEN_W * SCREEN_H);
  std::vector<uint8_t> shown = std::vector<uint8_t>(SCREEN_W * SCREEN_H);
  ScreenBox drawn;                // drawn on since the last present
  std::vector<ScreenBox> changed;  // where the screen differs from presented_frame
  uint64_t presents = 0;
  uint64_t last_written = 0;  // pixels the last present wrote
  uint64_t last_retrace_ns = 0;

  // Looks again, when something was drawn, only where it was drawn.
  bool frame_changed();

  bool dirty() { return must_present || pointer_changed() || frame_changed(); }

  static void copy_box(const uint8_t* from, uint8_t* to, const ScreenBox& b);

  // whole: every pixel again, borders too (the window was exposed or changed, or asked for).
  void do_present(bool whole = false);

  bool present_due(uint64_t now) const { return !ever_presented || now - last_present_ns >= FRAME_NS; }

  // deadline: the end of a running DELAY. A present that would run past it waits for the
  // next service, unless the screen has gone unshown for two frames already.
  bool maybe_present(uint64_t now, uint64_t deadline = 0);

  // ---- the service routine and the waits (sdl_backend.cpp)

  // The service routine: events in, the screen out when due; with may_idle, a poll that
  // finds nothing right after another that found nothing waits for events a millisecond
  // (8 ms once nothing has happened for 100 ms, 15 ms after a second, 50 ms after three), so
  // loops that spin on a poll stay cheap; a wait for a key wakes 20 times a second.
  void service(bool may_idle, uint64_t deadline = 0);

  // Services until the monotonic deadline: waits for events in slices of at most 10 ms,
  // sleeps to the last millisecond and yields through it. Not precise (a frame's wait): one
  // sleep to the deadline, then a service. The events that come meanwhile wait for it,
  // which the program, back only after the frame, cannot tell; a wait for events would wake
  // for each, and ask the window system more than the frame's own work costs.
  void sleep_until(uint64_t deadline, bool precise = true);
};

}  // namespace rf
