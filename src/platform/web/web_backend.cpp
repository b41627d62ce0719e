// web_backend.cpp -- the browser backend: the service routine that every delivery point runs
// (the page's events in, the canvas out when due, the browser given its turn), the
// millisecond DELAY and the waits that sleep until a timer or an event ends them.
#include "web_backend.h"
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>
#include "backend.h"
#include "crt.h"
#include "fast_clock.h"
#include "graph.h"
#include "input.h"
#include "keys.h"
#include "mouse.h"
#include "pad.h"
#include "tape.h"
#include "web_keys.h"
#include "web_page.h"
#include "web_replay.h"
#include "web_seat.h"
#include "web_seat_page.h"
#include "web_tape.h"
#include "web_tape_page.h"

namespace rf {
namespace {

constexpr double FRAME_MS = 1000.0 / 60;
constexpr uint32_t FAST_FACTOR = FastClock::FACTOR;  // fast-forward: every DELAY this many times shorter
// A hidden tab pauses the game: nothing is shown or heard there, and its showing again ends
// the sleep. A network seat plays on hidden: the others' match goes on.
constexpr double PAUSED_MS = 60000;
const char* const TITLE = "RIDGEFIRE";
const char* const FAST_TITLE = "RIDGEFIRE - fast-forward x8";
bool checking = false;  // a tape checked as fast as the page goes: no waits, nothing shown

// The standard 16 colours as the canvas takes them: red, green, blue and alpha bytes.
constexpr uint32_t rgba(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}
constexpr std::array<uint32_t, 16> PALETTE = [] {
  std::array<uint32_t, 16> p{};
  for (size_t i = 0; i < p.size(); ++i) p[i] = rgba(PALETTE_RGB[i]);
  return p;
}();

// What the page's handlers took in, kept for the next delivery point: the game receives
// input only from its own service calls, as from the window's event queue.
struct PageEvent {
  enum Kind { key, move, click } kind;
  keys::Press press;
  int x = 0, y = 0;
  int button = 0;
  bool down = false;
};

class WebBackend final : public Backend {
public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void poll() override { service(true); }
  void wait_input() override;
  void delay(uint32_t ms) override;
  void retrace() override;
  uint64_t ticks_ms() override;
  uint64_t stamp_ms() override { return static_cast<uint64_t>(now()); }
  void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) override;
  void sound(uint16_t hz) override {
    if (!checking) rf_web_tone(hz, emscripten_get_now());
  }
  void nosound() override { rf_web_tone(0, emscripten_get_now()); }
  uint32_t seed() override;
  void text_mode() override { nosound(); }
  void text_entry(bool open) override {
    if (!checking) rf_web_text_entry(open);
  }
  void pad_press(int button, bool down) {
    pad_.press(static_cast<pad::Button>(button), down, static_cast<uint64_t>(now()));
    rf_web_wake();
  }
  // A watched tape's news is the watcher's line; a network match's goes in the title, as
  // the window's does (who this page is, whose input counts).
  void caption(const std::string& news) override {
    if (tape::mode() == tape::Mode::watch) replay_line(news);
    else rf_web_set_title((std::string(TITLE) + (news.empty() ? "" : " - " + news)).c_str());
  }
  // A hidden page's timers are slowed by the browser: a seat there follows the others' play
  // as fast as it comes rather than at its pace.
  bool paced() override { return !hidden_; }
  void unseen() override {
    if (now() - last_yield_ >= FRAME_MS) sleep(0);
  }

private:
  static EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL on_key_up(int, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self);
  void toggle_fast() {
    fast_ = !fast_;
    game_clock_.set(fast_, now_us());
    rf_web_set_title(fast_ ? FAST_TITLE : TITLE);
  }

  double now() const { return emscripten_get_now() - started_; }
  uint64_t now_us() const { return static_cast<uint64_t>(now() * 1000); }
  bool take_events();
  void sleep(double ms);
  void service(bool may_idle, double deadline = 0);
  void sleep_until(double deadline, bool precise);
  bool dirty();
  void present();
  bool maybe_present(double now, double deadline = 0);

