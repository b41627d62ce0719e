// sdl_backend.cpp -- the SDL2 backend: the window and its presents, the event pump that
// every service runs, the monotonic delay, and the audio device that plays the speaker.
#include "sdl_backend.h"
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>
#include "crt.h"
#include "graph.h"
#include "input.h"
#include "mouse.h"
#include "sdl_changes.h"
#include "sdl_drivers.h"
#include "sdl_fullscreen.h"
#include "sdl_keys.h"
#include "sdl_output.h"
#include "sdl_speaker.h"
#include "sdl_view.h"
#include "tape.h"

namespace rf {
namespace {
constexpr uint64_t MS = 1'000'000;            // nanoseconds
constexpr uint64_t FRAME_NS = 1'000'000'000 / 60;
constexpr uint64_t TEXT_WAIT_NS = 40 * MS;    // how long a key-down waits for its text
const auto loaded_at = std::chrono::steady_clock::now();  // close enough to the start

bool tracing() {
  static const bool on = [] {
    const char* v = std::getenv("RIDGEFIRE_TRACE");
    return v && *v && *v != '0';
  }();
  return on;
}

// The terminal that started the game has closed. SDL turns SIGINT and SIGTERM into a quit
// request; a hang-up is taken the same way, at the next pump.
volatile std::sig_atomic_t hung_up = 0;
void note_hangup(int) { hung_up = 1; }

// SDL's reason for a failure, on one line.
std::string sdl_error() {
  std::string e = SDL_GetError();
  std::replace(e.begin(), e.end(), '\n', ' ');
  return e;
}

const char* const WITHOUT_A_WINDOW = "; ridgefire-script plays the game without one";
}  // namespace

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

  uint64_t now_ns() const {
    uint64_t c = SDL_GetPerformanceCounter() - count_start;
    return c / count_freq * 1'000'000'000ull + (c % count_freq) * 1'000'000'000ull / count_freq;
  }

