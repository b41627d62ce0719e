// dos.cpp -- the clock, the data directory and the file search.
#include "dos.h"
#include <sys/stat.h>
#include "crt.h"
#include "mouse.h"
#include "outside.h"

namespace {
std::string data_dir_;  // empty: the current directory
}

void GETTIME(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  rf::outside::time_of_day(hour, minute, second, hundredths);
}

namespace rf {
void wait_on_clock(uint32_t start, uint32_t span, uint16_t& hour, uint16_t& minute,
                   uint16_t& second, uint16_t& hundredths) {
  constexpr uint32_t DAY = 24u * 60 * 60 * 100;
  for (;;) {
    GETTIME(hour, minute, second, hundredths);
    const uint32_t now = ((hour * 60u + minute) * 60u + second) * 100u + hundredths;
    const uint32_t elapsed = (now + DAY - start % DAY) % DAY;
    if (elapsed >= span || KEYPRESSED() || MOUSEPRESSED()) return;
    outside::skip_short_rounds(span - elapsed, 2);
  }
}
}  // namespace rf

namespace rf {
std::string data_path(const std::string& name) {
  if (data_dir_.empty() || (!name.empty() && name[0] == '/')) return name;
  if (data_dir_.back() == '/') return data_dir_ + name;
  return data_dir_ + "/" + name;
}

void set_data_dir(const std::string& dir) { data_dir_ = dir; }
const std::string& data_dir() { return data_dir_; }

// The game asks for any kind of entry (read-only, hidden, system, folder), so this does not
// look at permissions or kind; lstat also counts a link whose target is gone.
bool file_found(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}
}  // namespace rf