  double started_ = emscripten_get_now();
  std::vector<PageEvent> events_;
  bool left_alt_ = false, right_alt_ = false;
  unsigned held_ = 0;  // the buttons pressed on the stage and not yet released
  bool fast_ = false;
  FastClock game_clock_;  // in microseconds: the clocks the game reads run fast with it
  bool hidden_ = false;
  pad::Repeater pad_;

  // Presenting.
  std::vector<uint32_t> rgba_ = std::vector<uint32_t>(SCREEN_W * SCREEN_H);
  std::vector<uint8_t> presented_frame_ = std::vector<uint8_t>(SCREEN_W * SCREEN_H);
  uint64_t presented_version_ = 0;
  bool ever_presented_ = false;
  bool must_present_ = true;  // shown again after the tab was hidden, or never shown
  double last_present_ = 0;
  double last_retrace_ = -1e9;
  bool pointer_shown_ = false;

  // Polling.
  double last_yield_ = 0;
  double last_poll_ = 0;
  bool last_poll_empty_ = false;
  double idle_since_ = 0;
  double clock_read_ = -1e9;  // when the game last read a clock
  uint64_t polled_version_ = 0;
};

WebBackend* active = nullptr;  // the pads' events go to it

WebBackend::WebBackend() {
  active = this;
  rf_web_install();
  rf_web_pads_install();
  rf_web_set_title(TITLE);
  rf_web_show_pointer(0);
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, this, true, &WebBackend::on_key_down);
  emscripten_set_keyup_callback(window, this, true, &WebBackend::on_key_up);
  emscripten_set_mousedown_callback("#stage", this, true, &WebBackend::on_mouse);
  emscripten_set_mouseup_callback(window, this, true, &WebBackend::on_mouse);
  emscripten_set_mousemove_callback(window, this, true, &WebBackend::on_mouse);
  emscripten_set_visibilitychange_callback(this, true, &WebBackend::on_visibility);
  EmscriptenVisibilityChangeEvent v{};
  hidden_ = emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden;
  present();
}

WebBackend::~WebBackend() {
  active = nullptr;
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, true, nullptr);
  emscripten_set_keyup_callback(window, nullptr, true, nullptr);
  emscripten_set_mousedown_callback("#stage", nullptr, true, nullptr);
  emscripten_set_mouseup_callback(window, nullptr, true, nullptr);
  emscripten_set_mousemove_callback(window, nullptr, true, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
}

// ---- the page's events; true tells the browser the event was ours (no default action)

// A watched tape's keys, which the game never hears; false for the others.
bool watch_key(std::string_view code, bool repeat) {
  using tape::WatchKey;
  if (code == "Space") return repeat || (tape::watch_key(WatchKey::pause), true);
  if (code == "Home") return repeat || (tape::watch_key(WatchKey::start), true);
  const WatchKey k = code == "ArrowRight" ? WatchKey::next_turn : code == "ArrowLeft" ? WatchKey::previous_turn
                     : code == "ArrowUp"  ? WatchKey::next_game : code == "ArrowDown" ? WatchKey::previous_game
                                          : WatchKey::pause;
  if (k == WatchKey::pause) return false;
  tape::watch_key(k);
  return true;
}

