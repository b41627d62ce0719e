// sdl_changes.cpp -- the changed rows found and gathered into bands.
#include "sdl_changes.h"
#include <algorithm>
#include <cstring>

namespace rf {
namespace {
// Unchanged rows between two changes that still make them one box: a box costs a call and
// a rectangle's overhead, a few rows of pixels cost less.
constexpr int GAP = 8;
}  // namespace

std::vector<ScreenBox> changed_boxes(const uint8_t* now, const uint8_t* before, const ScreenBox& within) {
  std::vector<ScreenBox> boxes;
  if (within.empty()) return boxes;
  const int x1 = std::max(within.x1, 0), x2 = std::min(within.x2, SCREEN_W - 1);
  const int y1 = std::max(within.y1, 0), y2 = std::min(within.y2, SCREEN_H - 1);
  for (int y = y1; y <= y2; ++y) {
    const uint8_t* a = now + y * SCREEN_W;
    const uint8_t* b = before + y * SCREEN_W;
    if (x1 > x2 || std::memcmp(a + x1, b + x1, static_cast<size_t>(x2 - x1 + 1)) == 0) continue;
    int l = x1, r = x2;
    while (a[l] == b[l]) ++l;
    while (a[r] == b[r]) --r;
    const bool joins = !boxes.empty() && (y - boxes.back().y2 <= GAP || boxes.size() == MAX_BOXES);
    if (!joins) {
      boxes.push_back(ScreenBox{l, y, r, y});
      continue;
    }
    ScreenBox& last = boxes.back();
    last.x1 = std::min(last.x1, l), last.x2 = std::max(last.x2, r), last.y2 = y;
  }
  return boxes;
}

}  // namespace rf
