// sdl_backend.cpp -- the SDL2 backend's calls: the service routine that every one of them
// runs (events in, the screen out when due, busy loops kept cheap), the monotonic delay, the
// retrace, the clocks, the speaker's events, and what the tests and benchmarks ask of it.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <utility>
#include "sdl_backend_state.h"

namespace rf {

void SdlBackend::Impl::service(bool may_idle, uint64_t deadline) {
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

void SdlBackend::Impl::sleep_until(uint64_t deadline, bool precise) {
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

void SdlBackend::stand_by() {
  impl_->standing_by = true;
  impl_->service(false);
  impl_->standing_by = false;
}

bool SdlBackend::take_over_asked() { return std::exchange(impl_->take_over, false); }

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

}  // namespace rf
