// server.cpp -- libwebsockets' event loop carrying the hub's frames: each connection's frames
// assembled up to the bound, its queue of frames going out, closes with the reason; the UDP
// meeting socket adopted into the same loop.
#include "server.h"
#include <arpa/inet.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>
#include "wire.h"

namespace rf::lobby {
namespace {

volatile std::sig_atomic_t stopping = 0;
lws_context* running = nullptr;

void stop(int) {
  stopping = 1;
  if (running) lws_cancel_service(running);
}

double now_s() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void say(const std::string& line) {
  std::fprintf(stderr, "ridgefire-lobby: %s\n", line.c_str());
  std::fflush(stderr);
}

std::string address_text(const sockaddr_storage& sa) {
  char ip[INET6_ADDRSTRLEN] = "?";
  if (sa.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(sa);
    inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(ntohs(a.sin_port));
  }
  const auto& a = reinterpret_cast<const sockaddr_in6&>(sa);
  if (IN6_IS_ADDR_V4MAPPED(&a.sin6_addr)) {
    inet_ntop(AF_INET, &a.sin6_addr.s6_addr[12], ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(ntohs(a.sin6_port));
  }
  inet_ntop(AF_INET6, &a.sin6_addr, ip, sizeof ip);
  return "[" + std::string(ip) + "]:" + std::to_string(ntohs(a.sin6_port));
}

bool address_of(const std::string& text, sockaddr_storage& sa, socklen_t& len) {
  std::memset(&sa, 0, sizeof sa);
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  const int port = std::atoi(text.c_str() + colon + 1);
  std::string ip = text.substr(0, colon);
  auto& a6 = reinterpret_cast<sockaddr_in6&>(sa);
  a6.sin6_family = AF_INET6;
  a6.sin6_port = htons(static_cast<uint16_t>(port));
  len = sizeof a6;
  if (ip.starts_with("[")) return inet_pton(AF_INET6, ip.substr(1, ip.size() - 2).c_str(), &a6.sin6_addr) == 1;
  // The socket is dual-stack: an IPv4 address goes as its mapped form.
  a6.sin6_addr.s6_addr[10] = a6.sin6_addr.s6_addr[11] = 0xff;
  return inet_pton(AF_INET, ip.c_str(), &a6.sin6_addr.s6_addr[12]) == 1;
}

// A dual-stack UDP socket on port (0: any); -1 when it cannot be had.
int udp_socket(uint16_t port) {
  const int s = ::socket(AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  int no = 0;
  setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_any;
  a.sin6_port = htons(port);
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

uint16_t port_of(int s) {
  sockaddr_in6 a{};
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin6_port);
}

struct Conn {
  lws* wsi = nullptr;
  std::deque<std::pair<std::string, bool>> out;  // frames with LWS_PRE bytes before them
  size_t queued = 0;
  std::string rx;
  bool closing = false;
  bool closed_by_peer = false;  // its close came: nothing more may be written to it
  bool told = false;            // closing: its "refused" line is written
  std::string why;
};

class Server final : public Carrier {
public:
  explicit Server(const Bounds& b) : hub(b, *this) {}

  void send(uint64_t id, std::string_view frame, bool binary) override {
    auto it = conns.find(id);
    if (it == conns.end() || it->second.closing) return;
    std::string buf(LWS_PRE, '\0');
    buf += frame;
    it->second.queued += frame.size();
    it->second.out.emplace_back(std::move(buf), binary);
    lws_callback_on_writable(it->second.wsi);
  }
  void close(uint64_t id, std::string_view why) override {
    auto it = conns.find(id);
    if (it == conns.end() || it->second.closing) return;
    Conn& c = it->second;
    c.out.clear();
    c.queued = 0;
    c.closing = true;
    c.why = std::string(why);
    lws_callback_on_writable(c.wsi);
  }
  void settled(uint64_t id) override {
    auto it = conns.find(id);
    if (it != conns.end()) lws_set_timeout(it->second.wsi, NO_PENDING_TIMEOUT, 0);
  }
  void udp(const std::string& to, std::string_view datagram) override {
    sockaddr_storage sa;
    socklen_t len;
    if (address_of(to, sa, len))
      ::sendto(udp_fd, datagram.data(), datagram.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), len);
  }
  size_t queued(uint64_t id) const override {
    auto it = conns.find(id);
    return it == conns.end() ? 0 : it->second.queued;
  }
  void log(const std::string& line) override { say(line); }

  int ws(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len);
  int meet(lws* wsi, lws_callback_reasons reason);

  Hub hub;
  std::unordered_map<uint64_t, Conn> conns;
  uint64_t next_id = 1;
  int udp_fd = -1;
};

Server* the_server = nullptr;

int Server::ws(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  if (!user) return 0;  // the protocol's own calls, of no connection
  uint64_t& id = *static_cast<uint64_t*>(user);
  switch (reason) {
    case LWS_CALLBACK_ESTABLISHED: {
      id = next_id++;
      Conn& c = conns[id];
      c.wsi = wsi;
      char ip[128] = "";
      lws_get_peer_simple(wsi, ip, sizeof ip);
      std::string addr = ip;
      if (addr.starts_with("::ffff:") && addr.find('.') != std::string::npos) addr.erase(0, 7);
      // A client that opens no room and takes no seat soon is let go.
      lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, 20);
      if (!hub.arrived(id, addr, now_s())) close(id, "too many clients from one address");
      return 0;
    }
    case LWS_CALLBACK_RECEIVE: {
      auto it = conns.find(id);
      if (it == conns.end() || it->second.closing) return 0;
      Conn& c = it->second;
      if (c.rx.size() + len > (lws_frame_is_binary(wsi) ? MAX_FRAME : MAX_LINE)) {
        // Not read to its end: a frame this large is no client of ours.
        const char why[] = "a frame larger than the lobby reads";
        lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, (unsigned char*)why, sizeof why - 1);
        return -1;
      }
      c.rx.append(static_cast<const char*>(in), len);
      if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi)) return 0;
      std::string frame;
      frame.swap(c.rx);
      if (lws_frame_is_binary(wsi)) hub.binary(id, frame, now_s());
      else hub.text(id, frame, now_s());
      return 0;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: {
      auto it = conns.find(id);
      if (it == conns.end()) return -1;
      Conn& c = it->second;
      if (c.closed_by_peer) return -1;
      // The refusal's line, then the close at the next turn: closed in the same turn, the
      // library would send the close before the line, which a browser takes for a broken
      // connection.
      if (c.closing && !c.told) {
        std::string line = std::string(LWS_PRE, '\0') + "refused " + c.why;
        lws_write(wsi, reinterpret_cast<unsigned char*>(line.data()) + LWS_PRE, line.size() - LWS_PRE, LWS_WRITE_TEXT);
        c.told = true;
        lws_callback_on_writable(wsi);
        return 0;
      }
      if (c.closing) {
        const std::string why = c.why.substr(0, 120);
        lws_close_reason(wsi, LWS_CLOSE_STATUS_POLICY_VIOLATION, (unsigned char*)why.data(), why.size());
        return -1;
      }
      if (c.out.empty()) return 0;
      auto& [buf, binary] = c.out.front();
      const size_t n = buf.size() - LWS_PRE;
      if (lws_write(wsi, reinterpret_cast<unsigned char*>(buf.data()) + LWS_PRE, n,
                    binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT) < static_cast<int>(n))
        return -1;
      c.queued -= n;
      c.out.pop_front();
      if (!c.out.empty()) lws_callback_on_writable(wsi);
      return 0;
    }
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE: {
      // The library answers the close itself; a frame of ours after it would break the protocol.
      if (auto it = conns.find(id); it != conns.end()) it->second.closed_by_peer = true;
      return 0;
    }
    case LWS_CALLBACK_CLOSED: {
      if (!conns.erase(id)) return 0;
      hub.gone(id);
      return 0;
    }
    default: return 0;
  }
}

