// tape_files.cpp -- writing a tape out to its files as it grows, reading one in, and the hash
// of the data files that a tape must be played over.
#include "tape_files.h"
#include <unistd.h>
#include <cerrno>
#include <cstring>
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

bool Recorder::open(const std::string& path, const std::string& first) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "TAPE: cannot write %s: %s; the game goes on without it\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  files_.push_back(f);
  paths_.push_back(path);
  if (!first.empty() && (std::fwrite(first.data(), 1, first.size(), f) != first.size() || std::fflush(f) != 0))
    drop(files_.size() - 1, std::strerror(errno));
  return true;
}

void Recorder::open(Sink sink, const std::string& first) {
  sink(first, true);
  sinks_.push_back(std::move(sink));
}

bool Recorder::open_cut(const std::string& path, size_t keep) {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f || ::ftruncate(::fileno(f), static_cast<off_t>(keep)) != 0 || std::fseek(f, 0, SEEK_END) != 0) {
    std::fprintf(stderr, "TAPE: cannot write on %s: %s; the game goes on without it\n", path.c_str(),
                 std::strerror(errno));
    if (f) std::fclose(f);
    return false;
  }
  files_.push_back(f);
  paths_.push_back(path);
  return true;
}

void Recorder::put(const std::string& bytes) {
  if (bytes.empty()) return;
  for (size_t i = files_.size(); i-- > 0;)
    if (std::fwrite(bytes.data(), 1, bytes.size(), files_[i]) != bytes.size() || std::fflush(files_[i]) != 0)
      drop(i, std::strerror(errno));
  for (const Sink& s : sinks_) s(bytes, false);
}

void Recorder::drop(size_t i, const char* why) {
  std::fprintf(stderr, "TAPE: cannot write %s: %s; the game goes on without it\n", paths_[i].c_str(), why);
  std::fclose(files_[i]);
  files_.erase(files_.begin() + static_cast<long>(i));
  paths_.erase(paths_.begin() + static_cast<long>(i));
}

void Recorder::begin(const Clocks& clocks, uint64_t now) {
  writer_ = Writer(clocks);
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
  const std::string bytes = writer_.take(all);
  if (!bytes.empty()) put(bytes);
}

void Recorder::close() {
  if (begun_) put(writer_.take(true));
  for (std::FILE* f : files_) std::fclose(f);
  files_.clear();
  paths_.clear();
  sinks_.clear();
  begun_ = false;
}

bool read_tape(const std::string& path, std::string& bytes, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = std::string("it cannot be opened: ") + std::strerror(errno);
    return false;
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool ok = !std::ferror(f);
  why = ok ? "" : std::string("it cannot be read: ") + std::strerror(errno);
  std::fclose(f);
  return ok;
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
