// backend.h -- the seam between the platform services and the machine under them: the SDL
// window or the headless test harness. The services call the backend; nothing else does.
#pragma once
#include <cstdint>

namespace rf {

// Thrown from the service routine when the player closes the window (or presses Ctrl-C);
// the main program catches it and ends through the exit sequence.
struct QuitRequest {};

class Backend {
public:
  virtual ~Backend() = default;
  // Called by every input poll (KEYPRESSED, the mouse queries, READKEY's wait): takes in
  // pending events, presents if due, keeps busy loops cheap. May throw QuitRequest.
  virtual void poll() = 0;
  // Blocks until input may have arrived or a short while has passed (READKEY, MOUSEKEYWORD).
  virtual void wait_input() = 0;
  // Waits ms milliseconds, servicing while it waits.
  virtual void delay(uint32_t ms) = 0;
  // One present of the screen as it is now, like waiting for the vertical retrace.
  virtual void retrace() = 0;
  // Milliseconds on a monotonic clock.
  virtual uint64_t ticks_ms() = 0;
  // Time of day.
  virtual void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) = 0;
  virtual void sound(uint16_t hz) = 0;  // only called for hz > 18
  virtual void nosound() = 0;
  virtual bool has_mouse() { return true; }
  // Graphics mode is left: the window may close or stay; nothing is drawn after it.
  virtual void text_mode() {}
};

void set_backend(Backend* b);
Backend& backend();
// One present between drawing something and removing it again before a poll.
void retrace();

}  // namespace rf