  static void audio_callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<Impl*>(user);
    self->synth.render(reinterpret_cast<int16_t*>(stream), len / 2, self->now_ns());
  }

  // ---- keyboard
  void emit(KeyWord k) {
    bool kept = input::key(k);
    if (tracing()) std::fprintf(stderr, "[sdl] key %u %u%s\n", k.ch, k.scan, kept ? "" : " dropped");
  }

  void emit_text(const std::string& text, bool skip_first) {
    std::vector<uint8_t> chars = text_to_dos(text);
    for (size_t i = skip_first ? 1 : 0; i < chars.size(); ++i) emit(KeyWord{chars[i], 0});
  }

  void finish_waiting_key(const char* text) {
    if (!key_waiting) return;
    key_waiting = false;
    KeyPress k = waiting_key;
    if (text) k.text = text;
    if (auto w = translate_key(k)) emit(*w);
    if (text) emit_text(text, true);
  }

  void toggle_fullscreen() {
    full.toggle(window);
    must_present = true;
    if (tracing())
      std::fprintf(stderr, "[sdl] fullscreen %s\n",
                   full.covering() ? "on, the window over its display" : full.on(window) ? "on" : "off");
  }

  // Fast-forward, for watching computers play: every DELAY is eight times shorter. The
  // game's screen is untouched; only the window's title says so.
  bool fast = false;
  static constexpr uint32_t FAST_FACTOR = 8;

  std::string news;  // of a network match

  void show_title() {
    std::string title = fast ? "RIDGEFIRE - fast-forward x8" : "RIDGEFIRE";
    if (!news.empty()) title += " - " + news;
    SDL_SetWindowTitle(window, title.c_str());
  }

  void toggle_fast_forward() {
    fast = !fast;
    show_title();
    if (tracing()) std::fprintf(stderr, "[sdl] fast-forward %s\n", fast ? "on" : "off");
  }

  // A watched tape's keys: the game hears none of them.
  static void watch_key(SDL_Scancode sc, bool repeat) {
    using tape::WatchKey;
    if (sc == SDL_SCANCODE_SPACE && !repeat) tape::watch_key(WatchKey::pause);
    if (sc == SDL_SCANCODE_RIGHT) tape::watch_key(WatchKey::next_turn);
    if (sc == SDL_SCANCODE_LEFT) tape::watch_key(WatchKey::previous_turn);
    if (sc == SDL_SCANCODE_UP) tape::watch_key(WatchKey::next_game);
    if (sc == SDL_SCANCODE_DOWN) tape::watch_key(WatchKey::previous_game);
    if (sc == SDL_SCANCODE_HOME && !repeat) tape::watch_key(WatchKey::start);
  }

  void key_down(const SDL_KeyboardEvent& e) {
    finish_waiting_key(nullptr);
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

  void text_input(const SDL_TextInputEvent& e) {
    if (key_waiting) {
      finish_waiting_key(e.text);
    } else if (!text_claimed) {
      emit_text(e.text, false);  // composed characters that no key-down announced
    }
    text_claimed = false;
  }

  // A key-down whose text never came (text input off) is coded from its key symbol.
  void flush_stale_key(uint64_t now) {
    if (key_waiting && now - waiting_since >= TEXT_WAIT_NS) finish_waiting_key(nullptr);
  }

  // ---- mouse
  void map_mouse(int wx, int wy) {
    int ww, wh, dw, dh, sx, sy;
    SDL_GetWindowSize(window, &ww, &wh);
    out->drawable_size(dw, dh);
    window_to_screen(wx, wy, ww, wh, dw, dh, sx, sy);
    input::mouse_move(sx, sy);
  }

  // ---- events; true when the event was input of some kind
  bool handle(const SDL_Event& e) {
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

  // One pump of the window system, then every event it queued, up to a quit request: what
  // came before it is delivered with it, what came after is left for later pumps. The window
  // system is asked at most every PUMP_NS (each asking is several calls into it, and a wait
  // for events has just asked when it ends); SDL's own queue is read every time.
  static constexpr uint64_t PUMP_NS = MS / 2;
  uint64_t pumped_ns = 0;
  bool pump() {
    if (hung_up) {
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
    const bool quitting = quit_requested;
    while ((quitting || !quit_requested) &&
           SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      input |= handle(e);
    text_claimed = false;  // a key's own text comes in the same pump
    return input;
  }

  // Waits up to ms for an event and takes in all that came.
  bool wait_event(int ms) {
    SDL_Event e;
    bool input = false;
    const bool got = SDL_WaitEventTimeout(&e, std::max(ms, 1));
    pumped_ns = now_ns();
    if (!got) return false;
    const bool quitting = quit_requested;
    input = handle(e);
    if (quit_requested && !quitting) return true;  // the rest waits, as in a pump
    return pump() || input;  // and whatever came with it
  }

  // ---- presenting
  bool pointer_changed() const {
    bool vis = mouse_visible();
    return vis != drawn_pointer || (vis && (mouse_x() != drawn_px || mouse_y() != drawn_py));
  }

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
  bool frame_changed() {
    if (frame_version() == presented_version) return !changed.empty();
    presented_version = frame_version();
    const ScreenBox b = take_drawn_box();
    drawn.x1 = std::min(drawn.x1, b.x1), drawn.y1 = std::min(drawn.y1, b.y1);
    drawn.x2 = std::max(drawn.x2, b.x2), drawn.y2 = std::max(drawn.y2, b.y2);
    changed = changed_boxes(framebuffer(), presented_frame.data(), drawn);
    if (changed.empty()) drawn = ScreenBox{};  // all drawn over with what was there
    return !changed.empty();
  }

  bool dirty() { return must_present || pointer_changed() || frame_changed(); }

  static void copy_box(const uint8_t* from, uint8_t* to, const ScreenBox& b) {
    for (int y = b.y1; y <= b.y2; ++y)
      std::memcpy(to + y * SCREEN_W + b.x1, from + y * SCREEN_W + b.x1, static_cast<size_t>(b.x2 - b.x1 + 1));
  }

  // whole: every pixel again, borders too (the window was exposed or changed, or asked for).
  void do_present(bool whole = false) {
    uint64_t started = now_ns();
    if (must_present) whole = true;
    std::vector<ScreenBox> boxes;
    if (whole) {
      take_drawn_box();
      std::memcpy(presented_frame.data(), framebuffer(), presented_frame.size());
      std::memcpy(shown.data(), framebuffer(), shown.size());
      presented_version = frame_version();
    } else {
      frame_changed();
      boxes = changed;
      // where the arrow was is shown without it; where it is now, with it
      if (drawn_pointer) boxes.push_back(pointer_box(drawn_px, drawn_py));
      for (const ScreenBox& b : boxes) {
        copy_box(framebuffer(), presented_frame.data(), b);
        copy_box(framebuffer(), shown.data(), b);
      }
    }
    changed.clear();
    drawn = ScreenBox{};
    drawn_pointer = mouse_visible();
    drawn_px = mouse_x();
    drawn_py = mouse_y();
    if (drawn_pointer) {
      const ScreenBox p = pointer_box(drawn_px, drawn_py);
      copy_box(framebuffer(), shown.data(), p);
      draw_pointer(shown.data(), drawn_px, drawn_py);
      boxes.push_back(p);
    }
    last_written = out->show(shown.data(), boxes, whole);
    ++presents;
    must_present = false;
    last_present_ns = now_ns();
    present_cost_ns = (present_cost_ns * 7 + (last_present_ns - started)) / 8;
    if (!ever_presented && tracing()) {
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loaded_at).count();
      timespec ts;
      clock_gettime(CLOCK_REALTIME, &ts);
      std::fprintf(stderr, "[sdl] first-frame %.1f ms after start, at %lld.%09ld\n", ms,
                   static_cast<long long>(ts.tv_sec), ts.tv_nsec);
    }
    ever_presented = true;
  }

  bool present_due(uint64_t now) const { return !ever_presented || now - last_present_ns >= FRAME_NS; }

  // deadline: the end of a running DELAY. A present that would run past it waits for the
  // next service, unless the screen has gone unshown for two frames already.
  bool maybe_present(uint64_t now, uint64_t deadline = 0) {
    if (!dirty() || !present_due(now)) return false;
    if (deadline && now + present_cost_ns > deadline && now - last_present_ns < 2 * FRAME_NS) return false;
    do_present();
    return true;
  }

  // The service routine: events in, the screen out when due; with may_idle, a poll that
  // finds nothing right after another that found nothing waits for events a millisecond
  // (8 ms once nothing has happened for 100 ms, 15 ms after a second, 50 ms after three), so
  // loops that spin on a poll stay cheap; a wait for a key wakes 20 times a second.
  void service(bool may_idle, uint64_t deadline = 0) {
    bool input = pump();
    uint64_t now = now_ns();
    flush_stale_key(now);
    if (audio) synth.flush();
    // A loop that retraces (the text cursor, the planned path) shows at its retraces what it
    // means to be seen; the in-between state its polls find (the cursor taken away) is not
    // presented, or the window would blink and every frame would cost a present.
    const bool retracing = now - last_retrace_ns < 2 * FRAME_NS;
    bool presented = !retracing && maybe_present(now, deadline);
    if (!may_idle) return;
    uint64_t version = frame_version();
    bool empty = !input && !presented && version == polled_version;
    if (!empty || !last_poll_empty) idle_since = now;
    if (empty && last_poll_empty && now - last_poll_ns < 2 * MS) {
      // A program that has neither had input nor drawn for a while waits for a key: it
      // may sleep longer, since the wait ends at once when an event comes.
      uint64_t quiet = now - idle_since;
      empty = !wait_event(quiet > 3000 * MS ? 50 : quiet > 1000 * MS ? 15 : quiet > 100 * MS ? 8 : 1);
      now = now_ns();
    }
    last_poll_empty = empty;
    last_poll_ns = now;
    polled_version = version;
  }

  // Services until the monotonic deadline: waits for events in slices of at most 10 ms,
  // sleeps to the last millisecond and yields through it. Not precise (a frame's wait): one
  // sleep to the deadline, then a service. The events that come meanwhile wait for it,
  // which the program, back only after the frame, cannot tell; a wait for events would wake
  // for each, and ask the window system more than the frame's own work costs.
  void sleep_until(uint64_t deadline, bool precise = true) {
    for (;;) {
      service(false, deadline);
      uint64_t now = now_ns();
      if (now >= deadline) return;
      uint64_t left = deadline - now;
      if (!precise) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(left));
        continue;
      }
      if (left > 3 * MS) {  // wakes with two milliseconds in hand: a wait may oversleep
        wait_event(static_cast<int>(std::min<uint64_t>((left - 2 * MS) / MS, 10)));
      } else if (left > MS + MS / 4) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(left - MS));
      } else {
        std::this_thread::yield();
      }
    }
  }
};

