// web_join_command.cpp -- a page has no port of its own and no network to name: no one
// joins it but through its room on the lobby, so it has no command for a LAN.
#include "join_command.h"

namespace rf::net {

std::vector<std::string> join_commands(uint16_t, const std::string&) { return {}; }

}  // namespace rf::net
