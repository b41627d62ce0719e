// lobby_client.h -- a WebSocket to the lobby (ws:// or wss://, libwebsockets on a thread of
// its own): text lines and binary frames each way, what the lobby sends bounded as it comes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rf::net {

struct LobbyPlace {
  std::string host;
  uint16_t port = 0;
  bool tls = false;
  std::string path = "/";
};
// HOST[:PORT], ws://HOST[:PORT][/PATH] or wss://...; false when it is none of these.
bool lobby_place(const std::string& typed, LobbyPlace& out);

struct LobbyEvent {
  enum Kind { text, binary, closed } kind = text;
  std::string bytes;  // closed: why
};

class LobbyClient {
public:
  // Connected within wait_ms, or null with why. A wss:// lobby's certificate is checked
  // against the system's authorities (SSL_CERT_FILE names others).
  static std::unique_ptr<LobbyClient> open(const LobbyPlace& place, std::string& why, uint32_t wait_ms);
  ~LobbyClient();
  LobbyClient(const LobbyClient&) = delete;
  LobbyClient& operator=(const LobbyClient&) = delete;

  void send(std::string_view bytes, bool binary);
  // The next thing the lobby said, waiting up to wait_ms; false when nothing came.
  bool next(LobbyEvent& e, uint32_t wait_ms);
  // The lobby's address, as its meetings on UDP are sent to: IPv4 only, as ENet's are.
  const std::string& ip() const;
  uint16_t port() const;
  // Whether every frame handed over has been written.
  bool idle() const;

  struct Impl;

private:
  explicit LobbyClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace rf::net
