// data_reader.cpp -- opening a data file without blocking and reading it within its size.
#include "data_reader.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <ios>

namespace rf {

namespace {
// What a file that is not a regular file is, for the message; empty for a regular one.
std::string not_regular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "cannot be opened: it is a folder";
  if (S_ISREG(st.st_mode)) return "";
  const char* kind = S_ISFIFO(st.st_mode)   ? "a named pipe"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "a device";
  return std::string("not a regular file: it is ") + kind;
}
}  // namespace

DataReader::DataReader(const std::string& path) {
  // Looked at before opening, so that no device is opened at all and a socket is named as
  // one; looked at again once open, in case the name changed in between. O_NONBLOCK makes
  // the open of a pipe without a writer return at once instead of waiting for one.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !(fault_ = not_regular(st)).empty()) return;
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    fault_ = "cannot be opened";
    return;
  }
  if (::fstat(fd_, &st) != 0) fault_ = "cannot be opened";
  else fault_ = not_regular(st);
  if (!fault_.empty()) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  size_ = static_cast<long>(st.st_size);
}

DataReader::~DataReader() {
  if (fd_ >= 0) ::close(fd_);
}

long DataReader::read_at(long pos, void* to, long n) {
  if (fd_ < 0) return -1;
  if (pos >= size_ || n <= 0) return 0;
  if (n > size_ - pos) n = size_ - pos;
  long got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd_, static_cast<char*>(to) + got, static_cast<size_t>(n - got),
                              static_cast<off_t>(pos + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;  // the file became shorter since it was opened
    got += r;
  }
  return got;
}

DataReader::int_type DataReader::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const long got = read_at(next_, buffer_, sizeof buffer_);
  // The stream reading this catches the exception and sets its badbit.
  if (got < 0) throw std::ios_base::failure("cannot be read");
  if (got == 0) return traits_type::eof();
  next_ += got;
  setg(buffer_, buffer_, buffer_ + got);
  return traits_type::to_int_type(*gptr());
}

}  // namespace rf
