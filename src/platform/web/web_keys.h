// web_keys.h -- the browser's key events for the platform's keyboard translator (keys.h).
#pragma once
#include "crt.h"
#include "keys.h"

namespace rf {

// The physical key a KeyboardEvent.code names; Key::unknown for a name the table lacks.
keys::Key key_of_code(const char* code);

// A key-down as the translator takes it: the KeyboardEvent's code, its key (the character
// typed, or a key's name) and modifiers, with right Alt (AltGr) told apart by the caller.
keys::Press press_of_event(const char* code, const char* key, bool shift, bool ctrl, bool left_alt,
                           bool right_alt, bool numlock);

// Whether the game reads the key the translator made w of: the keys of its key table (text,
// Enter, Escape, Backspace, the cursor keys, F1); the rest (Tab, F2 to F10, every Ctrl and
// Alt chord) are the browser's.
bool game_reads(const keys::Press& p, KeyWord w);

}  // namespace rf
