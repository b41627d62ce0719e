// lobby_client.cpp -- libwebsockets' client on its own thread: the caller's frames queued to
// it and woken with lws_cancel_service, the lobby's handed back through a queue of events.
#include "lobby_client.h"
#include <libwebsockets.h>
#include <netdb.h>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include "wire.h"

namespace rf::net {

// State shared by the calling side and the service thread. The mutex guards out, in, up and down,
// while wsi and rx are touched by libwebsockets callbacks alone, so they go unlocked; ip and port
// are set before the thread starts. up stays true after a close, so down is the flag that tells a
// finished connection.
struct LobbyClient::Impl {
  lws_context* ctx = nullptr;
  lws* wsi = nullptr;
  std::thread service;
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable heard;
  std::deque<std::pair<std::string, bool>> out;  // LWS_PRE bytes before each
  std::deque<LobbyEvent> in;
  bool up = false, down = false;
  std::string rx, ip;
  uint16_t port = 0;

  // Takes the lock itself, and the mutex is not recursive, so a callback must not hold it when
  // calling here.
  void event(LobbyEvent e) {
    std::lock_guard<std::mutex> hold(lock);
    if (e.kind == LobbyEvent::closed) {
      // The first reason for closing wins. When the lobby sends a close frame with text,
      // CLIENT_CLOSED follows it, and its general wording is dropped here.
      if (down) return;
      down = true;
    }
    in.push_back(std::move(e));
    heard.notify_all();
  }
  int callback(lws* w, lws_callback_reasons reason, void* in_bytes, size_t len);
};

namespace {

// The context's user pointer is the Impl, set in open; with none there, the callback does nothing
// and returns 0.
int client_callback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t len) {
  auto* s = static_cast<LobbyClient::Impl*>(lws_context_user(lws_get_context(wsi)));
  return s ? s->callback(wsi, reason, in, len) : 0;
}

// The receive buffer is 16 * 1024 = 16384 bytes, so a longer message comes in several pieces,
// which rx joins. The null entry ends the list.
const lws_protocols protocols[] = {
    {lobby::SUBPROTOCOL, client_callback, 0, 16 * 1024, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

}  // namespace

int LobbyClient::Impl::callback(lws* w, lws_callback_reasons reason, void* in_bytes, size_t len) {
  switch (reason) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED: {
      std::lock_guard<std::mutex> hold(lock);
      up = true;
      heard.notify_all();
      if (!out.empty()) lws_callback_on_writable(w);
      return 0;
    }
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
      event({LobbyEvent::closed, in_bytes && len ? std::string(static_cast<const char*>(in_bytes), len) : "no answer"});
      wsi = nullptr;
      return 0;
    case LWS_CALLBACK_CLIENT_RECEIVE: {
      const bool binary = lws_frame_is_binary(w);
      // The lobby sends no more than a game message and its seat's number, or a line.
      if (rx.size() + len > (binary ? lobby::MAX_FRAME + 1 : lobby::MAX_LINE * 2)) {
        event({LobbyEvent::closed, "the lobby sent a frame larger than it may"});
        return -1;
      }
      // The size was checked before appending, so rx cannot grow past the limit however many
      // fragments a message is split into.
      rx.append(static_cast<const char*>(in_bytes), len);
      if (!lws_is_final_fragment(w) || lws_remaining_packet_payload(w)) return 0;
      LobbyEvent e{binary ? LobbyEvent::binary : LobbyEvent::text, {}};
      // The swap hands over the whole message and leaves rx empty for the next one.
      e.bytes.swap(rx);
      event(std::move(e));
      return 0;
    }
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
      // A close frame's payload starts with a two-byte status code, and text may follow. With 2
      // bytes or fewer there is no text, and the reason is left to CLIENT_CLOSED.
      if (len > 2) event({LobbyEvent::closed, std::string(static_cast<const char*>(in_bytes) + 2, len - 2)});
      return 0;
    case LWS_CALLBACK_CLIENT_CLOSED:
      event({LobbyEvent::closed, "the lobby closed the connection"});
      wsi = nullptr;
      return 0;
    // Raised on the service thread by lws_cancel_service. A write has to be requested from this
    // thread, which is why send only wakes it. wsi is null once the connection has ended, so no
    // write is asked for then.
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED: {
      std::lock_guard<std::mutex> hold(lock);
      if (wsi && up && !out.empty()) lws_callback_on_writable(wsi);
      return 0;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE: {
      // One frame is written per writeable callback, as libwebsockets expects, and another
      // callback is requested if more wait. The lock is released before the write, so send is not
      // held up by it.
      std::pair<std::string, bool> frame;
      bool more = false;
      {
        std::lock_guard<std::mutex> hold(lock);
        if (out.empty()) return 0;
        frame = std::move(out.front());
        out.pop_front();
        more = !out.empty();
      }
      // The stored string includes the LWS_PRE bytes that the library fills with its frame header:
      // a 5-byte message is stored as LWS_PRE + 5 bytes, and n is 5.
      const size_t n = frame.first.size() - LWS_PRE;
      if (lws_write(w, reinterpret_cast<unsigned char*>(frame.first.data()) + LWS_PRE, n,
                    frame.second ? LWS_WRITE_BINARY : LWS_WRITE_TEXT) < static_cast<int>(n))
        return -1;
      if (more) lws_callback_on_writable(w);
      return 0;
    }
    default: return 0;
  }
}

LobbyClient::LobbyClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LobbyClient::~LobbyClient() {
  // The order matters: stop is set before the wake-up so the loop sees it, and the context is
  // destroyed after the join, when no thread is servicing it. Callbacks made during the
  // destruction still find the Impl, which outlives this body.
  impl_->stop = true;
  lws_cancel_service(impl_->ctx);
  if (impl_->service.joinable()) impl_->service.join();
  lws_context_destroy(impl_->ctx);
}

std::unique_ptr<LobbyClient> LobbyClient::open(const LobbyPlace& place, std::string& why, uint32_t wait_ms) {
  auto impl = std::make_unique<Impl>();
  // The meetings go to the lobby's IPv4 address, found once here.
  addrinfo hints{}, *found = nullptr;
  // Asking for IPv4 alone is what makes the sockaddr_in cast below valid.
  hints.ai_family = AF_INET;
  if (getaddrinfo(place.host.c_str(), nullptr, &hints, &found) != 0 || !found)
    return why = "no such lobby " + place.host, nullptr;
  char ip[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, ip, sizeof ip);
  freeaddrinfo(found);
  impl->ip = ip;
  impl->port = place.port;

  lws_set_log_level(0, nullptr);
  lws_context_creation_info info;
  std::memset(&info, 0, sizeof info);
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = protocols;
  info.user = impl.get();
  if (place.tls) info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
  impl->ctx = lws_create_context(&info);
  if (!impl->ctx) return why = "cannot start the WebSocket library", nullptr;

  lws_client_connect_info c;
  std::memset(&c, 0, sizeof c);
  c.context = impl->ctx;
  // The connection goes to the address already resolved, while the host field keeps the name,
  // which the handshake needs.
  c.address = impl->ip.c_str();
  c.port = place.port;
  c.path = place.path.c_str();
  c.host = place.host.c_str();
  c.origin = place.host.c_str();
  c.protocol = lobby::SUBPROTOCOL;
  c.ssl_connection = place.tls ? LCCSCF_USE_SSL : 0;
  // Points into the heap-held Impl, so it stays valid when the unique_ptr is moved on the next
  // line.
  c.pwsi = &impl->wsi;
  // From here on an early return cleans up through the destructor, which needs a context; that is
  // why the client is made only after ctx is known to exist.
  std::unique_ptr<LobbyClient> client(new LobbyClient(std::move(impl)));
  Impl& s = *client->impl_;
  if (!lws_client_connect_via_info(&c)) return why = "cannot connect to the lobby at " + place.host, nullptr;
  s.service = std::thread([&s] {
    while (!s.stop && lws_service(s.ctx, 0) >= 0) {
    }
  });
  // Declared after client, so on a failed return the lock is released before the destructor joins
  // the service thread, whose callbacks may be waiting for it.
  std::unique_lock<std::mutex> hold(s.lock);
  const std::string where = place.host + ":" + std::to_string(place.port);
  if (!s.heard.wait_for(hold, std::chrono::milliseconds(wait_ms), [&s] { return s.up || s.down; }))
    return why = "no lobby answers at " + where, nullptr;
  // Not up here means down, and event sets down and queues the reason under one lock, so in.back()
  // exists and holds it.
  if (!s.up && place.tls && s.in.back().bytes.find("SSL") != std::string::npos)
    return why = "the lobby at " + where + " is not the one its certificate names, or its certificate is not trusted here (" +
                 s.in.back().bytes + ")", nullptr;
  if (!s.up) return why = "no lobby answers at " + where + " (" + s.in.back().bytes + ")", nullptr;
  return client;
}

void LobbyClient::send(std::string_view bytes, bool binary) {
  {
    std::lock_guard<std::mutex> hold(impl_->lock);
    std::string buf(LWS_PRE, '\0');
    buf += bytes;
    impl_->out.emplace_back(std::move(buf), binary);
  }
  lws_cancel_service(impl_->ctx);
}

// A closed event queues behind messages that came earlier, so those are read first. A wait_ms of 0
// just polls.
bool LobbyClient::next(LobbyEvent& e, uint32_t wait_ms) {
  std::unique_lock<std::mutex> hold(impl_->lock);
  if (!impl_->heard.wait_for(hold, std::chrono::milliseconds(wait_ms), [this] { return !impl_->in.empty(); }))
    return false;
  e = std::move(impl_->in.front());
  impl_->in.pop_front();
  return true;
}

const std::string& LobbyClient::ip() const { return impl_->ip; }
uint16_t LobbyClient::port() const { return impl_->port; }
bool LobbyClient::idle() const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  // A closed connection counts as idle too, since frames still queued will never go out and a
  // caller waiting for them would wait in vain.
  return impl_->out.empty() || impl_->down;
}

}  // namespace rf::net
