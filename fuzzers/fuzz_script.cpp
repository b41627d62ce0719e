// fuzz_script.cpp -- the script runner's parser on arbitrary text: it either names the first
// line it cannot read or gives commands whose every value the backend can take.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "graph.h"
#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rf::ScriptParse parse = rf::parse_script(text);
  if (!parse.ok()) {
    if (parse.error.empty() || !parse.commands.empty() || parse.error_line < 1) std::abort();
    return 0;
  }
  int last = 0;
  for (const rf::ScriptCommand& c : parse.commands) {
    if (c.line <= last) std::abort();  // one command a line, in order
    last = c.line;
    switch (c.kind) {
      case rf::ScriptCommand::key:
        if (!rf::HeadlessBackend::key_word(c.text, false) ||
            !rf::HeadlessBackend::key_word(c.text, true))
          std::abort();
        break;
      case rf::ScriptCommand::move:
      case rf::ScriptCommand::click:
        if (c.x < 0 || c.x >= rf::SCREEN_W || c.y < 0 || c.y >= rf::SCREEN_H) std::abort();
        [[fallthrough]];
      case rf::ScriptCommand::down:
      case rf::ScriptCommand::up:
        if (c.button != 1 && c.button != 2) std::abort();
        break;
      case rf::ScriptCommand::type:
      case rf::ScriptCommand::screenshot:
      case rf::ScriptCommand::state:
        if (c.text.empty() && c.kind != rf::ScriptCommand::type) std::abort();
        break;
      case rf::ScriptCommand::wait: break;
    }
  }
  // Every parsed command can be queued on a backend.
  rf::HeadlessBackend hb;
  rf::queue_script(hb, parse.commands, nullptr);
  return 0;
}
