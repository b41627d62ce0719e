// datadir.cpp -- the search for the data files: the current directory first, then the
// places an installed or freshly built game keeps them.
#include "datadir.h"
#include <unistd.h>
#include <vector>
#include "dos.h"

namespace rf {

namespace {
std::string executable_dir() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  std::string path(buf.data(), static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}
}  // namespace

std::string find_data_dir() {
  if (file_found("data.dat")) return "";
  std::vector<std::string> places;
  const std::string exe = executable_dir();
  if (!exe.empty()) places.push_back(exe);
#ifdef RF_DATA_INSTALL_DIR
  places.push_back(RF_DATA_INSTALL_DIR);
#endif
  if (!exe.empty()) places.push_back(exe + "/../share/ridgefire");
  for (const std::string& dir : places)
    if (file_found(dir + "/data.dat")) return dir;
  return "";
}

}  // namespace rf
