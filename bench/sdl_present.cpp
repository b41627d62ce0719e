// sdl_present.cpp -- the cost of one present: the framebuffer through the colour table,
// the upload into the streaming texture, and the scaled copy to the window.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>
#include "graph.h"
#include "sdl_backend.h"
#include "sdl_view.h"

namespace {

void fill_test_picture() {
  uint8_t* fb = rf::framebuffer();
  for (int i = 0; i < rf::SCREEN_W * rf::SCREEN_H; ++i) fb[i] = static_cast<uint8_t>((i / 7 + i / 640) & 15);
}

void BM_ConvertFrame(benchmark::State& state) {
  fill_test_picture();
  std::vector<uint32_t> out(rf::SCREEN_W * rf::SCREEN_H);
  for (auto _ : state) {
    rf::convert_frame(rf::framebuffer(), out.data(), rf::SCREEN_W);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * rf::SCREEN_W * rf::SCREEN_H);
}
BENCHMARK(BM_ConvertFrame);

// A whole present into a window of the given scale (on the display, or offscreen without one).
void BM_Present(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  rf::SdlOptions o;
  o.width = 640 * static_cast<int>(state.range(0));
  o.height = 480 * static_cast<int>(state.range(0));
  rf::SdlBackend b(o);
  rf::set_backend(&b);
  fill_test_picture();
  for (auto _ : state) {
    rf::framebuffer()[0] ^= 1;
    b.present();
  }
  rf::set_backend(nullptr);
}
BENCHMARK(BM_Present)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