int Server::meet(lws*, lws_callback_reasons reason) {
  if (reason == LWS_CALLBACK_ESTABLISHED) return -1;  // a WebSocket asking for this protocol
  if (reason != LWS_CALLBACK_RAW_RX_FILE) return 0;
  // Up to a few at a time, so a flood of datagrams does not starve the WebSockets.
  for (int i = 0; i < 64; ++i) {
    char buf[MEET_SIZE + 1];
    sockaddr_storage from{};
    socklen_t len = sizeof from;
    const ssize_t got = ::recvfrom(udp_fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
    if (got < 0) break;
    hub.datagram(address_text(from), std::string_view(buf, static_cast<size_t>(got)));
  }
  return 0;
}

int ws_callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  if (!the_server) return 0;
  return the_server->ws(wsi, reason, user, in, len);
}

int meet_callback(lws* wsi, lws_callback_reasons reason, void*, void*, size_t) {
  if (!the_server) return 0;
  return the_server->meet(wsi, reason);
}

int http_callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  // Plain HTTP gets a short page saying what this is; the WebSocket upgrade is the rest.
  if (reason == LWS_CALLBACK_HTTP) {
    const char body[] = "ridgefire-lobby: a WebSocket service for RIDGEFIRE's network matches\n";
    if (lws_return_http_status(wsi, HTTP_STATUS_OK, body)) return -1;
    return lws_http_transaction_completed(wsi);
  }
  return lws_callback_http_dummy(wsi, reason, user, in, len);
}

