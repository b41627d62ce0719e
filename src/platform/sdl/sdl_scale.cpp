// sdl_scale.cpp -- where each screen pixel lands in the drawable, and the expansion.
#include "sdl_scale.h"
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace rf {
namespace {
// The first of n drawable pixels (a picture of n for a screen of m) that shows screen pixel
// s: each drawable pixel shows the screen pixel under its centre, (d + 1/2) * m / n, the
// one a click there maps to (window_to_screen).
int first_showing(int s, int n, int m) {
  const int64_t num = int64_t{2} * n * s - m, den = int64_t{2} * m;
  return num <= 0 ? 0 : static_cast<int>((num + den - 1) / den);
}
}  // namespace

Scaling::Scaling(int w, int h) : dw(w), dh(h), picture(letterbox(w, h)) {
  for (int s = 0; s <= SCREEN_W; ++s) col[s] = picture.x + first_showing(s, picture.w, SCREEN_W);
  for (int s = 0; s <= SCREEN_H; ++s) row[s] = picture.y + first_showing(s, picture.h, SCREEN_H);
}

OutputRect Scaling::covering(const ScreenBox& b) const {
  if (b.empty()) return OutputRect{0, 0, 0, 0};
  return OutputRect{col[b.x1], row[b.y1], col[b.x2 + 1] - col[b.x1], row[b.y2 + 1] - row[b.y1]};
}

// Its loops are the window's busiest: the function starts on a cache line of its own, so that
// their speed does not hang on what the linker happened to place before it (a third more time
// for the same instructions, met when other files of the backend grew).
__attribute__((aligned(64))) void expand(const uint8_t* src, const ScreenBox& b, const uint32_t colours[16], Pixels32 out,
                                         const Scaling& s) {
  if (b.empty()) return;
  const int x0 = s.col[b.x1], width = s.col[b.x2 + 1] - x0;
  auto at = [&](int x, int y) { return out.pixels + static_cast<std::ptrdiff_t>(y - out.y) * out.pitch + (x - out.x); };
  // A whole scale (the usual case) is a fixed run per pixel; any other size has runs of two lengths.
  const int k = s.picture.w % SCREEN_W == 0 ? s.picture.w / SCREEN_W : 0;
  for (int y = b.y1; y <= b.y2; ++y) {
    const int r0 = s.row[y], r1 = s.row[y + 1];
    if (r0 == r1) continue;
    const uint8_t* in = src + y * SCREEN_W;
    uint32_t* const first = at(x0, r0);
    uint32_t* d = first;
    if (k == 1) {
      for (int x = b.x1; x <= b.x2; ++x) *d++ = colours[in[x] & 15];
    } else if (k == 2) {
      for (int x = b.x1; x <= b.x2; ++x, d += 2) d[0] = d[1] = colours[in[x] & 15];
    } else {
      for (int x = b.x1; x <= b.x2; ++x) {
        const uint32_t v = colours[in[x] & 15];
        for (uint32_t* end = first + (s.col[x + 1] - x0); d < end; ++d) *d = v;
      }
    }
    for (int r = r0 + 1; r < r1; ++r) std::memcpy(at(x0, r), first, static_cast<size_t>(width) * 4);
  }
}

void fill_borders(uint32_t colour, uint32_t* pixels, int pitch, const Scaling& s) {
  const OutputRect& p = s.picture;
  for (int y = 0; y < s.dh; ++y) {
    uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    if (y < p.y || y >= p.y + p.h) {
      std::fill(row, row + s.dw, colour);
    } else {
      std::fill(row, row + p.x, colour);
      std::fill(row + p.x + p.w, row + s.dw, colour);
    }
  }
}

}  // namespace rf
