// data_reader.h -- a data file opened for reading: only a regular file, without waiting on
// a pipe or a device of that name, and never read past the size it had when opened.
#pragma once
#include <cstddef>
#include <streambuf>
#include <string>

namespace rf {

// Opens the file at once; fault() says what is wrong when it cannot be used. As a stream
// buffer it gives the file's bytes from the start, and a failed read sets the badbit of the
// stream reading it.
class DataReader : public std::streambuf {
public:
  explicit DataReader(const std::string& path);
  ~DataReader() override;
  DataReader(const DataReader&) = delete;
  DataReader& operator=(const DataReader&) = delete;

  // Empty when the file is open; else "cannot be opened", "cannot be opened: it is a
  // folder" or "not a regular file: it is a named pipe" (a device, a socket).
  const std::string& fault() const { return fault_; }
  long size() const { return size_; }
  // Up to n bytes from offset pos, none past the size; -1 when the read fails.
  long read_at(long pos, void* to, long n);

protected:
  int_type underflow() override;

private:
  int fd_ = -1;
  long size_ = 0;
  long next_ = 0;  // where the stream's next buffer starts
  std::string fault_;
  char buffer_[4096];
};

}  // namespace rf
