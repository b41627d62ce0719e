// archive.cpp -- reading pictures from the picture files, which are saved rectangles laid
// end to end with no index: a record is found by walking the headers from the start.
#include "archive.h"
#include <cstdio>
#include <cstdlib>
#include <set>
#include "data_reader.h"
#include "datadir.h"
#include "dos.h"
#include "graph.h"
#include "session.h"

namespace rf {
namespace {
StopHook stop_hook = nullptr;
}

void set_stop_hook(StopHook hook) { stop_hook = hook; }

void stop_program(int code, const std::string& message) {
  if (stop_hook) stop_hook(code, message);
  RESTORECRTMODE();
  std::fprintf(stderr, "ridgefire: %s\n", message.c_str());
  tape_crash_note();
  std::fflush(nullptr);
  std::exit(code);
}
}  // namespace rf

namespace {
constexpr uint16_t MAX_HEADER_VALUE = 32767;

// One picture file open for reading; every problem with it stops the program with a
// message naming the file and the record.
class PictureFile {
public:
  PictureFile(const std::string& name) : name_(name), file_(rf::data_path(name)) {
    if (!file_.fault().empty()) fail(rf::EXIT_ACCESS_DENIED, file_.fault());
  }

  long size() const { return file_.size(); }

  // The length of the record that starts at pos, from its header (width - 1, height - 1).
  // Reaching the end of the file here means it holds only `record` records, fewer than the
  // record `asked` for.
  long record_length(long pos, int record, int asked) {
    uint8_t h[4];
    const long got = read_at(pos, h, 4);
    if (got == 0 && file_.size() == 0) fail(rf::EXIT_READ_FAULT, "the file is empty");
    if (got == 0)
      fail(rf::EXIT_READ_FAULT, "record " + std::to_string(asked) +
                                    " asked for, but the file holds only " +
                                    std::to_string(record) + " records");
    if (got < 4)
      fail(rf::EXIT_READ_FAULT, "the header of record " + std::to_string(record) +
                                    " is cut short (" + std::to_string(got) + " of 4 bytes)");
    const uint16_t w = h[0] | h[1] << 8, hh = h[2] | h[3] << 8;
    if (w > MAX_HEADER_VALUE || hh > MAX_HEADER_VALUE)
      fail(rf::EXIT_RANGE_FAULT, "the header of record " + std::to_string(record) + " gives " +
                                     std::to_string(w) + " and " + std::to_string(hh) +
                                     ", above the largest value 32767");
    const uint16_t length = IMAGESIZE(0, 0, static_cast<int16_t>(w), static_cast<int16_t>(hh));
    if (length == 0)
      fail(rf::EXIT_RANGE_FAULT, "record " + std::to_string(record) + " (" +
                                     std::to_string(w + 1) + " x " + std::to_string(hh + 1) +
                                     " pixels) is too large for a saved rectangle");
    return length;
  }

  // A handle holding the record of the given length that starts at pos.
  IMAGEPTR read_record(long pos, long length, int record) {
    check_complete(pos, length, record);
    auto* p = new IMAGEREC;
    p->SIZE = static_cast<int32_t>(length);
    p->IMAGE = new uint8_t[length];
    const long got = read_at(pos, p->IMAGE, length);
    if (got < length) {
      DISPOSEIMAGE(p);
      cut_short(record, got, length);
    }
    return p;
  }

  // Stops when the record of that length starting at pos does not end inside the file.
  void check_complete(long pos, long length, int record) {
    if (pos + length > file_.size()) cut_short(record, file_.size() - pos, length);
  }

private:
  long read_at(long pos, uint8_t* to, long n) {
    const long got = file_.read_at(pos, to, n);
    if (got < 0) fail(rf::EXIT_ACCESS_DENIED, "cannot be read");
    return got;
  }

  [[noreturn]] void cut_short(int record, long got, long length) {
    fail(rf::EXIT_READ_FAULT, "record " + std::to_string(record) + " is cut short (" +
                                  std::to_string(got) + " of " + std::to_string(length) +
                                  " bytes)");
  }

  [[noreturn]] void fail(int code, const std::string& what) {
    rf::stop_program(code, name_ + ": " + what);
  }

  std::string name_;
  rf::DataReader file_;
};

// Stands in for a picture that is not there: a 2 x 2 patch of whatever is on the screen.
IMAGEPTR placeholder() { return GET_IMAGE(1, 1, 2, 2); }

// The pictures of a missing file are all placeholders; the first one of them says so, and
// where the file was looked for.
IMAGEPTR missing_file(const std::string& name) {
  static std::set<std::string> told;  // the paths already named
  if (told.insert(rf::data_path(name)).second)
    std::fprintf(stderr, "ridgefire: %s: not found in %s; playing on without its pictures\n",
                 name.c_str(), rf::data_dir_text().c_str());
  return placeholder();
}
}  // namespace

bool FILE_EXISTS(const std::string& FILENAME) { return rf::file_found(rf::data_path(FILENAME)); }

IMAGEPTR RETRIEVE_IMAGE(const std::string& ITS_NAME) {
  if (!FILE_EXISTS(ITS_NAME)) return missing_file(ITS_NAME);
  PictureFile file(ITS_NAME);
  return file.read_record(0, file.record_length(0, 0, 0), 0);
}

IMAGEPTR RETRIEVE_NEXT_IMAGE(const std::string& ITS_NAME, uint8_t NUM) {
  if (!FILE_EXISTS(ITS_NAME)) return missing_file(ITS_NAME);
  PictureFile file(ITS_NAME);
  long pos = 0;
  for (int record = 0; record < NUM; ++record) {
    const long length = file.record_length(pos, record, NUM);
    // A record that runs past the end would put the next header beyond the file.
    file.check_complete(pos, length, record);
    pos += length;
  }
  // Asking for the record one past the last is how a reader finds the end: no error.
  if (pos == file.size()) return placeholder();
  return file.read_record(pos, file.record_length(pos, NUM, NUM), NUM);
}
