// sdl_changes.h -- what differs between the screen and the picture last shown, as a few
// boxes: the rows that changed, in bands, each as wide as its changes.
#pragma once
#include <cstdint>
#include <vector>
#include "graph.h"

namespace rf {

// The pixels of now that differ from before (both 640 x 480), looked for inside within only.
// Bands of changed rows closer than a few rows are one box; there are at most MAX_BOXES.
std::vector<ScreenBox> changed_boxes(const uint8_t* now, const uint8_t* before, const ScreenBox& within);
constexpr int MAX_BOXES = 4;

}  // namespace rf
