// sdl_present.cpp -- the screen shown in the window: what changed since the last present
// found, copied with the pointer laid over it, and handed to the window's output.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include "mouse.h"
#include "sdl_backend_state.h"
#include "sdl_changes.h"
#include "sdl_view.h"

namespace rf {
namespace {
// Decides when a present is due and brings the window up to date with the framebuffer.
// maybe_present checks the timing, and do_present gathers the changed boxes through frame_changed
// and hands them to the output. Two copies are kept: presented_frame without the pointer, to
// compare new frames against, and shown with it, for the window.
const auto loaded_at = std::chrono::steady_clock::now();  // close enough to the start
}

bool SdlBackend::Impl::pointer_changed() const {
  bool vis = mouse_visible();
  return vis != drawn_pointer || (vis && (mouse_x() != drawn_px || mouse_y() != drawn_py));
}

bool SdlBackend::Impl::frame_changed() {
  // Same frame as last compared: changes found then may still be waiting for a present.
  if (frame_version() == presented_version) return !changed.empty();
  presented_version = frame_version();
  const ScreenBox b = take_drawn_box();
  // Joined with earlier boxes because changed is rebuilt below, not added to: columns 10..20 and
  // then 50..60 are compared as 10..60.
  drawn.x1 = std::min(drawn.x1, b.x1), drawn.y1 = std::min(drawn.y1, b.y1);
  drawn.x2 = std::max(drawn.x2, b.x2), drawn.y2 = std::max(drawn.y2, b.y2);
  changed = changed_boxes(framebuffer(), presented_frame.data(), drawn);
  if (changed.empty()) drawn = ScreenBox{};  // all drawn over with what was there
  return !changed.empty();
}

void SdlBackend::Impl::copy_box(const uint8_t* from, uint8_t* to, const ScreenBox& b) {
  // Both corners are inclusive: x1 = 8 and x2 = 15 copy 8 bytes.
  for (int y = b.y1; y <= b.y2; ++y)
    std::memcpy(to + y * SCREEN_W + b.x1, from + y * SCREEN_W + b.x1, static_cast<size_t>(b.x2 - b.x1 + 1));
}

void SdlBackend::Impl::do_present(bool whole) {
  uint64_t started = now_ns();
  if (must_present) whole = true;
  std::vector<ScreenBox> boxes;
  if (whole) {
    // The box is taken only to discard it, as the full copy covers it.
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
    // Clean pixels go under the arrow first; presented_frame is left alone, so the arrow never
    // counts as a change of the frame.
    copy_box(framebuffer(), shown.data(), p);
    draw_pointer(shown.data(), drawn_px, drawn_py);
    boxes.push_back(p);
  }
  last_written = out->show(shown.data(), boxes, whole);
  ++presents;
  must_present = false;
  last_present_ns = now_ns();
  // A running average with one eighth for the newest: 2 ms before and 10 ms now give 3 ms.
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

bool SdlBackend::Impl::maybe_present(uint64_t now, uint64_t deadline) {
  if (!dirty() || !present_due(now)) return false;
  // A present expected to overrun the deadline is put off, but only until two frame times have
  // passed since the last one; a deadline of 0 means none.
  if (deadline && now + present_cost_ns > deadline && now - last_present_ns < 2 * FRAME_NS) return false;
  do_present();
  return true;
}

}  // namespace rf
