// gif.cpp -- animated GIFs through giflib: the 16 colours as the palette, each frame only the
// rectangle that changed (drawn over the one before), its delay in hundredths of a second
// from the virtual times of two presents, so the pace is the game's whatever the machine's.
#include "gif.h"
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "graph.h"
#include "headless.h"

namespace rf {
namespace {
constexpr uint32_t HOLD_CS = 200;  // the last picture stays this long before it begins again
const size_t PIXELS = static_cast<size_t>(SCREEN_W) * SCREEN_H;
}  // namespace

bool GifWriter::open(const std::string& path, int scale) {
  // A file like any other the runner writes (giflib's own would be the user's alone).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  int error = 0;
  gif_ = fd < 0 ? nullptr : EGifOpenFileHandle(fd, &error);
  if (!gif_) {
    std::fprintf(stderr, "ridgefire-script: cannot write %s: %s\n", path.c_str(),
                 fd < 0 ? std::strerror(errno) : GifErrorString(error));
    if (fd >= 0) ::close(fd);
    return false;
  }
  path_ = path;
  scale_ = scale;
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = palette_rgb(static_cast<uint8_t>(i));
    colours[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)};
  }
  ColorMapObject* map = GifMakeMapObject(16, colours);
  EGifSetGifVersion(gif_, true);
  ok_ = EGifPutScreenDesc(gif_, SCREEN_W * scale, SCREEN_H * scale, 4, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // Played over and over, as the browsers play such pictures.
  static const GifByteType loop[] = {1, 0, 0};
  ok_ = ok_ && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif_, 3, loop) == GIF_OK &&
        EGifPutExtensionTrailer(gif_) == GIF_OK;
  shown_.assign(PIXELS, 0xFF);  // nothing yet: the first frame is all of the screen
  has_pending_ = false;
  looked_version_ = ~0ull;
  frames_ = 0;
  return true;
}

void GifWriter::look(uint64_t t_ms) {
  if (!gif_ || frame_version() == looked_version_) return;
  looked_version_ = frame_version();
  const uint8_t* fb = framebuffer();
  const std::vector<uint8_t>& last = has_pending_ ? pending_ : shown_;
  if (std::memcmp(fb, last.data(), PIXELS) == 0) return;  // a still stretch goes on
  const uint64_t cs = (t_ms + 5) / 10;
  // A picture replaced within the same hundredth was never seen for a frame's time.
  if (has_pending_ && cs > pending_cs_) put(static_cast<uint32_t>(cs - pending_cs_));
  pending_.assign(fb, fb + PIXELS);
  pending_cs_ = cs;
  has_pending_ = true;
}

// The pending frame goes out: the rectangle where it differs from what the file shows.
void GifWriter::put(uint32_t delay_cs) {
  int x0 = SCREEN_W, y0 = SCREEN_H, x1 = -1, y1 = -1;
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x)
      if (pending_[y * SCREEN_W + x] != shown_[y * SCREEN_W + x]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // the same picture, held on (the last one)
  GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, static_cast<int>(std::min<uint32_t>(delay_cs, 65535)),
                           NO_TRANSPARENT_COLOR};
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  const int w = (x1 - x0 + 1) * scale_, h = (y1 - y0 + 1) * scale_;
  ok_ = ok_ && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
        EGifPutImageDesc(gif_, x0 * scale_, y0 * scale_, w, h, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<size_t>(w));
  for (int y = y0; y <= y1 && ok_; ++y) {
    for (int x = 0; x < w; ++x) row[x] = pending_[y * SCREEN_W + x0 + x / scale_];
    for (int k = 0; k < scale_ && ok_; ++k) ok_ = EGifPutLine(gif_, row.data(), w) == GIF_OK;
  }
  shown_ = pending_;
  ++frames_;
}

bool GifWriter::close() {
  if (!gif_) return false;
  if (has_pending_) put(HOLD_CS);
  int error = 0;
  const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
  gif_ = nullptr;
  if (!ok_ || !closed) std::fprintf(stderr, "ridgefire-script: could not write %s\n", path_.c_str());
  return ok_ && closed;
}

}  // namespace rf