EM_BOOL WebBackend::on_key_down(int, const EmscriptenKeyboardEvent* e, void* self) {
  auto& b = *static_cast<WebBackend*>(self);
  const std::string_view code(e->code);
  if (code == "AltLeft") b.left_alt_ = true;
  if (code == "AltRight") b.right_alt_ = true;
  if (rf_web_keys_for_page()) return false;
  // The platform's own keys, never the game's.
  if (code == "F11" || code == "F12") {
    rf_web_audio_start();
    if (e->repeat) return true;
    if (code == "F11") rf_web_toggle_fullscreen();
    else b.toggle_fast();
    return true;
  }
  if (e->metaKey) return false;  // the system's and the browser's chords
  if (tape::mode() == tape::Mode::watch && watch_key(code, e->repeat)) {
    rf_web_wake();  // a paused tape's wait ends at once
    return true;
  }
  // AltGr comes as right Alt, on some systems with a Ctrl that was never pressed.
  const bool altgr = b.right_alt_;
  keys::Press p = press_of_event(e->code, e->key, e->shiftKey, e->ctrlKey && !altgr,
                                 e->altKey && b.left_alt_, altgr, false);
  // The key is translated when it is delivered, under the Num Lock of that moment; a key the
  // game would not read under either state is left to the browser (F5, Ctrl+R, Tab, zoom...).
  auto w = keys::translate(p);
  if (!w || !game_reads(p, *w)) {
    keys::Press on = p;
    on.numlock = true;
    w = keys::translate(on);
    if (!w || !game_reads(on, *w)) return false;
  }
  rf_web_audio_start();
  b.events_.push_back(PageEvent{PageEvent::key, p});
  rf_web_wake();
  return true;
}

EM_BOOL WebBackend::on_key_up(int, const EmscriptenKeyboardEvent* e, void* self) {
  auto& b = *static_cast<WebBackend*>(self);
  const std::string_view code(e->code);
  if (code == "AltLeft") b.left_alt_ = false;
  if (code == "AltRight") b.right_alt_ = false;
  return false;
}

EM_BOOL WebBackend::on_mouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto& b = *static_cast<WebBackend*>(self);
  int x = 0, y = 0;
  const bool over_stage = rf_web_screen_point(static_cast<double>(e->clientX), static_cast<double>(e->clientY), &x, &y);
  const int button = e->button == 0 ? 1 : e->button == 2 ? 2 : 0;
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    // Off the stage the pointer is the page's, unless a button held from the stage drags it.
    if (!over_stage && b.held_ == 0) return false;
    b.events_.push_back(PageEvent{PageEvent::move, {}, x, y});
    rf_web_wake();
    return false;
  }
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) rf_web_audio_start();
  if (button == 0) return false;
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  // A release counts only for a button pressed on the stage.
  const unsigned bit = 1u << (button - 1);
  if (!down && !(b.held_ & bit)) return false;
  b.held_ = down ? b.held_ | bit : b.held_ & ~bit;
  b.events_.push_back(PageEvent{PageEvent::move, {}, x, y});
  b.events_.push_back(PageEvent{PageEvent::click, {}, x, y, button, down});
  rf_web_wake();
  return down;  // no text selection, no focus moved by a press on the stage
}

// A hidden tab gets no pictures and no sound; shown again, it gets the screen at once.
EM_BOOL WebBackend::on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  auto& b = *static_cast<WebBackend*>(self);
  b.hidden_ = e->hidden;
  rf_web_audio_mute(e->hidden);
  if (!e->hidden) b.must_present_ = true;
  rf_web_wake();
  return false;
}

// ---- the service routine

// Hands what the page took in to the input sink; true when there was anything.
bool WebBackend::take_events() {
  bool pad = false;
  if (!pad_.idle()) {  // a pad's keys, held ones repeating
    for (KeyWord w : pad_.due(static_cast<uint64_t>(now()))) {
      input::key(w);
      pad = true;
    }
  }
  if (events_.empty()) return pad;
  std::vector<PageEvent> taken;
  taken.swap(events_);
  for (PageEvent& e : taken) {
    switch (e.kind) {
      case PageEvent::key:
        e.press.numlock = numlock();
        if (auto w = keys::translate(e.press)) input::key(*w);  // a full buffer drops it
        break;
      case PageEvent::move: input::mouse_move(e.x, e.y); break;
      case PageEvent::click: input::mouse_button(e.button, e.down); break;
    }
  }
  return true;
}

