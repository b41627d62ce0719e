// tape_files.cpp -- writing a tape out to its files as it grows, reading one in, and the hash
// of the data files that a tape must be played over.
#include "tape_files.h"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include "backend.h"
#include "data_reader.h"
#include "dos.h"

namespace rf::tape {
namespace {
constexpr uint64_t FLUSH_MS = 1000;

constexpr uint64_t FNV64 = 0xcbf29ce484222325ull, FNV64_PRIME = 0x100000001b3ull;
void fnv(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * FNV64_PRIME;
}
}  // namespace

namespace {

// The files this program holds, not yet adopted by a recording.
std::vector<std::pair<std::string, int>> held_files;

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Opens path to write without cutting it, and takes its lock; -1 with errno (EWOULDBLOCK:
// another program holds it).
int open_locked(const std::string& path, bool create) {
  // A file-size limit makes a write fail (the tape is then cut back) rather than kill the game.
  static const bool ignored = (std::signal(SIGXFSZ, SIG_IGN), true);
  (void)ignored;
  for (int tries = 0; tries < 8; ++tries) {
    // Not waiting for a reader of a named pipe; the writes then wait as a file's do.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0), 0644);
    if (fd < 0) return -1;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd);
      errno = e;
      return -1;
    }
    // The name may have been given to another file while the lock was taken (a finished tape
    // renamed away, a new one made): the lock must be on the file the name is.
    struct stat a, b;
    if (::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
      return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

// The file this program holds at path (taken from the held ones), else opened and locked.
int take_locked(const std::string& path, bool create) {
  for (auto it = held_files.begin(); it != held_files.end(); ++it)
    if (it->first == path) {
      const int fd = it->second;
      held_files.erase(it);
      return fd;
    }
  return open_locked(path, create);
}

bool regular(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

std::string held_elsewhere(const std::string& path) {
  return "TAPE: " + path + ": another program is recording it";
}

}  // namespace

Claim claim(const std::string& path, bool create) {
  for (const auto& h : held_files)
    if (h.first == path) return Claim::ours;
  const int fd = open_locked(path, create);
  if (fd < 0) return errno == EWOULDBLOCK ? Claim::theirs : Claim::failed;
  held_files.emplace_back(path, fd);
  return Claim::ours;
}

void release(const std::string& path) {
  for (auto it = held_files.begin(); it != held_files.end(); ++it)
    if (it->first == path) {
      ::close(it->second);
      held_files.erase(it);
      return;
    }
}

bool Recorder::open(const std::string& path, const std::string& first) {
  const int fd = take_locked(path, true);
  if (fd < 0) {
    std::fprintf(stderr, "%s; the game goes on without it\n",
                 errno == EWOULDBLOCK ? held_elsewhere(path).c_str()
                                      : ("TAPE: cannot write " + path + ": " + std::strerror(errno)).c_str());
    return false;
  }
  if (regular(fd) && ::ftruncate(fd, 0) != 0) {
    std::fprintf(stderr, "TAPE: cannot write %s: %s; the game goes on without it\n", path.c_str(),
                 std::strerror(errno));
    ::close(fd);
    return false;
  }
  return adopt(path, fd, 0, first);
}

void Recorder::open(Sink sink, const std::string& first) {
  sink(first, true);
  sinks_.push_back(std::move(sink));
}

bool Recorder::open_cut(const std::string& path, size_t keep) {
  const int fd = take_locked(path, false);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(keep)) != 0 || ::lseek(fd, 0, SEEK_END) < 0) {
    std::fprintf(stderr, "%s; the game goes on without it\n",
                 fd < 0 && errno == EWOULDBLOCK
                     ? held_elsewhere(path).c_str()
                     : ("TAPE: cannot write on " + path + ": " + std::strerror(errno)).c_str());
    if (fd >= 0) ::close(fd);
    return false;
  }
  return adopt(path, fd, keep, {});
}

bool Recorder::adopt(const std::string& path, int fd, uint64_t size, const std::string& first) {
  files_.push_back({fd, path, size});
  if (!first.empty()) put_file(files_.size() - 1, first);
  return true;
}

// A write that fails leaves no torn record behind: the file is cut back to its last whole one.
bool Recorder::put_file(size_t i, const std::string& bytes) {
  File& f = files_[i];
  if (f.size + bytes.size() > MAX_TAPE_BYTES) {
    drop(i, "the tape has reached its limit of " + std::to_string(MAX_TAPE_BYTES >> 20) + " MB");
    return false;
  }
  if (!write_all(f.fd, bytes.data(), bytes.size())) {
    const std::string why = std::strerror(errno);
    if (regular(f.fd)) (void)!::ftruncate(f.fd, static_cast<off_t>(f.size));
    drop(i, why);
    return false;
  }
  f.size += bytes.size();
  return true;
}

void Recorder::put(const std::string& bytes) {
  if (bytes.empty()) return;
  for (size_t i = files_.size(); i-- > 0;) put_file(i, bytes);
  for (const Sink& s : sinks_) s(bytes, false);
}

void Recorder::drop(size_t i, const std::string& why) {
  std::fprintf(stderr, "TAPE: cannot write %s: %s; the game goes on without it\n", files_[i].path.c_str(),
               why.c_str());
  std::fflush(stderr);
  if (stopped_.empty()) {
    stopped_ = "recording stopped: " + why;
    backend().caption(stopped_);
  }
  ::fsync(files_[i].fd);
  ::close(files_[i].fd);
  files_.erase(files_.begin() + static_cast<long>(i));
}

void Recorder::begin(const Clocks& clocks, uint64_t now, uint16_t format) {
  writer_ = Writer(clocks, format);
  flushed_at_ = now;
  begun_ = true;
}

void Recorder::add(const Unit& u, uint64_t (*now)()) {
  writer_.add(u);
  if (!writer_.unflushed()) return;
  const uint64_t n = now();
  if (n - flushed_at_ >= FLUSH_MS) flush(n);
}

void Recorder::flush(uint64_t now, bool all) {
  flushed_at_ = now;
  const std::string bytes = writer_.take(all, now);
  if (!bytes.empty()) put(bytes);
}

void Recorder::finish(const Unit& end, uint64_t now) {
  flush(now, true);
  writer_.add(end);
  put(writer_.take(true));
}

void Recorder::sync() {
  for (const File& f : files_) ::fsync(f.fd);
}

void Recorder::close() {
  if (begun_) put(writer_.take(true));
  sync();
  for (const File& f : files_) ::close(f.fd);
  files_.clear();
  sinks_.clear();
  stopped_.clear();
  begun_ = false;
}

bool read_tape(const std::string& path, std::string& bytes, std::string& why) {
  bytes.clear();
  DataReader in(path);
  if (!in.fault().empty()) {
    const int e = errno;
    why = in.fault() == "cannot be opened" ? "it cannot be opened: " + std::string(std::strerror(e))
          : in.fault().rfind("not", 0) == 0 ? "it is " + in.fault()
                                            : "it " + in.fault();
    return false;
  }
  // The magic first: a file that is no tape is not read on.
  const long size = in.size();
  if (size < 0) {
    why = "it is larger than a tape may be (" + std::to_string(MAX_TAPE_BYTES >> 20) + " MB)";
    return false;
  }
  const long first = std::min<long>(size, 8);
  bytes.resize(static_cast<size_t>(first));
  if (in.read_at(0, bytes.data(), first) != first) {
    why = std::string("it cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (!starts_as_tape(bytes) || size == first) return true;  // the reader says what it is
  if (static_cast<uint64_t>(size) > MAX_TAPE_BYTES) {
    why = "it is larger than a tape may be (" + std::to_string(MAX_TAPE_BYTES >> 20) + " MB)";
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  const long got = in.read_at(first, bytes.data() + first, size - first);
  if (got < 0) {
    why = std::string("it cannot be read: ") + std::strerror(errno);
    return false;
  }
  bytes.resize(static_cast<size_t>(first + got));
  return true;
}

bool holds_match(const std::string& path, int64_t& started) {
  std::string bytes, why;
  Reader r;
  if (!read_tape(path, bytes, why)) return false;
  if (r.open(bytes)) {
    started = r.header().started;
    for (; r.peek(); r.take())
      if (!r.peek()->events.empty() || r.peek()->kind == Unit::mark) return true;
    return false;
  }
  // A tape gone wrong after its header is kept all the same: the match is somebody's.
  return r.error() != "it is empty" && r.error() != "it is not a tape" &&
         r.error() != "it is cut short in its header" && r.error() != "its header is corrupt";
}

uint64_t data_hash() {
  uint64_t h = FNV64;
  for (const char* name : {"data.dat", "pix.dat", "intro.dat"}) {
    fnv(h, name, std::strlen(name) + 1);
    std::FILE* f = std::fopen(data_path(name).c_str(), "rb");
    uint64_t size = 0;
    if (f) {
      char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        fnv(h, buf, n);
        size += n;
      }
      if (std::ferror(f)) size = UINT64_MAX;  // a folder of that name, or a file it cannot read
      std::fclose(f);
    } else {
      size = UINT64_MAX - 1;
    }
    for (int i = 0; i < 8; ++i) {
      const auto b = static_cast<uint8_t>(size >> (8 * i));
      fnv(h, &b, 1);
    }
  }
  return h;
}

uint32_t mix_checksum(uint32_t checksum, uint64_t random_state) {
  uint32_t h = checksum;
  for (int i = 0; i < 8; ++i) h = (h ^ static_cast<uint8_t>(random_state >> (8 * i))) * 16777619u;
  return h;
}

}  // namespace rf::tape
