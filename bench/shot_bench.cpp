// shot_bench.cpp -- one step of a projectile's flight, and the largest explosions, each with
// the field redraw the game does after it.
#include <benchmark/benchmark.h>
#include "bench_setup.h"
#include "explode.h"
#include "shot.h"

namespace {

// A shell from tank 1 fired straight up, followed step by step; it is launched again before
// it comes down, so every measured step is one of flight (the landing is the explosion's
// benchmark).
void BM_FiringStep(benchmark::State& state) {
  rf::HeadlessBackend hb;
  rf::hellish_scene(hb);
  WHO = 1;
  PLAYER[1].DIR[1] = 0;
  PLAYER[1].DIR[2] = 90;
  PLAYER[1].POWER = 600;
  PLAYER[1].SEL = 1;
  SHOTREC start{};
  SETUP_SHOT(1, start);
  int flight = 0;
  for (SHOTREC s = start; flight < 1000 && s.HIT == 0; ++flight) {
    // a dry run on a copy of the shot's path, without the drawing
    int16_t X = s.X, Y = s.Y, Z = s.Z, DX = s.DX, DY = s.DY, DZ = s.DZ;
    s.HIT = MOVESHOT(X, Y, Z, DX, DY, DZ);
    s.X = X, s.Y = Y, s.Z = Z, s.DX = DX, s.DY = DY;
    s.DZ = static_cast<int16_t>(DZ > -80 ? DZ - 1 : DZ);
  }
  const int steps = flight > 2 ? flight - 2 : 1;
  SHOTREC shot = start;
  int n = 0;
  for (auto _ : state) {
    if (n++ == steps) shot = start, n = 1;
    benchmark::DoNotOptimize(FIRING_STEP(shot, true));
  }
  state.counters["steps_in_flight"] = steps;
  rf::end_scene();
}
BENCHMARK(BM_FiringStep)->Unit(benchmark::kMicrosecond);

// An explosion of radius 8 in the middle of the field (star: the biggest digger's; circle:
// the round kind), away from the tanks, ground and tanks destroyable, field redrawn after.
// The landscape is put back before each one so every explosion digs the same crater.
void explode(benchmark::State& state, uint8_t kind) {
  rf::HeadlessBackend hb;
  rf::hellish_scene(hb);
  for (int i = 1; i <= 10; ++i) {
    PLAYER[i].X = static_cast<uint8_t>(i < 6 ? 2 * i + 4 : 2 * i - 6);
    PLAYER[i].Y = static_cast<uint8_t>(i < 6 ? 1 : 19);
  }
  const GLOBE before = WORLD;
  const int16_t x = 10 * 8, y = 10 * 8, z = static_cast<int16_t>(8 * (REF(10, 10) + 1));
  for (auto _ : state) {
    WORLD = before;
    EXPLODEAT(x, y, z, 1, kind, 8, true, true, true);
  }
  rf::end_scene();
}
void BM_ExplodeStar8(benchmark::State& state) { explode(state, 1); }
void BM_ExplodeCircle8(benchmark::State& state) { explode(state, 2); }
BENCHMARK(BM_ExplodeStar8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplodeCircle8)->Unit(benchmark::kMicrosecond);

}  // namespace