void WebBackend::sleep(double ms) {
  rf_web_sleep(ms);
  last_yield_ = now();
}

bool WebBackend::dirty() {
  if (must_present_) return true;
  if (frame_version() == presented_version_) return false;
  if (std::memcmp(framebuffer(), presented_frame_.data(), presented_frame_.size()) != 0) return true;
  presented_version_ = frame_version();
  return false;
}

// Only the rows that changed since the last present are converted and put on the canvas: a
// shot's flight changes a few of them a frame.
void WebBackend::present() {
  const uint8_t* fb = framebuffer();
  const uint8_t* was = presented_frame_.data();
  const size_t row = SCREEN_W;
  size_t top = 0, bottom = SCREEN_H;
  if (ever_presented_ && !must_present_) {
    while (top < bottom && std::memcmp(fb + top * row, was + top * row, row) == 0) ++top;
    while (bottom > top && std::memcmp(fb + (bottom - 1) * row, was + (bottom - 1) * row, row) == 0) --bottom;
  }
  if (top < bottom) {
    for (size_t i = top * row; i < bottom * row; ++i) rgba_[i] = PALETTE[fb[i] & 15];
    if (!rf_web_present(rgba_.data(), static_cast<int>(top), static_cast<int>(bottom - top))) return;  // hidden: shown when the tab is
    std::memcpy(presented_frame_.data() + top * row, fb + top * row, (bottom - top) * row);
  }
  presented_version_ = frame_version();
  must_present_ = false;
  ever_presented_ = true;
  last_present_ = now();
}

// deadline: the end of a running DELAY; a present that would run past it waits for the next
// service, unless the screen has gone unshown for two frames already.
bool WebBackend::maybe_present(double t, double deadline) {
  if (mouse_visible() != pointer_shown_) {  // the browser's pointer stands for ours
    pointer_shown_ = mouse_visible();
    rf_web_show_pointer(pointer_shown_);
  }
  if (hidden_ || checking || !dirty()) return false;
  if (ever_presented_ && t - last_present_ < FRAME_MS) return false;
  if (deadline > 0 && t + 1 > deadline && t - last_present_ < 2 * FRAME_MS) return false;
  present();
  return true;
}

// Events in, the screen out when due, and the browser's turn at least once a frame: the
// page runs only while the game sleeps. With may_idle, a poll that finds nothing right after
// another that found nothing sleeps a millisecond (8 ms once nothing has happened for
// 100 ms, after a second 50 ms, or half a second when the game has not read a clock for a
// second), ended at once by an event, so loops that spin on a poll cost next to nothing. A hidden tab sleeps until it shows again: the game is paused there.
void WebBackend::service(bool may_idle, double deadline) {
  while (hidden_ && !checking && !page_seated()) sleep(PAUSED_MS);
  if (rf_web_tape_waiting()) take_dropped_tape();
  if (rf_web_host_waiting()) take_host_request();
  take_replay_jump();
  bool input = take_events();
  double t = now();
  const bool retracing = t - last_retrace_ < 2 * FRAME_MS;  // the retraces present
  bool presented = !retracing && maybe_present(t, deadline);
  if (t - last_yield_ >= FRAME_MS) {
    sleep(0);
    input |= take_events();
    t = now();
  }
  if (!may_idle || checking) return;
  const uint64_t version = frame_version();
  bool empty = !input && !presented && version == polled_version_;
  if (!empty || !last_poll_empty_) idle_since_ = t;
  if (empty && last_poll_empty_ && t - last_poll_ < 2) {
    const double quiet = t - idle_since_;
    // A loop that reads the clock waits for a moment (a pause of 50 s): it is looked at
    // often enough for that; one that waits for input alone is woken by the input.
    const bool timed = t - clock_read_ < 1000;
    double idle = quiet > 1000 ? (timed ? 50 : 500) : quiet > 100 ? 8 : 1;
    if (!pad_.idle()) idle = std::min(idle, 10.0);  // a held pad button's repeats
    sleep(idle);
    empty = !take_events();
    t = now();
  }
  last_poll_empty_ = empty;
  last_poll_ = t;
  polled_version_ = version;
}

