// join_command.cpp -- the join command for each of this machine's addresses, from getifaddrs.
#include "join_command.h"
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <algorithm>

namespace rf::net {

std::vector<std::string> host_addresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
      // An interface without an address has a null ifa_addr, so that is tested before the family
      // is read.
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
      if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
      char text[INET_ADDRSTRLEN] = {};
      const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
      if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
      // An address found on two interfaces is kept once, at its first place in the list.
      if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
    }
    ::freeifaddrs(list);
  }
  // Also covers a failed getifaddrs: the list is never empty, and HostStream::who() relies on that
  // when it takes front() of join_commands().
  if (out.empty()) out.emplace_back("127.0.0.1");
  return out;
}

std::vector<std::string> join_commands(uint16_t port, const std::string& code) {
  std::vector<std::string> out;
  // N stays a literal letter for the player to replace, as TANK_N_MEANS explains.
  for (const std::string& a : host_addresses())
    out.push_back("ridgefire --join " + a + ":" + std::to_string(port) + " --code " + code + " --tank N");
  return out;
}

}  // namespace rf::net
