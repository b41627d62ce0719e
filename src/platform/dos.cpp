// dos.cpp -- the clock, the data directory and the file search.
#include "dos.h"
#include <sys/stat.h>
#include "outside.h"

namespace {
std::string data_dir;  // empty: the current directory
}

void GETTIME(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  rf::outside::time_of_day(hour, minute, second, hundredths);
}

namespace rf {
std::string data_path(const std::string& name) {
  if (data_dir.empty() || (!name.empty() && name[0] == '/')) return name;
  if (data_dir.back() == '/') return data_dir + name;
  return data_dir + "/" + name;
}

void set_data_dir(const std::string& dir) { data_dir = dir; }

// The game asks for any kind of entry (read-only, hidden, system, folder), so this does not
// look at permissions or kind; lstat also counts a link whose target is gone.
bool file_found(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}
}  // namespace rf
