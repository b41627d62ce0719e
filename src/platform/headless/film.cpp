// film.cpp -- the frames of a filmed replay: looked at where the window would present, merged
// while the screen stands still, cut to the rectangle that changed, timed by the virtual clock
// in hundredths of a second, so the pace is the game's whatever the machine's.
#include "film.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include "graph.h"
#include "tape.h"

namespace rf {
namespace {
constexpr uint32_t HOLD_CS = 200;  // the last picture stays this long before it begins again
constexpr uint64_t FRAME_MS = 20;  // the window's presents, a browser's shortest GIF frame
const size_t PIXELS = static_cast<size_t>(SCREEN_W) * SCREEN_H;

// The screen looked at as every call starts, as the window would present it then (a retrace
// always; otherwise once a frame's time has passed).
class Filming final : public RelayBackend {
public:
  Filming(HeadlessBackend& base, int scale, GifFrames::Sink sink)
      : RelayBackend(base), hb(base), frames(scale, std::move(sink)) {}
  HeadlessBackend& hb;
  GifFrames frames;
  bool rolling = false;  // from the turn's start on
  void look(bool now) {
    if (!rolling || (!now && hb.now() - last_ < FRAME_MS)) return;
    last_ = hb.now();
    frames.look(last_);
  }
  void poll() override { look(false), inner_.poll(); }
  void wait_input() override { look(false), inner_.wait_input(); }
  void delay(uint32_t ms) override { look(false), inner_.delay(ms); }
  void retrace() override { look(true), inner_.retrace(); }
  uint64_t ticks_ms() override { return look(false), inner_.ticks_ms(); }
  void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) override {
    look(false), inner_.time_of_day(h, m, s, hs);
  }

private:
  uint64_t last_ = 0;
};
std::unique_ptr<Filming> filming;
}  // namespace

std::vector<uint8_t> gif_palette() {
  std::vector<uint8_t> rgb;
  for (const uint32_t c : PALETTE_RGB)
    rgb.insert(rgb.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
  return rgb;
}

// Nothing shown yet holds no colour: the first frame is all of the screen.
GifFrames::GifFrames(int scale, Sink sink) : scale_(scale), sink_(std::move(sink)), shown_(PIXELS, 0xFF) {}

void GifFrames::look(uint64_t t_ms) {
  if (frame_version() == looked_version_) return;
  looked_version_ = frame_version();
  const uint8_t* fb = framebuffer();
  const std::vector<uint8_t>& last = has_pending_ ? pending_ : shown_;
  if (std::memcmp(fb, last.data(), PIXELS) == 0) return;  // a still stretch goes on
  const uint64_t cs = (t_ms + 5) / 10;
  // A picture replaced within the same hundredth was never seen for a frame's time.
  if (has_pending_ && cs > pending_cs_) put(static_cast<uint32_t>(cs - pending_cs_));
  pending_.assign(fb, fb + PIXELS);
  pending_cs_ = cs;
  has_pending_ = true;
}

// The pending frame goes out: the rectangle where it differs from what the film shows.
void GifFrames::put(uint32_t delay_cs) {
  int x0 = SCREEN_W, y0 = SCREEN_H, x1 = -1, y1 = -1;
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x)
      if (pending_[y * SCREEN_W + x] != shown_[y * SCREEN_W + x]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // the same picture, held on (the last one)
  GifFrame f;
  f.x = x0 * scale_, f.y = y0 * scale_;
  f.w = (x1 - x0 + 1) * scale_, f.h = (y1 - y0 + 1) * scale_;
  f.delay_cs = std::min<uint32_t>(delay_cs, 65535);
  f.pixels.resize(static_cast<size_t>(f.w) * f.h);
  uint8_t* out = f.pixels.data();
  for (int y = y0; y <= y1; ++y) {
    for (int x = 0; x < f.w; ++x) out[x] = pending_[y * SCREEN_W + x0 + x / scale_];
    for (int k = 1; k < scale_; ++k) std::memcpy(out + k * f.w, out, static_cast<size_t>(f.w));
    out += static_cast<size_t>(f.w) * scale_;
  }
  ok_ = ok_ && sink_(f);
  shown_ = pending_;
}

bool GifFrames::finish() {
  if (has_pending_) put(HOLD_CS);
  has_pending_ = false;
  return ok_;
}

void film_replay(HeadlessBackend& hb, int turns, int scale, GifFrames::Sink sink) {
  filming = std::make_unique<Filming>(hb, scale, std::move(sink));
  set_backend(filming.get());
  tape::on_reached([] {
    filming->rolling = true;
    filming->look(true);
  });
  tape::on_turn([left = turns]() mutable {
    if (--left > 0) return;
    filming->look(true);
    throw RunAborted{};
  });
}

bool end_film() {
  if (!filming) return true;
  filming->look(true);
  const bool ok = filming->frames.finish();
  set_backend(&filming->hb);
  filming.reset();
  return ok;
}

}  // namespace rf
