// fuzz_archive.cpp -- the picture-file readers on arbitrary files: each read gives a picture
// that draws anywhere on the screen, or stops over the file (a test hook turns the stop into
// an exception so the run goes on). The first two bytes choose the record and the drawing.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "archive.h"
#include "dos.h"
#include "graph.h"
#include "headless.h"

namespace {

struct Stopped {};

[[noreturn]] void throw_stop(int, const std::string& message) {
  if (message.rfind("pix.dat: ", 0) != 0 && message.rfind("intro.dat: ", 0) != 0) std::abort();
  throw Stopped{};
}

rf::HeadlessBackend* backend = nullptr;
std::filesystem::path dir;

void set_up() {
  backend = new rf::HeadlessBackend;
  rf::set_backend(backend);
  rf::reset_raster();
  dir = std::filesystem::path(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") /
        ("rf_fuzz_archive_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  rf::set_data_dir(dir.string());
  rf::set_stop_hook(throw_stop);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!backend) set_up();
  if (size < 2) return 0;
  const uint8_t num = data[0], how = data[1];
  const bool single = num == 255;  // the title picture's reader instead of the walk
  const std::string name = single ? "intro.dat" : "pix.dat";
  {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
  }
  try {
    IMAGEPTR p = single ? RETRIEVE_IMAGE(name) : RETRIEVE_NEXT_IMAGE(name, num);
    if (!p || !p->IMAGE || p->SIZE < 6) std::abort();
    const int16_t w = static_cast<int16_t>(p->IMAGE[0] | p->IMAGE[1] << 8);
    const int16_t h = static_cast<int16_t>(p->IMAGE[2] | p->IMAGE[3] << 8);
    if (p->SIZE != IMAGESIZE(0, 0, w, h)) std::abort();  // the length its own header gives
    // Drawn partly off screen at either corner, in every put mode the game knows.
    const int16_t x = static_cast<int16_t>((how & 0x0F) * 48 - 120);
    const int16_t y = static_cast<int16_t>((how >> 4) * 36 - 90);
    PUT_IMAGE(x, y, p, static_cast<uint8_t>(how % 5));
    DISPOSEIMAGE(p);
  } catch (const Stopped&) {
  }
  return 0;
}
