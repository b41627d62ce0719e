// tape_files.h -- the files a tape is written to and read from: the writer's bytes go out at
// least every second and at every turn's mark; and what a tape is checked against.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "tape_format.h"

namespace rf::tape {

// The most a tape may hold: some fifteen hours of a window's computers that no longer fire.
// A recording stops there, and a longer file is not read.
constexpr uint64_t MAX_TAPE_BYTES = 256ull << 20;

// Claims the tape file at path (a lock on it): this program's from now on (made if missing
// and create), another running program's (it records there), or nobody's (it cannot be
// opened). A file claimed here is taken over by the recording or resume that names it, and
// let go by release().
enum class Claim { ours, theirs, failed };
Claim claim(const std::string& path, bool create = true);
void release(const std::string& path);

// A place for a tape's bytes that is not a file (the browser's storage): called with each
// stretch of the tape as it is written out; anew, the tape starts again with these bytes.
using Sink = std::function<void(const std::string& bytes, bool anew)>;

class Recorder {
public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() { close(); }

  // A new file for the tape holding these first bytes; false after a warning on stderr (another
  // program holding it, too).
  bool open(const std::string& path, const std::string& first = {});
  // A sink for the tape, given these first bytes anew.
  void open(Sink sink, const std::string& first);
  // The tape at path kept up to keep bytes, to be written on.
  bool open_cut(const std::string& path, size_t keep);
  void put(const std::string& bytes);  // to every file and sink
  void begin(const Clocks& clocks, uint64_t now, uint16_t format = FORMAT);
  // A unit for the writer; written out once something has waited a second on now's clock.
  void add(const Unit& u, uint64_t (*now)());
  // What the writer has, but a trailing run of empty deliveries (all: that too).
  void flush(uint64_t now, bool all = false);
  // The mark of the tape's end after everything else.
  void finish(const Unit& end, uint64_t now);
  void sync();   // what the files hold is on the disk
  void close();  // everything written out and synced, the files closed

private:
  struct File {
    int fd;
    std::string path;
    uint64_t size;  // the bytes of whole records it holds
  };
  bool adopt(const std::string& path, int fd, uint64_t size, const std::string& first);
  bool put_file(size_t i, const std::string& bytes);
  void drop(size_t i, const std::string& why);
  std::vector<File> files_;
  std::vector<Sink> sinks_;
  std::string stopped_;  // why the recording to a file stopped, said in the window's title once
  Writer writer_;
  uint64_t flushed_at_ = 0;
  bool begun_ = false;
};

// The whole file; false with the reason why it cannot be read. Only a regular file, opened
// without waiting on a pipe, its header looked at first and no more read than it held when
// opened and MAX_TAPE_BYTES.
bool read_tape(const std::string& path, std::string& bytes, std::string& why);
// The match on the tape at path: none when it is empty or holds no whole header, or no
// input and no turn after it (a game closed before anything was done); started is when it
// began.
bool holds_match(const std::string& path, int64_t& started);
// Of data.dat, pix.dat and intro.dat where the game reads them; a missing file counts as such.
uint64_t data_hash();
// A turn's checksum with the random source's state folded in.
uint32_t mix_checksum(uint32_t checksum, uint64_t random_state);

}  // namespace rf::tape
