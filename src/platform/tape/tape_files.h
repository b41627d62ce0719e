// tape_files.h -- the files a tape is written to and read from: the writer's bytes go out at
// least every second and at every turn's mark; and what a tape is checked against.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "tape_format.h"

namespace rf::tape {

// A place for a tape's bytes that is not a file (the browser's storage): called with each
// stretch of the tape as it is written out; anew, the tape starts again with these bytes.
using Sink = std::function<void(const std::string& bytes, bool anew)>;

class Recorder {
public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() { close(); }

  // A new file for the tape holding these first bytes; false after a warning on stderr.
  bool open(const std::string& path, const std::string& first = {});
  // A sink for the tape, given these first bytes anew.
  void open(Sink sink, const std::string& first);
  // The tape at path kept up to keep bytes, to be written on.
  bool open_cut(const std::string& path, size_t keep);
  void put(const std::string& bytes);  // to every file and sink
  void begin(const Clocks& clocks, uint64_t now);
  // A unit for the writer; written out once something has waited a second on now's clock.
  void add(const Unit& u, uint64_t (*now)());
  // What the writer has, but a trailing run of empty deliveries (all: that too).
  void flush(uint64_t now, bool all = false);
  void close();  // everything written out, the files closed

private:
  void drop(size_t i, const char* why);
  std::vector<std::FILE*> files_;
  std::vector<std::string> paths_;
  std::vector<Sink> sinks_;
  Writer writer_;
  uint64_t flushed_at_ = 0;
  bool begun_ = false;
};

// The whole file; false with the reason why it cannot be read.
bool read_tape(const std::string& path, std::string& bytes, std::string& why);
// Of data.dat, pix.dat and intro.dat where the game reads them; a missing file counts as such.
uint64_t data_hash();
// A turn's checksum with the random source's state folded in.
uint32_t mix_checksum(uint32_t checksum, uint64_t random_state);

}  // namespace rf::tape
