// gif.h -- the screen as an animated GIF, written as the game goes: a frame for every picture
// the window would present, its delay the virtual time until the next, still stretches one
// frame; giflib writes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

namespace rf {

class GifWriter {
public:
  // The picture 640 x 480 times scale (1..4); false after a line on stderr when the file
  // cannot be written.
  bool open(const std::string& path, int scale);
  // The screen at virtual time t_ms: a frame when it differs from the last one.
  void look(uint64_t t_ms);
  // The last frame, held for a while, and the file closed; false when it could not be written.
  bool close();
  bool is_open() const { return gif_ != nullptr; }
  size_t frames() const { return frames_; }

private:
  void put(uint32_t delay_cs);
  GifFileType* gif_ = nullptr;
  std::string path_;
  int scale_ = 1;
  bool ok_ = true;
  std::vector<uint8_t> shown_;    // what the file shows after its last frame
  std::vector<uint8_t> pending_;  // the frame whose delay the next one tells
  uint64_t pending_cs_ = 0;       // its moment, in hundredths of a second
  bool has_pending_ = false;
  uint64_t looked_version_ = ~0ull;
  size_t frames_ = 0;
};

}  // namespace rf
