// relay_load.cpp -- rooms of two seats through one lobby, on one event loop: each room's host
// and seat send each other the traffic of a match (a message every --interval-ms of
// --bytes, the lockstep stream's batches), each message stamped, and the time each took from
// the sender through the lobby to the receiver is kept. Prints the rooms that opened, the
// messages relayed and the latency's median, 99th percentile and worst.
// Usage: relay_load PORT ROOMS SECONDS [INTERVAL_MS BYTES]
#include <libwebsockets.h>
#include <algorithm>
#include <chrono>
#include <queue>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>
#include "wire.h"

namespace {

uint64_t now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Conn {
  lws* wsi = nullptr;
  uint64_t due_us = 0;  // its next message
  int room = 0;
  bool host = false, up = false, ready = false;
  std::deque<std::string> out;  // LWS_PRE before each
  std::string rx;
};

struct Load {
  std::vector<Conn> conns;     // 2 a room: host, seat
  std::vector<std::string> codes;
  std::vector<uint32_t> latency_us;
  uint64_t sent = 0, received = 0, start_us = 0, end_us = 0, sent_in_window = 0;
  // Connections by the time of their next message, earliest first.
  std::priority_queue<std::pair<uint64_t, size_t>, std::vector<std::pair<uint64_t, size_t>>, std::greater<>> due;
  lws_sorted_usec_list_t tick{};
  int interval_ms = 100;
  size_t bytes = 150;
  int opened = 0, joined = 0, lost = 0;
  lws_context* ctx = nullptr;
  int port = 0;
} load;

void queue(Conn& c, const std::string& frame) {
  c.out.push_back(std::string(LWS_PRE, '\0') + frame);
  lws_callback_on_writable(c.wsi);
}

void connect(size_t i) {
  lws_client_connect_info info;
  std::memset(&info, 0, sizeof info);
  info.context = load.ctx;
  info.address = "127.0.0.1";
  info.port = load.port;
  info.path = "/";
  info.host = "127.0.0.1";
  info.origin = "127.0.0.1";
  info.protocol = rf::lobby::SUBPROTOCOL;
  info.opaque_user_data = reinterpret_cast<void*>(i);
  info.pwsi = &load.conns[i].wsi;
  lws_client_connect_via_info(&info);
}

// A stamped message of the room's traffic: the sender's clock, then filler.
std::string message(const Conn& c) {
  std::string m = c.host ? std::string{'\x01', '\x01'} : std::string();
  const uint64_t t = now_us();
  m.append(reinterpret_cast<const char*>(&t), sizeof t);
  m.resize((c.host ? 2 : 0) + std::max(load.bytes, sizeof t), 'x');
  return m;
}

int callback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t len) {
  const size_t i = reinterpret_cast<size_t>(lws_get_opaque_user_data(wsi));
  if (reason == LWS_CALLBACK_EVENT_WAIT_CANCELLED || i >= load.conns.size()) return 0;
  Conn& c = load.conns[i];
  switch (reason) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
      c.up = true;
      if (c.host) queue(c, "host");
      else queue(c, "join " + load.codes[c.room]);
      return 0;
    case LWS_CALLBACK_CLIENT_RECEIVE: {
      c.rx.append(static_cast<const char*>(in), len);
      if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi)) return 0;
      std::string f;
      f.swap(c.rx);
      if (!lws_frame_is_binary(wsi)) {
        if (c.host && f.starts_with("room ")) {
          load.codes[c.room] = f.substr(5, f.find(' ', 5) - 5);
          ++load.opened;
          connect(i + 1);  // its seat
        } else if (!c.host && f.starts_with("seat ")) {
          ++load.joined;
          c.ready = load.conns[i - 1].ready = true;
          // Each side's messages start at a moment of their own within the first interval.
          for (size_t k : {i - 1, i}) load.due.push({now_us() + static_cast<uint64_t>(rand() % (load.interval_ms * 1000)), k});
        }
        return 0;
      }
      const size_t at = c.host ? 1 : 0;
      if (f.size() < at + 8) return 0;
      uint64_t t;
      std::memcpy(&t, f.data() + at, 8);
      const uint64_t now = now_us();
      ++load.received;
      if (now >= load.start_us && now < load.end_us) load.latency_us.push_back(static_cast<uint32_t>(now - t));
      return 0;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE: {
      if (c.out.empty()) return 0;
      std::string& b = c.out.front();
      const bool text = !c.ready;
      lws_write(wsi, reinterpret_cast<unsigned char*>(b.data()) + LWS_PRE, b.size() - LWS_PRE,
                text ? LWS_WRITE_TEXT : LWS_WRITE_BINARY);
      c.out.pop_front();
      if (!c.out.empty()) lws_callback_on_writable(wsi);
      return 0;
    }
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
    case LWS_CALLBACK_CLIENT_CLOSED:
      ++load.lost;
      c.wsi = nullptr;
      c.ready = false;
      return 0;
    default: return 0;
  }
}

