// gif.cpp -- animated GIFs through giflib: the film's palette as the file's, played over and
// over, each frame drawn over the one before with its delay in hundredths of a second.
#include "gif.h"
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "graph.h"

namespace rf {

bool GifFile::open(const std::string& path, int scale) {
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
  const std::vector<uint8_t> rgb = gif_palette();
  GifColorType colours[16];
  for (size_t i = 0; i < 16; ++i) colours[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
  ColorMapObject* map = GifMakeMapObject(16, colours);
  EGifSetGifVersion(gif_, true);
  ok_ = EGifPutScreenDesc(gif_, SCREEN_W * scale, SCREEN_H * scale, 4, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // Played over and over, as the browsers play such pictures.
  static const GifByteType loop[] = {1, 0, 0};
  ok_ = ok_ && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif_, 3, loop) == GIF_OK &&
        EGifPutExtensionTrailer(gif_) == GIF_OK;
  return true;
}

bool GifFile::put(const GifFrame& f) {
  GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, static_cast<int>(f.delay_cs), NO_TRANSPARENT_COLOR};
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  ok_ = ok_ && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
        EGifPutImageDesc(gif_, f.x, f.y, f.w, f.h, false, nullptr) == GIF_OK;
  // giflib takes rows it may not write to: each one copied out.
  std::vector<GifPixelType> row(static_cast<size_t>(f.w));
  for (int y = 0; y < f.h && ok_; ++y) {
    std::memcpy(row.data(), f.pixels.data() + static_cast<size_t>(y) * f.w, row.size());
    ok_ = EGifPutLine(gif_, row.data(), f.w) == GIF_OK;
  }
  return ok_;
}

bool GifFile::close() {
  if (!gif_) return false;
  int error = 0;
  const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
  gif_ = nullptr;
  if (!ok_ || !closed) std::fprintf(stderr, "ridgefire-script: could not write %s\n", path_.c_str());
  return ok_ && closed;
}

}  // namespace rf
