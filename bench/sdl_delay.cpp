// sdl_delay.cpp -- how exactly DELAY keeps its time on the SDL backend: 50 calls each of a
// few lengths, timed on the monotonic clock; mean and worst error in milliseconds.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include "crt.h"
#include "sdl_backend.h"

namespace {

void BM_Delay(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  rf::SdlBackend b;
  rf::set_backend(&b);
  const auto ms = static_cast<uint16_t>(state.range(0));
  double sum = 0, worst = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    DELAY(ms);
    double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(took / 1000);
    double err = took - ms;
    sum += err;
    worst = std::max(worst, std::abs(err));
    if (std::getenv("RF_DELAY_LOG")) std::fprintf(stderr, "%u ms: %+.3f\n", ms, err);
  }
  state.counters["mean_err_ms"] = sum / static_cast<double>(state.iterations());
  state.counters["worst_err_ms"] = worst;
  rf::set_backend(nullptr);
}
BENCHMARK(BM_Delay)->Arg(1)->Arg(10)->Arg(20)->Arg(100)->Arg(500)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
