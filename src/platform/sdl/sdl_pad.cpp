// sdl_pad.cpp -- SDL's game controllers as the game's keys: a standard pad's buttons by the
// shared map, the left stick as the d-pad, the triggers as buttons past half way.
#include "sdl_pad.h"
#include <algorithm>

namespace rf {
namespace {

// Feeds SDL controller events into one Repeater shared by the pads, from which the caller collects
// keys through due. A connect event opens a pad, which open_ then owns until it is unplugged or
// close runs. Button events arrive as presses, axis events as a fraction of full travel.
constexpr double AXIS_MAX = 32767.0;

pad::Button button_of(uint8_t b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return pad::a;
    case SDL_CONTROLLER_BUTTON_B: return pad::b;
    case SDL_CONTROLLER_BUTTON_X: return pad::x;
    case SDL_CONTROLLER_BUTTON_Y: return pad::y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return pad::left_shoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return pad::right_shoulder;
    case SDL_CONTROLLER_BUTTON_BACK: return pad::back;
    case SDL_CONTROLLER_BUTTON_START: return pad::start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return pad::up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return pad::down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return pad::left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return pad::right;
    // Here count means no button, as it does for a trigger's unused side in handle.
    default: return pad::count;
  }
}

}  // namespace

void SdlPads::open() {
  on_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // The pads already there come as device-added events.
}

void SdlPads::close() {
  for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
  open_.clear();
  // A failed open leaves on_ false, so only a started subsystem is quit; a second call, such as
  // the destructor's, finds nothing to do.
  if (on_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  on_ = false;
}

bool SdlPads::handle(const SDL_Event& e, uint64_t now_ms) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // In an added event which is a device index, in a removed one an instance id, hence the
      // different lookups.
      if (SDL_IsGameController(e.cdevice.which))
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) open_.push_back(c);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which);
      if (c) {
        // Dropped from the list too, or close would close it a second time.
        open_.erase(std::remove(open_.begin(), open_.end(), c), open_.end());
        SDL_GameControllerClose(c);
      }
      repeat_.clear();  // what it held is let go
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      repeat_.press(button_of(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, now_ms);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      // 32767 gives 1.0, but -32768 falls just below -1.0.
      const double v = e.caxis.value / AXIS_MAX;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: repeat_.axis(v, pad::left, pad::right, now_ms); break;
        // SDL's y axis grows downwards, so up is the negative side.
        case SDL_CONTROLLER_AXIS_LEFTY: repeat_.axis(v, pad::up, pad::down, now_ms); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: repeat_.axis(v, pad::count, pad::left_trigger, now_ms); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: repeat_.axis(v, pad::count, pad::right_trigger, now_ms); break;
        default: break;
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace rf
