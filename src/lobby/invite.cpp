// invite.cpp -- invite codes and tokens from the system's random source, and the reading of a
// typed code.
#include "invite.h"
#include "random_text.h"
#include "wire.h"

namespace rf::lobby {
namespace {

std::string shown(const std::string& chars) { return "RF-" + chars.substr(0, 4) + "-" + chars.substr(4); }

}  // namespace

std::string new_invite_code() {
  const std::string chars = random_text(CODE_ALPHABET, CODE_CHARS);
  return chars.empty() ? chars : shown(chars);
}

std::string new_token() { return random_text("0123456789abcdef", TOKEN_LENGTH); }

std::string shown_code(std::string_view typed) {
  if (typed.size() > 32) return {};
  std::string chars;
  for (char c : typed) {
    if (c == '-' || c == ' ') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (CODE_ALPHABET.find(c) == std::string_view::npos) return {};
    chars += c;
  }
  if (chars.size() == CODE_CHARS + 2 && chars.starts_with("RF")) chars.erase(0, 2);
  return chars.size() == CODE_CHARS ? shown(chars) : std::string();
}

}  // namespace rf::lobby
