// sdl_delay.cpp -- how exactly DELAY keeps its time on the SDL backend: calls of a few
// lengths, timed on the monotonic clock; mean, 99th percentile and worst error in ms.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "crt.h"
#include "sdl_backend.h"

namespace {

void BM_Delay(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  rf::SdlBackend b;
  rf::set_backend(&b);
  const auto ms = static_cast<uint16_t>(state.range(0));
  std::vector<double> errors;
  double sum = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    DELAY(ms);
    double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(took / 1000);
    double err = took - ms;
    sum += err;
    errors.push_back(std::abs(err));
    if (std::getenv("RF_DELAY_LOG")) std::fprintf(stderr, "%u ms: %+.3f\n", ms, err);
  }
  std::sort(errors.begin(), errors.end());
  const size_t n = errors.size();
  state.counters["mean_err_ms"] = sum / static_cast<double>(n);
  // the error that 99 calls in 100 stay within
  state.counters["p99_err_ms"] = errors[std::min(n - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1)];
  state.counters["worst_err_ms"] = errors.back();
  rf::set_backend(nullptr);
}
BENCHMARK(BM_Delay)->Arg(1)->Arg(10)->Arg(20)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delay)->Arg(100)->Arg(500)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
