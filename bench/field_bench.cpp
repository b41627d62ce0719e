// field_bench.cpp -- the field redraw that follows every explosion, on a hellish landscape
// with ten tanks: drawn whole, and drawn where a crater and its blast changed it.
#include <benchmark/benchmark.h>
#include "bench_setup.h"
#include "explode.h"
#include "field.h"
#include "graph.h"

namespace {
void BM_ShowFieldWhole(benchmark::State& state) {
  rf::HeadlessBackend hb;
  rf::hellish_scene(hb);
  for (auto _ : state) {
    rf::forget_field();
    SHOW_FIELD();
  }
  rf::end_scene();
}
BENCHMARK(BM_ShowFieldWhole)->Unit(benchmark::kMicrosecond);

// A crater of radius 4 dug and filled in turn at cells across the field, with the rings
// of its blast drawn over it, as an explosion leaves the screen before the redraw.
void BM_ShowFieldAfterCrater(benchmark::State& state) {
  rf::HeadlessBackend hb;
  rf::hellish_scene(hb);
  SHOW_FIELD();
  int k = 0;
  for (auto _ : state) {
    const int16_t x = static_cast<int16_t>(3 + (k * 7) % 15), y = static_cast<int16_t>(3 + (k * 11) % 15);
    const bool dig = (k++ / 15) % 2 == 0;
    for (int z = 0; z <= 4; ++z) SHIFT_CIRCLE(x, y, static_cast<int16_t>(z), 4, dig);
    SETVIEWPORT(168, 8, 632, 472, true);
    SETCOLOR(12);
    for (uint16_t r = 4; r <= 32; r += 4) CIRCLE(SFX(8 * x, 8 * y), SFY(8 * y, 8 * REF(x, y)), r);
    if (state.range(0)) rf::forget_field();
    SHOW_FIELD();
  }
  rf::end_scene();
}
BENCHMARK(BM_ShowFieldAfterCrater)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