SdlBackend::SdlBackend(const SdlOptions& options) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (!allow_only_real_displays() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    SDL_Quit();
    throw std::runtime_error(
        std::string("there is no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?)") + WITHOUT_A_WINDOW);
  }
  s.count_freq = SDL_GetPerformanceFrequency();
  s.count_start = SDL_GetPerformanceCounter();
  s.path = choose_present_path(options.present);

  int w = options.width, h = options.height;
  if (w <= 0 || h <= 0) {
    // The largest whole multiple of the screen that fits the usable desktop.
    SDL_Rect usable{0, 0, SCREEN_W, SCREEN_H};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = SDL_Rect{0, 0, mode.w, mode.h};
    }
    int scale = std::max(1, std::min(usable.w / SCREEN_W, usable.h / SCREEN_H));
    w = SCREEN_W * scale;
    h = SCREEN_H * scale;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  s.window = SDL_CreateWindow("RIDGEFIRE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!s.window) {
    std::string err = sdl_error();
    SDL_Quit();
    throw std::runtime_error("the window cannot be opened (" + err + ")" + WITHOUT_A_WINDOW);
  }
  SDL_SetWindowMinimumSize(s.window, SCREEN_W, SCREEN_H);
  // A path that cannot draw in this window leaves it to the other.
  const bool surface = s.path.path == PresentPath::surface;
  try {
    s.out = surface ? surface_output(s.window) : renderer_output(s.window);
  } catch (const std::exception& first) {
    try {
      s.out = surface ? renderer_output(s.window) : surface_output(s.window);
      s.path.why += std::string(surface ? "; the surface failed: " : "; the renderer failed: ") + first.what();
    } catch (const std::exception&) {
      SDL_DestroyWindow(s.window);
      SDL_Quit();
      throw std::runtime_error(std::string("the window cannot be drawn in (") + first.what() + ")" + WITHOUT_A_WINDOW);
    }
  }
  SDL_ShowCursor(SDL_DISABLE);  // our own arrow, when the game shows it
  SDL_StartTextInput();

  // A started game that loses its terminal ends through its exit sequence; one started
  // with the hang-up ignored (nohup) keeps ignoring it.
  struct sigaction hangup {};
  hangup.sa_handler = note_hangup;
  sigemptyset(&hangup.sa_mask);
  if (sigaction(SIGHUP, nullptr, &s.before_hangup) == 0 && s.before_hangup.sa_handler != SIG_IGN)
    s.hangup_taken = sigaction(SIGHUP, &hangup, nullptr) == 0;

  // No sound device is no error: the game plays in silence, and says so in one line. The
  // sound library's own report of it is for tracing.
  if (!tracing()) quiet_alsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = SpeakerSynth::RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // 10 ms: small beside the 25 ms the tones are rendered behind, a whole number of
    // milliseconds, and the audio thread wakes a hundred times a second, silence or not (on
    // a virtual machine each wake-up costs tens of microseconds)
    want.samples = 480;
    want.callback = &Impl::audio_callback;
    want.userdata = &s;
    s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.audio) SDL_PauseAudioDevice(s.audio, 0);
  }
  if (!s.audio) std::fprintf(stderr, "ridgefire: no sound (%s); the game plays in silence\n", sdl_error().c_str());
  if (tracing()) {
    int dw = 0, dh = 0;
    s.out->drawable_size(dw, dh);
    std::fprintf(stderr, "[sdl] window %dx%d drawable %dx%d present %s (%s) audio %s\n", w, h, dw, dh,
                 s.out->name().c_str(), s.path.why.c_str(), s.audio ? SDL_GetCurrentAudioDriver() : "none");
  }
  s.do_present(true);
}

