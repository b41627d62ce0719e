// web_lobby_client.cpp -- the page's WebSocket to the lobby: the browser's own, through
// Emscripten's API. Its frames come in through the callbacks while the game sleeps, bounded
// as they come; the waits give the page its turn, and a frame that comes ends them.
#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>
#include <deque>
#include "lobby_client.h"
#include "web_page.h"
#include "wire.h"

namespace rf::net {

struct LobbyClient::Impl {
  EMSCRIPTEN_WEBSOCKET_T ws = 0;
  std::deque<LobbyEvent> in;
  bool up = false, down = false;
  std::string host;
  uint16_t port = 0;

  void heard(LobbyEvent e) {
    if (down) return;
    if (e.kind == LobbyEvent::closed) down = true;
    in.push_back(std::move(e));
    rf_web_wake();
  }
  // The connection ends here, for the reason given; the lobby hears no more of this page.
  void end(const std::string& why) {
    heard({LobbyEvent::closed, why});
    emscripten_websocket_close(ws, 1000, "");
  }
};

namespace {

using Impl = LobbyClient::Impl;

EM_BOOL on_open(int, const EmscriptenWebSocketOpenEvent*, void* self) {
  static_cast<Impl*>(self)->up = true;
  rf_web_wake();
  return EM_TRUE;
}

EM_BOOL on_message(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
  Impl& s = *static_cast<Impl*>(self);
  // A text frame comes with the terminating zero the API adds.
  const size_t size = e->isText && e->numBytes ? e->numBytes - 1 : e->numBytes;
  // The lobby sends no more than a game message and its seat's number, or a line.
  if (size > (e->isText ? lobby::MAX_LINE * 2 : lobby::MAX_FRAME + 1)) {
    s.end("the lobby sent a frame larger than it may");
    return EM_TRUE;
  }
  s.heard({e->isText ? LobbyEvent::text : LobbyEvent::binary, std::string(reinterpret_cast<const char*>(e->data), size)});
  return EM_TRUE;
}

EM_BOOL on_error(int, const EmscriptenWebSocketErrorEvent*, void* self) {
  static_cast<Impl*>(self)->heard({LobbyEvent::closed, "the connection failed"});
  return EM_TRUE;
}

EM_BOOL on_close(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
  static_cast<Impl*>(self)->heard({LobbyEvent::closed, e->reason[0] ? e->reason : "the lobby closed the connection"});
  return EM_TRUE;
}

void set_callbacks(EMSCRIPTEN_WEBSOCKET_T ws, Impl* s) {
  emscripten_websocket_set_onopen_callback(ws, s, on_open);
  emscripten_websocket_set_onmessage_callback(ws, s, on_message);
  emscripten_websocket_set_onerror_callback(ws, s, on_error);
  emscripten_websocket_set_onclose_callback(ws, s, on_close);
}

}  // namespace

LobbyClient::LobbyClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LobbyClient::~LobbyClient() {
  if (!impl_->ws) return;
  emscripten_websocket_close(impl_->ws, 1000, "");
  emscripten_websocket_delete(impl_->ws);  // its callbacks with it
}

std::unique_ptr<LobbyClient> LobbyClient::open(const LobbyPlace& place, std::string& why, uint32_t wait_ms) {
  auto impl = std::make_unique<Impl>();
  impl->host = place.host;
  impl->port = place.port;
  const std::string where = place.host + ":" + std::to_string(place.port);
  const std::string url = (place.tls ? "wss://" : "ws://") + where + place.path;
  EmscriptenWebSocketCreateAttributes a;
  emscripten_websocket_init_create_attributes(&a);
  a.url = url.c_str();
  a.protocols = lobby::SUBPROTOCOL;
  a.createOnMainThread = EM_TRUE;
  const EMSCRIPTEN_WEBSOCKET_T ws = emscripten_websocket_new(&a);
  if (ws <= 0) return why = "the browser cannot open a WebSocket to " + url, nullptr;
  impl->ws = ws;
  std::unique_ptr<LobbyClient> client(new LobbyClient(std::move(impl)));
  Impl* s = client->impl_.get();
  set_callbacks(ws, s);
  const double end = emscripten_get_now() + wait_ms;
  while (!s->up && !s->down && emscripten_get_now() < end) rf_web_sleep(end - emscripten_get_now());
  // The browser tells a page nothing of why (a certificate it does not trust looks alike).
  if (!s->up) return why = "no lobby answers at " + url, nullptr;
  return client;
}

void LobbyClient::send(std::string_view bytes, bool binary) {
  if (!impl_->up || impl_->down) return;
  const std::string frame(bytes);
  if (binary) emscripten_websocket_send_binary(impl_->ws, const_cast<char*>(frame.data()), static_cast<uint32_t>(frame.size()));
  else emscripten_websocket_send_utf8_text(impl_->ws, frame.c_str());
}

bool LobbyClient::next(LobbyEvent& e, uint32_t wait_ms) {
  // Never a sleep without a wait: the link is also looked after from the page's timers.
  const double end = emscripten_get_now() + wait_ms;
  while (impl_->in.empty() && wait_ms && emscripten_get_now() < end) rf_web_sleep(end - emscripten_get_now());
  if (impl_->in.empty()) return false;
  e = std::move(impl_->in.front());
  impl_->in.pop_front();
  return true;
}

// A page sends no meetings: these name the lobby for the log alone.
const std::string& LobbyClient::ip() const { return impl_->host; }
uint16_t LobbyClient::port() const { return impl_->port; }

bool LobbyClient::idle() const {
  unsigned long long waiting = 0;
  return impl_->down || emscripten_websocket_get_buffered_amount(impl_->ws, &waiting) != EMSCRIPTEN_RESULT_SUCCESS ||
         waiting == 0;
}

}  // namespace rf::net
