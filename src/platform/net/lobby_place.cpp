// lobby_place.cpp -- where a lobby is, as a player types it: HOST[:PORT], or a ws:// or
// wss:// address with a path.
#include "lobby_client.h"
#include "wire.h"

namespace rf::net {

bool lobby_place(const std::string& typed, LobbyPlace& out) {
  out = LobbyPlace{};
  std::string rest = typed;
  if (rest.starts_with("wss://")) out.tls = true, rest.erase(0, 6);
  else if (rest.starts_with("ws://")) rest.erase(0, 5);
  else if (rest.find("://") != std::string::npos) return false;
  if (const size_t slash = rest.find('/'); slash != std::string::npos) {
    out.path = rest.substr(slash);
    rest.erase(slash);
  }
  out.port = lobby::DEFAULT_PORT;
  if (const size_t colon = rest.rfind(':'); colon != std::string::npos) {
    const std::string p = rest.substr(colon + 1);
    if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long v = std::stoul(p);
    if (v < 1 || v > 65535) return false;
    out.port = static_cast<uint16_t>(v);
    rest.erase(colon);
  }
  if (rest.empty() || rest.size() > 253) return false;
  out.host = rest;
  return out.path.size() <= 200 && out.path.find_first_of(" \r\n") == std::string::npos;
}

}  // namespace rf::net
