// datadir.cpp -- the search for the data files: the current directory first, then the
// places an installed or freshly built game keeps them; and how those places are named in
// messages.
#include "datadir.h"
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include "dos.h"

namespace rf {

namespace fs = std::filesystem;

namespace {
std::string executable_dir() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  std::string path(buf.data(), static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string current_dir() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  return ec ? "" : here.string();
}

// A place as a message names it: a given folder as a path from the root.
std::string place_text(const std::string& dir) {
  if (dir.empty()) {
    const std::string here = current_dir();
    return here.empty() ? "the current folder" : "the current folder (" + here + ")";
  }
  std::error_code ec;
  fs::path full = fs::absolute(dir, ec).lexically_normal();
  if (ec) return dir;
  if (!full.has_filename() && full.has_relative_path()) full = full.parent_path();  // "x/"
  return full.string();
}
}  // namespace

std::vector<std::string> data_dir_search() {
  std::vector<std::string> places{""};
  const std::string exe = executable_dir();
  if (!exe.empty()) places.push_back(exe);
#ifdef RF_DATA_INSTALL_DIR
  places.push_back(RF_DATA_INSTALL_DIR);
#endif
  // The executable's path has no links in it, so its ".." is the real parent folder.
  if (!exe.empty()) places.push_back((fs::path(exe) / "../share/ridgefire").lexically_normal());
  std::vector<std::string> seen, unique;
  for (const std::string& dir : places) {
    const std::string full = dir.empty() ? current_dir() : place_text(dir);
    if (!full.empty() && std::find(seen.begin(), seen.end(), full) != seen.end()) continue;
    seen.push_back(full);
    unique.push_back(dir);
  }
  return unique;
}

std::string find_data_dir() {
  for (const std::string& dir : data_dir_search())
    if (file_found(dir.empty() ? "data.dat" : dir + "/data.dat")) return dir;
  return "";
}

std::string data_dir_text() { return place_text(data_dir()); }

std::string data_dir_places_text() {
  if (!data_dir().empty()) return data_dir_text();
  const std::vector<std::string> places = data_dir_search();
  std::string text;
  for (size_t i = 0; i < places.size(); ++i)
    text += (i == 0 ? "" : i + 1 < places.size() ? ", " : " or ") + place_text(places[i]);
  return text;
}

std::string data_dir_fault(const std::string& dir) {
  struct stat st;
  if (!dir.empty() && ::stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return "not a folder";
  return "";
}

}  // namespace rf
