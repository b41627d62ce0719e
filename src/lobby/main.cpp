// main.cpp -- ridgefire-lobby: its command line, then the server until it is told to stop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include "server.h"
#include "wire.h"

namespace {

// Turns the command line into a ServerOptions and hands it to serve, whose result becomes the exit
// code. Options are read left to right and the first bad one ends the program through refuse, so
// the server starts only once the whole line is accepted. Bounds that no option sets keep their
// defaults, while the port starts from DEFAULT_PORT, since 0 in ServerOptions means any free one.
// The defaults named in this text are written out by hand and must follow those values.
const char* const USAGE =
    "usage: ridgefire-lobby [--port PORT] [--tls-cert FILE --tls-key FILE] [--max-rooms N]\n"
    "                       [--rooms-per-address N]\n"
    "\n"
    "Meets the players of RIDGEFIRE network matches: a host opens a room and gets an invite\n"
    "code (RF-7KQ4-ZR2M), its joiners give the code, and the lobby tells each side where the\n"
    "other is seen from, for a direct connection or one through both home routers, and relays\n"
    "the match itself where neither works. Rooms live in memory only and close with their host.\n"
    "\n"
    "  --port PORT           WebSocket on TCP and meetings on UDP of this port (default\n"
    "                        29561; 0: any free one, named on standard error)\n"
    "  --tls-cert FILE       serve wss:// with this certificate (PEM) ...\n"
    "  --tls-key FILE        ... and its private key (PEM)\n"
    "  --max-rooms N         rooms open at once at most (default 4096)\n"
    "  --rooms-per-address N\n"
    "                        rooms one address may hold (default 8; its connections: eight\n"
    "                        times as many)\n"
    "  -h, --help            this help\n"
    "  -V, --version         the version\n"
    "\n"
    "Behind a reverse proxy that terminates TLS (nginx, for one), serve plain WebSocket on a\n"
    "local port and pass the upgrade on:\n"
    "\n"
    "  location / { proxy_pass http://127.0.0.1:29561; proxy_http_version 1.1;\n"
    "               proxy_set_header Upgrade $http_upgrade; proxy_set_header Connection upgrade; }\n"
    "\n"
    "and let UDP on the same port reach the lobby itself (the meetings do not pass the proxy).\n"
    "The bounds per address then count the proxy's address for every client: raise them\n"
    "(--rooms-per-address) and bound the clients in the proxy, or give the lobby a public port.\n"
    "\n"
    "One line on standard error for each room opened and closed.\n";

// The whole text must be used up: "29561x" stops at the x and fails. A leading minus is turned
// away first because strtoul would wrap it round to an unsigned value. A number too large for
// unsigned long comes back as ULONG_MAX, above each max passed here, so it fails too.
bool number(const char* text, unsigned long max, unsigned long& out) {
  char* end = nullptr;
  if (!*text || *text == '-') return false;
  out = std::strtoul(text, &end, 10);
  return *end == '\0' && out <= max;
}

int refuse(const std::string& why) {
  std::fprintf(stderr, "ridgefire-lobby: %s\n%s", why.c_str(), USAGE);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  rf::lobby::ServerOptions o;
  o.port = rf::lobby::DEFAULT_PORT;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-h" || a == "--help") return std::fputs(USAGE, stdout), 0;
    if (a == "-V" || a == "--version") return std::printf("ridgefire-lobby %s\n", RF_VERSION), 0;
    const bool valued = a == "--port" || a == "--tls-cert" || a == "--tls-key" || a == "--max-rooms" ||
                        a == "--rooms-per-address";
    if (!valued) return refuse("unknown option " + std::string(a));
    if (i + 1 >= argc) return refuse(std::string(a) + " needs a value");
    // The value is stepped over here, so it is not read as an option: in "--port --help" the
    // second word is the port, and is refused as no number.
    const char* v = argv[++i];
    unsigned long n = 0;
    if (a == "--port") {
      if (!number(v, 65535, n)) return refuse("--port takes a number up to 65535, not " + std::string(v));
      o.port = static_cast<uint16_t>(n);
    } else if (a == "--max-rooms") {
      if (!number(v, 1000000, n) || n == 0) return refuse("--max-rooms takes a number from 1 to 1000000, not " + std::string(v));
      o.bounds.max_rooms = n;
      // Keeps the ratio of the defaults, 16 clients to a room: --max-rooms 100 allows 1600.
      o.bounds.max_clients = 16 * n;
    } else if (a == "--rooms-per-address") {
      if (!number(v, 1000000, n) || n == 0)
        return refuse("--rooms-per-address takes a number from 1 to 1000000, not " + std::string(v));
      o.bounds.rooms_per_address = n;
      o.bounds.clients_per_address = 8 * n;
    } else if (a == "--tls-cert") {
      o.cert = v;
    } else {
      // Only --tls-key is left here, as valued has let through just the five names.
      o.key = v;
    }
  }
  if (o.cert.empty() != o.key.empty()) return refuse("--tls-cert and --tls-key go together");
  return rf::lobby::serve(o);
}