// What is due goes out; the loop is woken every millisecond to look.
void send_due(lws_sorted_usec_list_t*) {
  const uint64_t now = now_us();
  while (!load.due.empty() && load.due.top().first <= now) {
    auto [at, k] = load.due.top();
    load.due.pop();
    Conn& c = load.conns[k];
    if (!c.ready || now >= load.end_us) continue;
    queue(c, message(c));
    ++load.sent;
    if (now >= load.start_us) ++load.sent_in_window;
    load.due.push({at + static_cast<uint64_t>(load.interval_ms) * 1000, k});
  }
  lws_sul_schedule(load.ctx, 0, &load.tick, send_due, 1000);
}

const lws_protocols protocols[] = {
    {rf::lobby::SUBPROTOCOL, callback, 0, 16 * 1024, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: relay_load PORT ROOMS SECONDS [INTERVAL_MS BYTES]\n");
    return 2;
  }
  load.port = std::atoi(argv[1]);
  const int rooms = std::atoi(argv[2]);
  const double seconds = std::atof(argv[3]);
  if (argc > 5) load.interval_ms = std::atoi(argv[4]), load.bytes = static_cast<size_t>(std::atol(argv[5]));
  load.conns.resize(2 * static_cast<size_t>(rooms));
  load.codes.resize(static_cast<size_t>(rooms));
  for (int r = 0; r < rooms; ++r) {
    load.conns[2 * r].room = load.conns[2 * r + 1].room = r;
    load.conns[2 * r].host = true;
  }
  lws_set_log_level(LLL_ERR, nullptr);
  lws_context_creation_info info;
  std::memset(&info, 0, sizeof info);
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = protocols;
  info.fd_limit_per_thread = static_cast<unsigned>(2 * rooms + 64);
  load.ctx = lws_create_context(&info);
  if (!load.ctx) return 1;
  // The rooms open a few at a time, as players would, not all in one instant.
  const uint64_t t0 = now_us();
  int started = 0;
  while (load.joined < rooms && load.lost == 0 && now_us() - t0 < 60'000'000) {
    while (started < rooms && started - load.joined < 64) connect(2 * static_cast<size_t>(started++));
    lws_service(load.ctx, 0);
  }
  load.start_us = now_us() + 2'000'000;  // the first two seconds settle
  load.end_us = load.start_us + static_cast<uint64_t>(seconds * 1e6);
  send_due(nullptr);
  std::printf("rooms %d of %d opened and joined in %.1f s\n", load.joined, rooms, (now_us() - t0) / 1e6);
  std::fflush(stdout);
  while (now_us() < load.end_us + 500'000) lws_service(load.ctx, 0);
  std::vector<uint32_t>& l = load.latency_us;
  std::sort(l.begin(), l.end());
  auto at = [&](double q) { return l.empty() ? 0.0 : l[std::min(l.size() - 1, static_cast<size_t>(q * l.size()))] / 1000.0; };
  std::printf("messages sent %llu, received %llu, connections lost %d; %.0f messages a second through the lobby\n",
              (unsigned long long)load.sent, (unsigned long long)load.received, load.lost,
              load.sent_in_window / seconds);
  std::printf("relay latency over %zu messages: median %.3f ms, p99 %.3f ms, worst %.3f ms\n", l.size(), at(0.5),
              at(0.99), l.empty() ? 0.0 : l.back() / 1000.0);
  const bool whole = load.joined == rooms && load.lost == 0;
  lws_context_destroy(load.ctx);
  return whole ? 0 : 1;
}
