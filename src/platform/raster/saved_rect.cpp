// saved_rect.cpp -- saved screen rectangles: IMAGESIZE, GETIMAGE and PUTIMAGE in the
// four-plane layout that the picture files hold byte for byte.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graph.h"
#include "raster_internal.h"

namespace {
using namespace rf::raster;

// Bit k of every byte lane gathered into one plane byte, lane 0 in the highest bit.
inline uint8_t gather(uint64_t pixels, int k) {
  // The mask leaves one bit per lane, at bit 8j. The multiplier's bits sit nine apart, so lane j
  // reaches bit 7 - j of the top byte, and no two products share a bit, so nothing carries into
  // it.
  return uint8_t((((pixels >> k) & 0x0101010101010101ull) * 0x8040201008040201ull) >> 56);
}

// Six header bytes, then four planes of whole bytes per row: 10 by 3 pixels take 6 + 3 * 4 * 2 =
// 30. The sum is 64-bit so that it cannot wrap before IMAGESIZE compares it.
uint64_t size_of(int w, int h) { return 6 + uint64_t(h) * 4 * ((uint64_t(w) + 7) / 8); }
}  // namespace

uint16_t IMAGESIZE(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const uint64_t n = size_of(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
  return n > 65535 ? 0 : uint16_t(n);
}

void GETIMAGE(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer) {
  // A rectangle too large for a 16-bit size leaves the buffer untouched, header included.
  if (!buffer || IMAGESIZE(x1, y1, x2, y2) == 0) return;
  int ax = st.org_x + std::min(x1, x2), ay = st.org_y + std::min(y1, y2);
  const int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1, bpr = (w + 7) / 8;
  auto* out = static_cast<uint8_t*>(buffer);
  // Width and height are stored less one, low byte first; PUTIMAGE adds the one back.
  out[0] = uint8_t(w - 1), out[1] = uint8_t((w - 1) >> 8);
  out[2] = uint8_t(h - 1), out[3] = uint8_t((h - 1) >> 8);
  out[4] = out[5] = 0;
  out += 6;
  if (!st.drawing) return (void)std::memset(out, 0, size_t(h) * 4 * bpr);
  for (int r = 0; r < h; ++r, out += 4 * bpr) {
    const int sy = ay + r;
    const bool row_on = sy >= 0 && sy < rf::SCREEN_H;
    // An off-screen row borrows row 0 only to keep the pointer inside the array; its pixels stay
    // 0.
    const uint8_t* src = rf::raster::screen + (row_on ? sy : 0) * rf::SCREEN_W;
    for (int k = 0; k < bpr; ++k) {
      const int sx = ax + 8 * k, n = std::min(8, w - 8 * k);
      uint64_t px = 0;
      if (row_on) {
        // A whole load needs eight image columns on the screen; otherwise the lanes off the screen
        // or past the width stay 0.
        if (sx >= 0 && sx + 8 <= rf::SCREEN_W && n == 8) {
          px = load8(src + sx);
        } else {
          for (int j = 0; j < n; ++j)
            if (sx + j >= 0 && sx + j < rf::SCREEN_W) px |= uint64_t(src[sx + j]) << (8 * j);
        }
      }
      for (int p = 0; p < 4; ++p) out[p * bpr + k] = gather(px, p);
    }
  }
}

void PUTIMAGE(int16_t x, int16_t y, const void* buffer, uint8_t mode) {
  if (!buffer || mode > NOTPUT || !st.drawing) return;
  const auto* in = static_cast<const uint8_t*>(buffer);
  const int w = (in[0] | in[1] << 8) + 1, h = (in[2] | in[3] << 8) + 1, bpr = (w + 7) / 8;
  const int ox = st.org_x + x, oy = st.org_y + y;
  // the image columns and rows that land inside the clip rectangle
  const int c0 = std::max(0, st.cx1 - ox), c1 = std::min(w - 1, st.cx2 - ox);
  const int r0 = std::max(0, st.cy1 - oy), r1 = std::min(h - 1, st.cy2 - oy);
  if (c0 <= c1 && r0 <= r1) {
    touched(ox + c0, oy + r0, ox + c1, oy + r1);
    static std::vector<uint8_t> row;
    // Rounded up to whole groups of eight, so the last store8 stays inside.
    row.resize(size_t(bpr) * 8);
    // With c0 = 3 and c1 = 12, groups 0 and 1 are unpacked and ten pixels used from row[3].
    const int k0 = c0 / 8, k1 = c1 / 8;
    for (int r = r0; r <= r1; ++r) {
      const uint8_t* planes = in + 6 + size_t(r) * 4 * bpr;
      for (int k = k0; k <= k1; ++k) {
        const uint64_t px = spread.v[planes[k]] | spread.v[planes[bpr + k]] << 1 |
                            spread.v[planes[2 * bpr + k]] << 2 | spread.v[planes[3 * bpr + k]] << 3;
        store8(row.data() + 8 * k, px);
      }
      const uint8_t* s = row.data() + c0;
      uint8_t* d = rf::raster::screen + (oy + r) * rf::SCREEN_W + ox + c0;
      const int n = c1 - c0 + 1;
      switch (mode) {
        case COPYPUT: std::memcpy(d, s, n); break;
        case XORPUT: for (int i = 0; i < n; ++i) d[i] ^= s[i]; break;
        case ORPUT: for (int i = 0; i < n; ++i) d[i] |= s[i]; break;
        case ANDPUT: for (int i = 0; i < n; ++i) d[i] &= s[i]; break;
        case NOTPUT: for (int i = 0; i < n; ++i) d[i] = s[i] ^ 15; break;
      }
    }
  }
  // Counts even when the clip left nothing to draw.
  bump();
}
