// join_command.h -- the command a player on the host's network types to join it: one for each
// of this machine's addresses, as printed and as shown in the window's title.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rf::net {

// What N of --tank N is, said where the command is shown.
constexpr const char* TANK_N_MEANS =
    "N: a human tank that player plays from there, once for each; without --tank the seat watches";

// This machine's IPv4 addresses that others can reach (up and not loopback), in the order the
// system lists them; 127.0.0.1 alone when it has none, so the command still works here.
std::vector<std::string> host_addresses();

// "ridgefire --join ADDRESS:PORT --code CODE --tank N" for each of host_addresses().
std::vector<std::string> join_commands(uint16_t port, const std::string& code);

}  // namespace rf::net
