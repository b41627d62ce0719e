// sdl_pad.h -- the window's game pads: SDL's game controllers, opened as they come, their
// buttons, d-pad, left stick and triggers as the game's keys (pad.h's map).
#pragma once
#include <SDL.h>
#include <cstdint>
#include <vector>
#include "key_word.h"
#include "pad.h"

namespace rf {

class SdlPads {
public:
  SdlPads() = default;
  ~SdlPads() { close(); }
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // After SDL_Init: the controllers' subsystem (none on the machine is fine).
  void open();
  // Before SDL_Quit.
  void close();
  // True when the event was a pad's; its keys come from due.
  bool handle(const SDL_Event& e, uint64_t now_ms);
  std::vector<KeyWord> due(uint64_t now_ms) { return repeat_.due(now_ms); }

private:
  bool on_ = false;
  std::vector<SDL_GameController*> open_;
  pad::Repeater repeat_;
};

}  // namespace rf
