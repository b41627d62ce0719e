// web_keys.h -- the browser's key events for the platform's keyboard translator (keys.h).
#pragma once
#include "keys.h"

namespace rf {

// The physical key a KeyboardEvent.code names; Key::unknown for a name the table lacks.
keys::Key key_of_code(const char* code);

// A key-down as the translator takes it: the KeyboardEvent's code, its key (the character
// typed, or a key's name) and modifiers, with right Alt (AltGr) told apart by the caller.
keys::Press press_of_event(const char* code, const char* key, bool shift, bool ctrl, bool left_alt,
                           bool right_alt, bool numlock);

}  // namespace rf
