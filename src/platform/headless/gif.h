// gif.h -- a film's frames (film.h) written to an animated GIF file by giflib.
#pragma once
#include <string>
#include "film.h"

struct GifFileType;

namespace rf {

class GifFile {
public:
  // The picture 640 x 480 times scale (1..4); false after a line on stderr when the file
  // cannot be written.
  bool open(const std::string& path, int scale);
  // A frame drawn over the ones before; false once the file could not be written.
  bool put(const GifFrame& f);
  // The file closed; false, after a line on stderr, when it could not be written.
  bool close();

private:
  GifFileType* gif_ = nullptr;
  std::string path_;
  bool ok_ = true;
};

}  // namespace rf
