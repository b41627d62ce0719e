// backend.h -- the seam between the platform services and the machine under them: the SDL
// window or the headless test harness. Only the platform layer and its backends see it.
#pragma once
#include <cstdint>
#include <string>
#include "session.h"

namespace rf {

// Every call that can let something in from outside (the delivery points poll, wait_input,
// delay and retrace, and the clock reads ticks_ms and time_of_day) hands the events that came
// to the input sink (input.h), the same rule in every backend; the sink alone writes the key
// ring and the mouse state. A backend never throws QuitRequest itself: it tells the sink,
// and the service that called it throws once the call has returned.
class Backend {
public:
  virtual ~Backend() = default;
  // Called by every input poll (KEYPRESSED, the mouse queries, READKEY's wait): takes in
  // pending events, presents if due, keeps busy loops cheap.
  virtual void poll() = 0;
  // Blocks until input may have arrived or a short while has passed (READKEY, MOUSEKEYWORD).
  virtual void wait_input() = 0;
  // Waits ms milliseconds, servicing while it waits.
  virtual void delay(uint32_t ms) = 0;
  // One present of the screen as it is now, like waiting for the vertical retrace.
  virtual void retrace() = 0;
  // Milliseconds on a monotonic clock; takes in input like a poll.
  virtual uint64_t ticks_ms() = 0;
  // Time of day; takes in input like a poll.
  virtual void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) = 0;
  virtual void sound(uint16_t hz) = 0;  // only called for hz > 18
  virtual void nosound() = 0;
  // Whether a mouse is there: an answer from outside, asked when the mouse is initialised.
  virtual bool has_mouse() { return true; }
  // The seed of the game's random source, asked once when the game seeds it.
  virtual uint32_t seed() = 0;
  // Graphics mode is left: the window may close or stay; nothing is drawn after it.
  virtual void text_mode() {}
  // Milliseconds on a monotonic clock that takes nothing in (not a delivery): the tape's
  // stamps and its flushes.
  virtual uint64_t stamp_ms() = 0;
  // While the run follows another machine's answers (network play) and waits for them: one
  // look at the window (its events taken in, the screen presented when due), no waiting.
  virtual void stand_by() {}
  // The run plays a resumed tape without the backend, and this was a while: a backend whose
  // page runs only while the game waits lets it run, taking nothing in.
  virtual void unseen() {}
  // Whether time here is real: a follower then keeps the pace of its delays and frames with
  // the backend's own delay and retrace (what they take in is not the game's input then).
  virtual bool paced() { return true; }
  // News of a network match for the window's title ("waiting for Tank 3's player"); empty
  // for none.
  virtual void caption(const std::string& news) { (void)news; }
  // Called between the rounds of a wait that reads the time of day and then polls `polls`
  // times, round after round, until the time of day has moved on by `left` hundredths of a
  // second from its last read. A backend whose clock is virtual may move it on at once over
  // the rounds that would end short of that, as those calls would have moved it, when
  // nothing could have come in during them; the rounds then go on. Real time: nothing.
  virtual void skip_short_rounds(uint32_t left, uint32_t polls) { (void)left, (void)polls; }
  // Whether this machine's player asked, since the last call, to play the tank whose
  // player the match waits for (a host taking a stalled seat's tank over).
  virtual bool take_over_asked() { return false; }
  // The game waits for a typed line (a name, a number) while open: a page without a
  // keyboard offers its phone's.
  virtual void text_entry(bool open) { (void)open; }
};

// A backend that hands every call to another: watchers and spies override what they look at.
class RelayBackend : public Backend {
public:
  explicit RelayBackend(Backend& inner) : inner_(inner) {}
  void poll() override { inner_.poll(); }
  void wait_input() override { inner_.wait_input(); }
  void delay(uint32_t ms) override { inner_.delay(ms); }
  void retrace() override { inner_.retrace(); }
  uint64_t ticks_ms() override { return inner_.ticks_ms(); }
  void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) override {
    inner_.time_of_day(h, m, s, hs);
  }
  void sound(uint16_t hz) override { inner_.sound(hz); }
  void nosound() override { inner_.nosound(); }
  bool has_mouse() override { return inner_.has_mouse(); }
  uint32_t seed() override { return inner_.seed(); }
  void text_mode() override { inner_.text_mode(); }
  uint64_t stamp_ms() override { return inner_.stamp_ms(); }
  void stand_by() override { inner_.stand_by(); }
  void unseen() override { inner_.unseen(); }
  bool paced() override { return inner_.paced(); }
  void caption(const std::string& news) override { inner_.caption(news); }
  bool take_over_asked() override { return inner_.take_over_asked(); }

protected:
  Backend& inner_;
};

void set_backend(Backend* b);
Backend& backend();

}  // namespace rf
