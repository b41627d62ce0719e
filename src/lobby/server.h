// server.h -- the lobby on one port: WebSocket (with TLS when given a certificate) on TCP
// through libwebsockets, meetings on UDP of the same number, both in one event loop.
#pragma once
#include <cstdint>
#include <string>
#include "hub.h"

namespace rf::lobby {

struct ServerOptions {
  uint16_t port = 0;  // 0: one free on TCP and UDP alike
  std::string cert, key;
  Bounds bounds;
};

// Serves until SIGINT or SIGTERM; the exit code (1 with a line on stderr when it cannot start).
int serve(const ServerOptions& options);

}  // namespace rf::lobby
