// invite.h -- invite codes and meeting tokens from the system's random source, and a code as
// a player types it read back the way it is shown.
#pragma once
#include <string>
#include <string_view>

namespace rf::lobby {

// "RF-7KQ4-ZR2M"; empty when the random source cannot be read.
std::string new_invite_code();
// TOKEN_LENGTH hex digits; empty when the random source cannot be read.
std::string new_token();
// The code in its shown form from what was typed (any case, dashes and blanks anywhere, the
// "RF" before it or not); empty when it cannot be one.
std::string shown_code(std::string_view typed);

}  // namespace rf::lobby
