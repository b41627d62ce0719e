// field_bench.cpp -- the full field redraw that follows every explosion, on a hellish
// landscape with ten tanks.
#include <benchmark/benchmark.h>
#include "dos.h"
#include "field.h"
#include "globals.h"
#include "graph.h"
#include "headless.h"
#include "images.h"

namespace {
void BM_ShowField(benchmark::State& state) {
  rf::HeadlessBackend hb;
  rf::set_backend(&hb);
  rf::reset_raster();
  rf::reset_globals();
  rf::seed_random(3);
  for (int x = 1; x <= 19; ++x)
    for (int y = 1; y <= 19; ++y) WORLD[x][y] = static_cast<uint8_t>(RANDOM(7));
  SETFILLSTYLE(SOLIDFILL, 14);
  BAR(0, 0, 15, 15);
  TANKBLANK = GET_IMAGE(0, 0, 15, 15);
  NUMPLAYERS = 10;
  for (int i = 1; i <= 10; ++i) {
    PLAYER[i].PICT = GET_IMAGE(0, 0, 15, 15);
    PLAYER[i].X = static_cast<uint8_t>(i);
    PLAYER[i].Y = static_cast<uint8_t>(19 - i);
    PLAYER[i].ACTIVE = true;
  }
  for (auto _ : state) SHOW_FIELD();
  rf::reset_globals();
  rf::set_backend(nullptr);
}
BENCHMARK(BM_ShowField)->Unit(benchmark::kMicrosecond);
}  // namespace
