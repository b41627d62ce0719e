// film.h -- a replay filmed for an animated GIF: the screen looked at as the window would
// present it (at every retrace, otherwise once 20 ms of virtual time have passed), a frame for
// every picture that differs from the last, its delay the virtual time until the next, a
// still stretch one frame, each frame only the rectangle that changed. Which frames and how
// long is decided here for every build; writing them out is the caller's (giflib natively,
// the page's encoder in the browser).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include "headless.h"

namespace rf {

// One frame as the GIF holds it: its rectangle in the picture's pixels (scale applied), the
// colour indexes of its rows one after the other, and how long it shows.
struct GifFrame {
  int x = 0, y = 0, w = 0, h = 0;
  uint32_t delay_cs = 0;
  std::vector<uint8_t> pixels;
};
// The picture's 16 colours, red, green and blue bytes for each index.
std::vector<uint8_t> gif_palette();

// The frames of a film as the screen changes; each goes to the sink, which says whether it
// was written.
class GifFrames {
public:
  using Sink = std::function<bool(const GifFrame&)>;
  GifFrames(int scale, Sink sink);
  // The screen at virtual time t_ms: a frame when it differs from the last one.
  void look(uint64_t t_ms);
  // The last frame, held for a while; false when a frame could not be written.
  bool finish();

private:
  void put(uint32_t delay_cs);
  int scale_;
  Sink sink_;
  bool ok_ = true;
  std::vector<uint8_t> shown_;    // what the film shows after its last frame
  std::vector<uint8_t> pending_;  // the frame whose delay the next one tells
  uint64_t pending_cs_ = 0;       // its moment, in hundredths of a second
  bool has_pending_ = false;
  uint64_t looked_version_ = ~0ull;
};

// Films the replay being checked on hb, sought to a turn (tape::seek), from that turn's start
// for `turns` turns: the run ends (RunAborted) at the start of the turn after them, or where
// the tape ends. The headless backend is the installed one meanwhile.
void film_replay(HeadlessBackend& hb, int turns, int scale, GifFrames::Sink sink);
// The run has ended: the last frame out and hb installed again; false when a frame could not
// be written. Nothing to do without a film.
bool end_film();

}  // namespace rf
