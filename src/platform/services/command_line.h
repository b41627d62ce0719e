// command_line.h -- what every RIDGEFIRE program's command line does alike: -h/--help,
// -V/--version, and the refusal of an option it does not know.
#pragma once
#include <string_view>
#include <vector>

namespace rf {

// The version of this build, set once for every program, manual page and package.
const char* version();

struct ProgramOptions {
  const char* name;                     // the program, as the messages name it
  const char* usage;                    // the help, "usage: ..." to its last line
  std::vector<std::string_view> valued;  // options followed by a value
  std::vector<std::string_view> flags;   // options on their own
  bool operands = false;                 // whether arguments that are not options are taken
};

// Reads the command line before the program does: -1 when it may go on (every option is
// one it knows, each valued one has its value), else the exit code: 0 after the help or
// the version on stdout, 2 after a refusal, which names the argument and gives the usage
// on stderr.
int check_command_line(int argc, const char* const* argv, const ProgramOptions& program);

}  // namespace rf
