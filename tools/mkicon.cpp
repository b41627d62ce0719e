// mkicon.cpp -- the desktop icon: a square of the title picture in intro.dat (the hills and
// the tank under the title), written as a PNG of the size asked for.
// Usage: mkicon INTRO.DAT SIZE OUT.PNG
#include <png.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "archive.h"
#include "dos.h"
#include "graph.h"
#include "headless.h"
#include "images.h"

namespace {

bool write_png(const std::string& path, int size, const std::vector<uint8_t>& rgb) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, const_cast<png_byte*>(rgb.data() + static_cast<size_t>(y) * size * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 4 ? std::atoi(argv[2]) : 0;
  if (size < 16 || size > 512) {
    std::fprintf(stderr, "usage: mkicon INTRO.DAT SIZE OUT.PNG  (SIZE 16..512)\n");
    return 2;
  }
  rf::HeadlessBackend hb;
  rf::set_backend(&hb);
  rf::reset_raster();
  IMAGEPTR title = RETRIEVE_IMAGE(argv[1]);
  if (!title) {
    std::fprintf(stderr, "mkicon: %s has no picture\n", argv[1]);
    return 1;
  }
  PUT_IMAGE(0, 0, title, COPYPUT);
  DISPOSEIMAGE(title);

  // The picture's extent: the box around everything it drew.
  const uint8_t* fb = rf::framebuffer();
  int w = 0, h = 0;
  for (int y = 0; y < rf::SCREEN_H; ++y)
    for (int x = 0; x < rf::SCREEN_W; ++x)
      if (fb[y * rf::SCREEN_W + x]) w = std::max(w, x + 1), h = std::max(h, y + 1);
  // The lower part holds the landscape and the tank; its left-hand square makes the icon.
  const int side = std::min(w, h * 6 / 10);
  if (side < 8) {
    std::fprintf(stderr, "mkicon: the title picture is too small\n");
    return 1;
  }
  const int x0 = 0, y0 = h - side;

  // Each icon pixel averages the title pixels it covers, so any size stays faithful.
  std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int sx0 = x0 + x * side / size, sx1 = std::max(sx0 + 1, x0 + (x + 1) * side / size);
      const int sy0 = y0 + y * side / size, sy1 = std::max(sy0 + 1, y0 + (y + 1) * side / size);
      long r = 0, g = 0, b = 0, n = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          const uint32_t c = rf::palette_rgb(fb[sy * rf::SCREEN_W + sx]);
          r += c >> 16, g += (c >> 8) & 255, b += c & 255, ++n;
        }
      uint8_t* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
      p[0] = static_cast<uint8_t>(r / n), p[1] = static_cast<uint8_t>(g / n),
      p[2] = static_cast<uint8_t>(b / n);
    }
  if (!write_png(argv[3], size, rgb)) {
    std::fprintf(stderr, "mkicon: cannot write %s\n", argv[3]);
    return 1;
  }
  rf::set_backend(nullptr);
  return 0;
}
