// sdl_present.cpp -- the cost of a present on each path (CPU of every thread of the process),
// beside the limit: the colour expansion at 2x and a window-surface update alone, written
// here as plainly as it can be, with no backend around it.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "graph.h"
#include "sdl_backend.h"
#include "sdl_scale.h"
#include "sdl_view.h"

namespace {

void fill_test_picture() {
  uint8_t* fb = rf::framebuffer();
  for (int i = 0; i < rf::SCREEN_W * rf::SCREEN_H; ++i) fb[i] = static_cast<uint8_t>((i / 7 + i / 640) & 15);
}

void use_a_display() {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// The game's expansion of a whole frame at 2x into memory.
void BM_Expand2x(benchmark::State& state) {
  fill_test_picture();
  const rf::Scaling s(2 * rf::SCREEN_W, 2 * rf::SCREEN_H);
  std::vector<uint32_t> out(4 * rf::SCREEN_W * rf::SCREEN_H);
  for (auto _ : state) {
    rf::expand(rf::framebuffer(), rf::ScreenBox{0, 0, rf::SCREEN_W - 1, rf::SCREEN_H - 1}, rf::PALETTE_ARGB,
               rf::Pixels32{out.data(), 2 * rf::SCREEN_W}, s);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Expand2x)->Unit(benchmark::kMicrosecond);

// A whole frame presented into a window of the given scale.
void BM_Present(benchmark::State& state, rf::PresentPath path, int scale) {
  use_a_display();
  rf::SdlOptions o;
  o.width = rf::SCREEN_W * scale;
  o.height = rf::SCREEN_H * scale;
  o.present = path;
  rf::SdlBackend b(o);
  rf::set_backend(&b);
  fill_test_picture();
  for (auto _ : state) {
    rf::framebuffer()[0] ^= 1;
    b.present();
  }
  rf::set_backend(nullptr);
}
// The path this machine gets, which the targets are for.
BENCHMARK_CAPTURE(BM_Present, chosen_2x, rf::PresentPath::automatic, 2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, surface_1x, rf::PresentPath::surface, 1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, surface_2x, rf::PresentPath::surface, 2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, renderer_2x, rf::PresentPath::renderer, 2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// An animation's frame: a 16 x 16 square changes colour, and the present shows that much.
void BM_PresentSmallChange(benchmark::State& state, rf::PresentPath path) {
  use_a_display();
  rf::SdlOptions o;
  o.width = 2 * rf::SCREEN_W;
  o.height = 2 * rf::SCREEN_H;
  o.present = path;
  rf::SdlBackend b(o);
  rf::set_backend(&b);
  fill_test_picture();
  b.present();
  uint16_t c = 0;
  for (auto _ : state) {
    SETFILLSTYLE(SOLIDFILL, ++c & 15);
    BAR(300, 200, 315, 215);
    b.present_changes();
  }
  rf::set_backend(nullptr);
}
BENCHMARK_CAPTURE(BM_PresentSmallChange, surface_2x, rf::PresentPath::surface)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PresentSmallChange, renderer_2x, rf::PresentPath::renderer)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The limit: a plain 2x expansion straight into the window's surface and one update of it.
void BM_PresentLimit(benchmark::State& state) {
  use_a_display();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
  SDL_Window* w = SDL_CreateWindow("limit", 0, 0, 2 * rf::SCREEN_W, 2 * rf::SCREEN_H, 0);
  SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
  if (!s || s->format->BytesPerPixel != 4) {
    state.SkipWithError("no 32-bit window surface");
  } else {
    fill_test_picture();
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i)
      colours[i] = SDL_MapRGB(s->format, uint8_t(rf::PALETTE_ARGB[i] >> 16), uint8_t(rf::PALETTE_ARGB[i] >> 8),
                              uint8_t(rf::PALETTE_ARGB[i]));
    for (auto _ : state) {
      rf::framebuffer()[0] ^= 1;
      for (int y = 0; y < rf::SCREEN_H; ++y) {
        const uint8_t* in = rf::framebuffer() + y * rf::SCREEN_W;
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + 2 * y * s->pitch);
        for (int x = 0; x < rf::SCREEN_W; ++x) row[2 * x] = row[2 * x + 1] = colours[in[x] & 15];
        std::memcpy(reinterpret_cast<uint8_t*>(row) + s->pitch, row, 2 * rf::SCREEN_W * 4);
      }
      SDL_UpdateWindowSurface(w);
    }
  }
  if (w) SDL_DestroyWindow(w);
  SDL_Quit();
}
BENCHMARK(BM_PresentLimit)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