SdlBackend::~SdlBackend() {
  Impl& s = *impl_;
  if (s.hangup_taken) sigaction(SIGHUP, &s.before_hangup, nullptr);
  if (s.audio) SDL_CloseAudioDevice(s.audio);
  s.out.reset();
  SDL_DestroyWindow(s.window);
  SDL_Quit();
}

void SdlBackend::poll() { impl_->service(true); }

void SdlBackend::wait_input() {
  Impl& s = *impl_;
  if (s.quit_requested) return;
  s.service(false);
  uint64_t now = s.now_ns();
  uint64_t wait = 100 * MS;
  if (s.dirty()) wait = s.present_due(now) ? MS : FRAME_NS - (now - s.last_present_ns);
  if (s.key_waiting) wait = std::min(wait, TEXT_WAIT_NS - std::min(TEXT_WAIT_NS, now - s.waiting_since));
  s.wait_event(static_cast<int>((wait + MS - 1) / MS));
  now = s.now_ns();
  s.flush_stale_key(now);
  s.maybe_present(now);
}

void SdlBackend::delay(uint32_t ms) {
  Impl& s = *impl_;
  if (s.quit_requested) return;  // the window is closing: the exit sequence need not wait
  const uint64_t ns = uint64_t{ms} * MS;
  s.sleep_until(s.now_ns() + (s.fast ? ns / Impl::FAST_FACTOR : ns));
}

