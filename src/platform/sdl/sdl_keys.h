// sdl_keys.h -- turns one SDL key event into the DOS keyboard word the game reads.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "crt.h"

namespace rf {

// A key-down as the translator sees it: the physical key, the layout's key symbol, the
// event's own modifiers, the virtual Num Lock, and the text the key produced (UTF-8, empty
// when none came with it).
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

// Characters of a text input that no key-down claimed (a composed or dead-key character):
// one DOS character per code point the DOS code page has.
std::vector<uint8_t> text_to_dos(const std::string& utf8);

}  // namespace rf