void lws_line(int level, const char* line) {
  if (level & LLL_ERR) std::fprintf(stderr, "ridgefire-lobby: libwebsockets: %s", line);
}

}  // namespace

int serve(const ServerOptions& o) {
  Server server(o.bounds);
  the_server = &server;
  lws_set_log_level(LLL_ERR, lws_line);

  // UDP first: with port 0 its number is the one TCP then takes.
  uint16_t port = o.port;
  server.udp_fd = udp_socket(port);
  if (server.udp_fd < 0) return say("cannot listen on UDP port " + std::to_string(port)), 1;
  port = port_of(server.udp_fd);

  const lws_protocols protocols[] = {
      {"http", http_callback, 0, 0, 0, nullptr, 0},
      {SUBPROTOCOL, ws_callback, sizeof(uint64_t), 16 * 1024, 0, nullptr, 0},
      {"ridgefire-meet", meet_callback, 0, 0, 0, nullptr, 0},
      {nullptr, nullptr, 0, 0, 0, nullptr, 0},
  };
  lws_context_creation_info info;
  std::memset(&info, 0, sizeof info);
  info.port = port;
  info.protocols = protocols;
  info.ka_time = 60;
  info.ka_probes = 3;
  info.ka_interval = 10;
  info.fd_limit_per_thread = static_cast<unsigned>(o.bounds.max_clients + 64);
  if (!o.cert.empty()) {
    info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    info.ssl_cert_filepath = o.cert.c_str();
    info.ssl_private_key_filepath = o.key.c_str();
  }
  lws_context* ctx = lws_create_context(&info);
  if (!ctx) {
    ::close(server.udp_fd);
    return say("cannot serve on TCP port " + std::to_string(port) +
               (o.cert.empty() ? std::string() : " with the certificate " + o.cert + " and its key")), 1;
  }
  lws_sock_file_fd_type fd;
  fd.filefd = server.udp_fd;
  if (!lws_adopt_descriptor_vhost(lws_get_vhost_by_name(ctx, "default"), LWS_ADOPT_RAW_FILE_DESC, fd,
                                  "ridgefire-meet", nullptr)) {
    lws_context_destroy(ctx);
    return say("cannot watch the UDP socket"), 1;
  }
  running = ctx;
  std::signal(SIGINT, stop);
  std::signal(SIGTERM, stop);
  std::signal(SIGPIPE, SIG_IGN);
  say("listening on port " + std::to_string(port) + " (WebSocket" + (o.cert.empty() ? "" : " over TLS") +
      " on TCP, meetings on UDP), at most " + std::to_string(o.bounds.max_rooms) + " rooms");
  while (!stopping && lws_service(ctx, 0) >= 0) {
  }
  running = nullptr;
  say("stopping with " + std::to_string(server.hub.rooms()) + " rooms open");
  lws_context_destroy(ctx);
  the_server = nullptr;
  return 0;
}

}  // namespace rf::lobby