void SdlBackend::retrace() {
  Impl& s = *impl_;
  if (s.quit_requested) return;
  uint64_t entered = s.now_ns();
  // The next frame after the last present or the last retrace, whichever came later: a
  // retrace with nothing new to show still waits its frame.
  s.sleep_until(std::max(s.last_present_ns, s.last_retrace_ns) + FRAME_NS, false);
  if (s.last_present_ns < entered && s.dirty()) s.do_present();
  s.last_retrace_ns = s.now_ns();
}

void SdlBackend::stand_by() { impl_->service(false); }

void SdlBackend::caption(const std::string& news) {
  impl_->news = news;
  impl_->show_title();
}

uint64_t SdlBackend::ticks_ms() {
  impl_->service(true);
  return impl_->now_ns() / MS;
}

void SdlBackend::time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) {
  impl_->service(true);
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  h = static_cast<uint16_t>(tm.tm_hour);
  m = static_cast<uint16_t>(tm.tm_min);
  s = static_cast<uint16_t>(tm.tm_sec);
  hs = static_cast<uint16_t>(ms / 10);
}

// The game's seed comes from the machine's clocks, as a DOS program seeded from the time.
uint32_t SdlBackend::seed() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const uint32_t day = static_cast<uint32_t>((tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec) * 100;
  return day ^ static_cast<uint32_t>(impl_->now_ns() / MS * 2654435761u);
}

void SdlBackend::sound(uint16_t hz) {
  if (impl_->audio) impl_->synth.post(impl_->now_ns(), hz);
}

void SdlBackend::nosound() {
  if (impl_->audio) impl_->synth.post(impl_->now_ns(), 0);
}

void SdlBackend::text_mode() {
  nosound();
  SDL_HideWindow(impl_->window);
}

uint64_t SdlBackend::stamp_ms() { return impl_->now_ns() / MS; }

void SdlBackend::present() { impl_->do_present(true); }

void SdlBackend::present_changes() { impl_->do_present(); }

std::vector<uint32_t> SdlBackend::read_window(int& w, int& h) { return impl_->out->read(w, h); }

std::string SdlBackend::present_path() const { return impl_->out->name(); }

bool SdlBackend::fast_forward() const { return impl_->fast; }

uint64_t SdlBackend::presents() const { return impl_->presents; }

uint64_t SdlBackend::last_present_pixels() const { return impl_->last_written; }

std::string SdlBackend::window_title() const { return SDL_GetWindowTitle(impl_->window); }

bool SdlBackend::fullscreen() const { return impl_->full.on(impl_->window); }

bool SdlBackend::has_audio() const { return impl_->audio != 0; }

void SdlBackend::window_size(int& w, int& h) const { SDL_GetWindowSize(impl_->window, &w, &h); }

void SdlBackend::set_window_size(int w, int h) {
  SDL_SetWindowSize(impl_->window, w, h);
  impl_->must_present = true;
}

int run_with_sdl(int (*program)(), const SdlOptions& options) {
  std::unique_ptr<SdlBackend> b;
  try {
    b = std::make_unique<SdlBackend>(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ridgefire: %s\n", e.what());
    return 1;
  }
  set_backend(b.get());
  int code = 0;
  try {
    code = program();
  } catch (const QuitRequest&) {
    code = 0;  // the window was closed
  }
  set_backend(nullptr);
  return code;
}

}  // namespace rf
