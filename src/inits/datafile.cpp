// datafile.cpp -- reading data.dat: text lines, number lines and the catalogue's limits.
#include "datafile.h"
#include <cctype>
#include <limits>
#include <string>

namespace rf {

// One character more than is kept, to see a CR before the line end; the rest of a long
// line is skipped unread, so a huge file without line ends costs no memory.
std::string read_data_line(std::istream& in) {
  std::string line;
  for (int c; line.size() <= DATA_LINE_MAX && (c = in.get()) != std::char_traits<char>::eof() &&
              c != '\n';)
    line += static_cast<char>(c);
  if (line.size() > DATA_LINE_MAX) in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > DATA_LINE_MAX) line.resize(DATA_LINE_MAX);
  return line;
}

int64_t number_line_value(const std::string& line) {
  constexpr int64_t CAP = int64_t{1} << 40;  // far beyond every field, far from overflow
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  int base = 10;
  if (i < line.size() && line[i] == '$') base = 16, ++i;
  if (i == line.size()) return 0;
  int64_t value = 0;
  for (; i < line.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(line[i]);
    int digit;
    if (std::isdigit(ch)) digit = ch - '0';
    else if (base == 16 && std::isxdigit(ch)) digit = std::tolower(ch) - 'a' + 10;
    else return 0;
    if (value < CAP) value = value * base + digit;
  }
  if (value > CAP) value = CAP;
  return negative ? -value : value;
}

namespace {
std::optional<DataFault> outside(int line, const std::string& what, int64_t v, int64_t lo,
                                 int64_t hi) {
  if (v >= lo && v <= hi) return std::nullopt;
  return DataFault{line, what + " " + std::to_string(v) + " is outside " + std::to_string(lo) +
                             ".." + std::to_string(hi)};
}
}  // namespace

std::optional<DataFault> read_data_file(std::istream& in, DataFile& out) {
  out = DataFile{};
  out.title = read_data_line(in);
  const int64_t weapons = number_line_value(read_data_line(in));
  // Every tank starts a match with a hundred of the first weapon, selected: a catalogue
  // without weapons would have it fire an entry that is not there.
  if (auto f = outside(2, "the number of weapons", weapons, 1, 255)) return f;
  const int64_t options = number_line_value(read_data_line(in));
  if (auto f = outside(3, "the number of options", options, 0, 255)) return f;
  if (weapons + options + 1 > DATA_ENTRIES_MAX)
    return DataFault{3, std::to_string(weapons) + " weapons and " + std::to_string(options) +
                            " options make " + std::to_string(weapons + options + 1) +
                            " catalogue entries with the none entry; at most " +
                            std::to_string(DATA_ENTRIES_MAX) + " fit"};
  out.weapons = static_cast<uint8_t>(weapons);
  out.options = static_cast<uint8_t>(options);
  for (int i = 0; i <= weapons + options; ++i) {
    const int first = 3 * i + 4;
    DataEntry e;
    e.name = read_data_line(in);
    const int64_t price = number_line_value(read_data_line(in));
    if (auto f = outside(first + 1, "the price of entry " + std::to_string(i), price, -32768,
                         32767))
      return f;
    const int64_t quant = number_line_value(read_data_line(in));
    if (auto f = outside(first + 2, "the quantity of entry " + std::to_string(i), quant, 0, 255))
      return f;
    e.price = static_cast<int16_t>(price);
    e.quant = static_cast<uint8_t>(quant);
    out.entries.push_back(e);
  }
  return std::nullopt;
}

}  // namespace rf
