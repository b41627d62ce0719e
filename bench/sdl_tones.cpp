// sdl_tones.cpp -- a fixed tone schedule played through SOUND, DELAY and NOSOUND on the
// SDL backend, for recording with SDL_AUDIODRIVER=disk (bench/measure_sdl.sh measures it):
// 440 Hz for 1 s, ten 20 ms tones of 1000 Hz every 100 ms, then 440 Hz that SOUND(18)
// leaves sounding for 200 ms in all.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include "crt.h"
#include "sdl_backend.h"

namespace {

void BM_ToneSchedule(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  rf::SdlOptions o;
  o.hidden = true;
  rf::SdlBackend b(o);
  rf::set_backend(&b);
  for (auto _ : state) {
    DELAY(200);
    SOUND(440);
    DELAY(1000);
    NOSOUND();
    DELAY(200);
    for (int i = 0; i < 10; ++i) {
      SOUND(1000);
      DELAY(20);
      NOSOUND();
      DELAY(80);
    }
    DELAY(100);
    SOUND(440);
    DELAY(100);
    SOUND(18);
    DELAY(100);
    NOSOUND();
    DELAY(300);  // the last events leave the queue
  }
  state.counters["audio"] = b.has_audio() ? 1 : 0;
  rf::set_backend(nullptr);
}
BENCHMARK(BM_ToneSchedule)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
