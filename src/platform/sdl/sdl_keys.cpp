// sdl_keys.cpp -- SDL's key events as the keyboard translator's presses: SDL's scancodes are
// the USB HID usages the translator counts keys by, its printable key symbols characters.
#include "sdl_keys.h"

namespace rf {
namespace {

static_assert(SDL_SCANCODE_A == static_cast<int>(keys::Key::a) &&
              SDL_SCANCODE_Z == static_cast<int>(keys::Key::z) &&
              SDL_SCANCODE_RETURN == static_cast<int>(keys::Key::enter) &&
              SDL_SCANCODE_F1 == static_cast<int>(keys::Key::f1) &&
              SDL_SCANCODE_F12 == static_cast<int>(keys::Key::f12) &&
              SDL_SCANCODE_INSERT == static_cast<int>(keys::Key::insert) &&
              SDL_SCANCODE_UP == static_cast<int>(keys::Key::up) &&
              SDL_SCANCODE_KP_DIVIDE == static_cast<int>(keys::Key::kp_divide) &&
              SDL_SCANCODE_KP_1 == static_cast<int>(keys::Key::kp_1) &&
              SDL_SCANCODE_KP_0 == static_cast<int>(keys::Key::kp_0) &&
              SDL_SCANCODE_KP_PERIOD == static_cast<int>(keys::Key::kp_period),
              "SDL's scancodes are the USB HID usages");

keys::Press press_of(const KeyPress& k) {
  keys::Press p;
  p.key = static_cast<keys::Key>(k.scancode);
  // SDL's key symbol of a printable key is its unshifted character.
  if (k.keycode >= 0 && k.keycode < SDLK_SCANCODE_MASK) p.symbol = static_cast<uint32_t>(k.keycode);
  p.mods = static_cast<uint8_t>(((k.mods & KMOD_SHIFT) ? keys::SHIFT : 0) |
                                ((k.mods & KMOD_CTRL) ? keys::CTRL : 0) |
                                ((k.mods & KMOD_LALT) ? keys::LEFT_ALT : 0) |
                                ((k.mods & KMOD_RALT) ? keys::RIGHT_ALT : 0) |
                                ((k.mods & KMOD_CAPS) ? keys::CAPS : 0));
  p.numlock = k.numlock;
  p.text = k.text;
  return p;
}

}  // namespace

bool key_wants_text(const KeyPress& k) { return keys::wants_text(press_of(k)); }

std::optional<KeyWord> translate_key(const KeyPress& k) { return keys::translate(press_of(k)); }

}  // namespace rf
