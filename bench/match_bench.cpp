// match_bench.cpp -- a whole match of ten computers over five games on the headless backend:
// how much faster than real time it plays, and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <chrono>
#include "bench_setup.h"

namespace {

// Each repetition plays another seed. The score tables' 50-second waits are left out of
// the game time: they cost next to nothing to simulate and would flatter the figure.
void BM_ComputerMatch(benchmark::State& state) {
  rf::HeadlessBackend hb;
  rf::league_start(hb, RF_BINARY_DIR);
  static uint32_t seed = 0;
  rf::LeagueRules rules;
  rules.terrain = 3;
  rules.walls = 2;
  rules.wind = 3;
  rules.games = 5;
  double game_s = 0, real_s = 0, turns = 0;
  for (auto _ : state) {
    hb.reset();
    hb.set_time_limit(24ull * 3600 * 1000);
    const auto t0 = std::chrono::steady_clock::now();
    const rf::MatchRecord m = rf::play_match(hb, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}, rules, ++seed);
    real_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    game_s += m.play_ms / 1000.0;
    turns += m.turns;
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["x_real_time"] = game_s / real_s;
  state.counters["game_s"] = game_s / static_cast<double>(state.iterations());
  state.counters["turns"] = turns / static_cast<double>(state.iterations());
  state.counters["peak_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
  rf::end_scene();
}
BENCHMARK(BM_ComputerMatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
