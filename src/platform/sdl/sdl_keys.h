// sdl_keys.h -- SDL key events for the platform's keyboard translator (keys.h): the same
// calls, with the key as SDL gives it.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <optional>
#include <string>
#include "key_word.h"
#include "keys.h"

namespace rf {

// A key-down as SDL gives it: the physical key, the layout's key symbol, the event's own
// modifiers, the virtual Num Lock, and the text the key produced (UTF-8, empty when none
// came with it).
struct KeyPress {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  uint16_t mods = KMOD_NONE;
  bool numlock = false;
  std::string text;
};

// True when the key's character comes from the text input that follows its key-down (the
// printable keys of the main block); false for keys the translator codes by themselves.
bool key_wants_text(const KeyPress& k);

// The DOS keyboard word of the key, or nothing for keys the game never sees.
std::optional<KeyWord> translate_key(const KeyPress& k);

using keys::text_to_dos;

}  // namespace rf
