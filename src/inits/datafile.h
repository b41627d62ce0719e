// datafile.h -- the text format of data.dat: the title line and the catalogue, three lines
// per entry (name, price, quantity per purchase), read and checked against its limits.
#pragma once
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace rf {

constexpr size_t DATA_LINE_MAX = 255;  // longer lines keep their first 255 characters
constexpr int DATA_ENTRIES_MAX = 31;   // the catalogue holds indices 0..30

struct DataEntry {
  std::string name;
  int16_t price = 0;
  uint8_t quant = 0;
};

struct DataFile {
  std::string title;
  uint8_t weapons = 0;
  uint8_t options = 0;
  std::vector<DataEntry> entries;  // index 0 (none), the weapons, then the options
};

// A line that breaks the format's limits: its number (from 1) and what is wrong.
struct DataFault {
  int line;
  std::string what;
};

// The next line, without its line end, cut to 255 characters; empty after the end.
std::string read_data_line(std::istream& in);

// The value of a number line: optional leading blanks, an optional sign, then decimal
// digits or "$" and hexadecimal digits. Anything else (a tab, a trailing blank, a word,
// nothing) is 0. Values too large for any field come back as a large value of the same sign.
int64_t number_line_value(const std::string& line);

// Reads the whole file into `out`; a line outside the limits gives its fault instead. The
// catalogue needs at least one weapon, the one every tank starts with.
std::optional<DataFault> read_data_file(std::istream& in, DataFile& out);

}  // namespace rf
