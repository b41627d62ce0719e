// fuzz_datafile.cpp -- data.dat's reader on arbitrary bytes: it either refuses the file with a
// line number or gives a catalogue that start-up can store without leaving its bounds.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include "datafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  rf::DataFile file;
  const auto fault = rf::read_data_file(in, file);
  if (fault) {
    // A refusal names a line of the file's layout and says what is wrong with it.
    if (fault->line < 2 || fault->what.empty()) std::abort();
    return 0;
  }
  const size_t entries = size_t{file.weapons} + file.options + 1;
  if (entries > rf::DATA_ENTRIES_MAX || file.entries.size() != entries) std::abort();
  if (file.title.size() > rf::DATA_LINE_MAX) std::abort();
  for (const rf::DataEntry& e : file.entries)
    if (e.name.size() > rf::DATA_LINE_MAX || e.name.find('\n') != std::string::npos) std::abort();
  return 0;
}
