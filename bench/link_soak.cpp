// link_soak.cpp -- the network link held open for a long time, for bench/link_soak.sh: a host
// sending each seat what a match's relay would, and seats that answer now and then; every
// peer given up on is printed with the moment it happened, so a lossy link's false drops and
// a killed seat's time to be noticed can be counted.
//   link_soak host PORT SEATS SECONDS
//   link_soak seats HOST PORT SEATS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "link.h"

namespace {

using rf::net::Link;
using rf::net::LinkEvent;

uint64_t wall_ms() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

int host(uint16_t port, size_t seats, unsigned seconds) {
  std::string why;
  auto link = Link::listen(port, seats + 4, why);
  if (!link) return std::fprintf(stderr, "link_soak: %s\n", why.c_str()), 1;
  std::vector<uint32_t> peers;
  LinkEvent e;
  const uint64_t limit = wall_ms() + 60000;
  while (peers.size() < seats && wall_ms() < limit)
    if (link->next(e, 10) && e.kind == LinkEvent::connected) peers.push_back(e.peer);
  std::printf("connected %zu of %zu\n", peers.size(), seats);
  std::fflush(stdout);
  const uint64_t start = wall_ms(), end = start + seconds * 1000ull;
  std::printf("soak from %llu\n", static_cast<unsigned long long>(start));
  size_t gone = 0;
  uint64_t sent = 0;
  bool over = false;
  // The soak, then as long again for the seats to be killed and noticed.
  for (uint64_t last = 0; wall_ms() < end + 30000 && gone < peers.size();) {
    const uint64_t now = wall_ms();
    if (now < end && now - last >= 15) {
      last = now;
      for (uint32_t p : peers) link->send(p, std::string(40, static_cast<char>(sent)));
      ++sent;
    }
    while (link->next(e, 2))
      if (e.kind == LinkEvent::gone) {
        ++gone;
        std::printf("gone %u at %llu (%s, %s the soak)\n", e.peer, static_cast<unsigned long long>(wall_ms()),
                    e.why.c_str(), wall_ms() < end ? "during" : "after");
        std::fflush(stdout);
      }
    if (now >= end && !over) {
      over = true;
      std::printf("soak over at %llu\n", static_cast<unsigned long long>(end));
      std::fflush(stdout);
    }
  }
  return 0;
}

int seats(const std::string& address, uint16_t port, size_t n) {
  std::vector<std::unique_ptr<Link>> links;
  std::string why;
  for (size_t i = 0; i < n; ++i) {
    links.push_back(Link::connect(address, port, why));
    if (!links.back()) return std::fprintf(stderr, "link_soak: %s\n", why.c_str()), 1;
  }
  std::vector<uint32_t> host(n, 0);
  for (uint64_t count = 0;; ++count) {
    for (size_t i = 0; i < n; ++i) {
      LinkEvent e;
      while (links[i]->next(e, 0)) {
        if (e.kind == LinkEvent::connected) host[i] = e.peer;
        if (e.kind == LinkEvent::gone) std::printf("seat %zu lost the host at %llu (%s)\n", i, static_cast<unsigned long long>(wall_ms()), e.why.c_str());
        if (e.kind == LinkEvent::message && e.bytes[0] % 16 == 0) links[i]->send(host[i], "answer");
      }
    }
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string role = argc > 1 ? argv[1] : "";
  if (role == "host" && argc == 5)
    return host(static_cast<uint16_t>(std::atoi(argv[2])), std::strtoul(argv[3], nullptr, 10),
                static_cast<unsigned>(std::atoi(argv[4])));
  if (role == "seats" && argc == 5)
    return seats(argv[2], static_cast<uint16_t>(std::atoi(argv[3])), std::strtoul(argv[4], nullptr, 10));
  std::fprintf(stderr, "usage: link_soak host PORT SEATS SECONDS | link_soak seats HOST PORT SEATS\n");
  return 2;
}
