// command_line.cpp -- the help, the version and the refusals every program shares.
#include "command_line.h"
#include <algorithm>
#include <cstdio>

namespace rf {

// Screens the arguments from left to right before a program reads them, stopping at the first help
// or version request or the first refusal. The result is an exit code, or -1 when the whole line
// passes.
const char* version() { return RF_VERSION; }

int check_command_line(int argc, const char* const* argv, const ProgramOptions& program) {
  auto refuse = [&](const char* what, const char* arg) {
    std::fprintf(stderr, "%s: %s %s\n", program.name, what, arg);
    std::fputs(program.usage, stderr);
    return 2;
  };
  auto among = [](const std::vector<std::string_view>& list, std::string_view a) {
    return std::find(list.begin(), list.end(), a) != list.end();
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(program.usage, stdout);
      return 0;
    }
    if (a == "-V" || a == "--version") {
      std::printf("%s %s\n", program.name, version());
      return 0;
    }
    // A lone "-" is an argument, as it is to most programs.
    if (a.size() > 1 && a[0] == '-') {
      if (among(program.valued, a)) {
        // Stepping over the value here keeps it from being judged as an option, even if it is "-h"
        // or starts with a dash. At the end of the line, i - 1 is the option itself.
        if (++i == argc) return refuse("a value is missing after", argv[i - 1]);
      } else if (!among(program.flags, a)) {
        return refuse("unknown option", argv[i]);
      }
    } else if (!program.operands) {
      return refuse("unexpected argument", argv[i]);
    }
  }
  return -1;
}

}  // namespace rf
