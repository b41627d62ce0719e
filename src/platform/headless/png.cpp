// png.cpp -- pictures of the screen through the standard 16-colour palette, for tests and
// the script runner's screenshots.
#include <png.h>
#include <cstdio>
#include <vector>
#include "graph.h"
#include "headless.h"

namespace rf {

// Writes the current screen to disk as an RGB picture. save_png opens the file, sets up libpng,
// then walks the framebuffer row by row, turning each colour index into 0xRRGGBB through
// palette_rgb and packing it as three bytes into one row buffer used again for the next row. The
// palette lookup keeps only the low four bits, so index 17 gives colour 1 and cannot read past the
// table.
uint32_t palette_rgb(uint8_t c) { return PALETTE_RGB[c & 15]; }

bool save_png(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  // Built before setjmp, so a jump back from libpng leaves it alive and the error return frees it
  // normally.
  std::vector<png_byte> row(SCREEN_W * 3);
  if (setjmp(png_jmpbuf(png))) {  // libpng reports its errors by jumping back here
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::fprintf(stderr, "%s: could not write the picture\n", path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, SCREEN_W, SCREEN_H, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const uint8_t* fb = framebuffer();
  for (int y = 0; y < SCREEN_H; ++y) {
    for (int x = 0; x < SCREEN_W; ++x) {
      uint32_t c = palette_rgb(fb[y * SCREEN_W + x]);
      row[x * 3] = static_cast<png_byte>(c >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(c >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
  bool ok = std::fclose(f) == 0;
  if (!ok) std::fprintf(stderr, "%s: could not write the picture\n", path.c_str());
  return ok;
}

}  // namespace rf
