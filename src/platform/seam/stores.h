// stores.h -- the key ring's and the mouse's own writers. The input sink (input.cpp) is their
// only caller; everything else reads the state through the services.
#pragma once
#include "key_word.h"

namespace rf::stores {

bool push_key(KeyWord k);
void clear_keys();
void move_pointer(int x, int y);
void set_button(int button, bool down);

}  // namespace rf::stores
