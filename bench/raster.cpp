// raster.cpp -- timings of the raster's heavy operations: polygon fills of the field, a
// patterned flood fill of the whole screen, saved-rectangle puts and size-2 text.
// Run: build/bench/bench_raster --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <vector>

#include "graph.h"

namespace {
// The cell (x, y) of the 19 x 19 field in the oblique grid of the field view.
void cell(int x, int y, POINTTYPE q[4]) {
  auto p = [](int gx, int gy) { return POINTTYPE{int16_t(16 * gx - 8 * gy + 144), int16_t(8 * gy + 160)}; };
  q[0] = p(x, y), q[1] = p(x + 1, y), q[2] = p(x + 1, y + 1), q[3] = p(x, y + 1);
}

void BM_FillPolyFieldCell(benchmark::State& state) {
  rf::reset_raster();
  SETFILLSTYLE(SOLIDFILL, 2);
  POINTTYPE q[4];
  cell(9, 9, q);
  for (auto _ : state) FILLPOLY(4, q);
}
BENCHMARK(BM_FillPolyFieldCell);

void BM_FillPolyWholeFieldQuad(benchmark::State& state) {
  rf::reset_raster();
  SETFILLSTYLE(SOLIDFILL, 2);
  POINTTYPE a[4], b[4];
  cell(0, 0, a);
  cell(18, 18, b);
  const POINTTYPE q[4] = {a[0], {b[1].X, a[1].Y}, b[2], {a[3].X, b[3].Y}};
  for (auto _ : state) FILLPOLY(4, q);
}
BENCHMARK(BM_FillPolyWholeFieldQuad);

void BM_FillPoly361Cells(benchmark::State& state) {
  rf::reset_raster();
  std::vector<POINTTYPE> quads(361 * 4);
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 19; ++x) cell(x, y, &quads[(y * 19 + x) * 4]);
  for (auto _ : state)
    for (int i = 0; i < 361; ++i) {
      SETFILLSTYLE(SOLIDFILL, uint16_t(i % 7));
      FILLPOLY(4, &quads[i * 4]);
    }
}
BENCHMARK(BM_FillPoly361Cells);

// The game's background: a black screen flooded with light grey thin diagonals. The border
// colour never occurs, so every round covers the whole screen again.
void BM_FloodFillScreenPattern3(benchmark::State& state) {
  rf::reset_raster();
  SETFILLSTYLE(LTSLASHFILL, 7);
  for (auto _ : state) FLOODFILL(2, 2, 2);
}
BENCHMARK(BM_FloodFillScreenPattern3);

void BM_PutImage16x16(benchmark::State& state) {
  rf::reset_raster();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) PUTPIXEL(int16_t(x), int16_t(y), uint16_t((x + y) & 15));
  std::vector<uint8_t> img(IMAGESIZE(0, 0, 15, 15));
  GETIMAGE(0, 0, 15, 15, img.data());
  const auto mode = uint8_t(state.range(0));
  for (auto _ : state) PUTIMAGE(203, 101, img.data(), mode);
}
BENCHMARK(BM_PutImage16x16)->DenseRange(COPYPUT, NOTPUT);

void BM_OutTextSize2(benchmark::State& state) {
  rf::reset_raster();
  SETTEXTSTYLE(0, 0, 2);
  const std::string line = "Power 750  Turn 270 ";  // 20 characters
  for (auto _ : state) OUTTEXTXY(0, 100, line);
}
BENCHMARK(BM_OutTextSize2);
}  // namespace