// Services until the deadline, sleeping in slices of at most 10 ms (an event ends a slice
// early). Precise: to a millisecond before it, yielding through that last one (fast-forward's
// waits are fractions of a millisecond; yielding costs CPU). Else the last slice is rounded
// to the nearest millisecond, a little early for the timer's own lateness: on time on average.
void WebBackend::sleep_until(double deadline, bool precise) {
  for (;;) {
    service(false, deadline);
    const double left = deadline - now();
    if (left <= 0) return;
    if (!precise) {
      const double slice = std::min(std::round(left - 0.25), 10.0);
      if (slice < 1) return;
      sleep(slice);
    } else if (left > 1.25) {
      sleep(std::min(std::floor(left - 1), 10.0));
    } else {
      sleep(0);
    }
  }
}

void WebBackend::wait_input() {
  service(false);
  if (checking) return;
  const double t = now();
  double wait = pad_.idle() ? 100 : 10;
  if (dirty()) wait = std::max(1.0, FRAME_MS - (t - last_present_));
  sleep(std::ceil(wait));
  take_events();
  maybe_present(now());
}

void WebBackend::delay(uint32_t ms) {
  if (checking) return service(false);
  sleep_until(now() + (fast_ ? ms / static_cast<double>(FAST_FACTOR) : ms), fast_);
}

void WebBackend::retrace() {
  if (checking) return service(false);
  const double entered = now();
  // The next frame after the last present or the last retrace, whichever came later.
  sleep_until(std::max(last_present_, last_retrace_) + FRAME_MS, false);
  if (last_present_ < entered && !hidden_ && dirty()) present();
  last_retrace_ = now();
}

uint64_t WebBackend::ticks_ms() {
  clock_read_ = now();
  service(true);
  return game_clock_.at(now_us()) / 1000;
}

void WebBackend::time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) {
  clock_read_ = now();
  service(true);
  const auto wall = std::chrono::system_clock::now() +
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::microseconds(game_clock_.ahead(now_us())));
  const std::time_t t = std::chrono::system_clock::to_time_t(wall);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000;
  h = static_cast<uint16_t>(tm.tm_hour);
  m = static_cast<uint16_t>(tm.tm_min);
  s = static_cast<uint16_t>(tm.tm_sec);
  hs = static_cast<uint16_t>(ms / 10);
}

// The page's ?seed=N, for a match that can be played again; else from the clocks, as a DOS
// program seeded from the time. Either is shown under the canvas.
uint32_t WebBackend::seed() {
  const double given = rf_web_seed();
  uint32_t seed = static_cast<uint32_t>(given);
  if (given < 0) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    const uint32_t day = static_cast<uint32_t>((tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec) * 100;
    seed = day ^ static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()) * 2654435761u);
  }
  rf_web_show_seed(seed);  // so that a random match can be shared
  return seed;
}

}  // namespace

// A pad's button (pad.h's numbering, the Gamepad API's standard one) went down or up, from
// the page's look at its pads.
extern "C" EMSCRIPTEN_KEEPALIVE void rf_web_pad_press(int button, int down) {
  if (active && button >= 0 && button < pad::count) active->pad_press(button, down != 0);
}

int run_with_web(int (*program)()) {
  int code = 0;
  {
    WebBackend b;
    set_backend(&b);
    try {
      code = program();
    } catch (const QuitRequest&) {
      code = 0;
    }
    set_backend(nullptr);
  }
  return code;
}

void check_fast(bool on) { checking = on; }

bool fetch_file(const std::string& url, const std::string& path) {
  return rf_web_fetch(url.c_str(), path.c_str()) != 0;
}

}  // namespace rf
