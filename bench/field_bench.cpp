// field_bench.cpp -- the full field redraw that follows every explosion, on a hellish
// landscape with ten tanks.
#include <benchmark/benchmark.h>
#include "bench_setup.h"
#include "field.h"

namespace {
void BM_ShowField(benchmark::State& state) {
  rf::HeadlessBackend hb;
  rf::hellish_scene(hb);
  for (auto _ : state) SHOW_FIELD();
  rf::end_scene();
}
BENCHMARK(BM_ShowField)->Unit(benchmark::kMicrosecond);
}  // namespace
