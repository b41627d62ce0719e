// invite.cpp -- random codes without the bias of a plain remainder (getrandom(2)), and the
// reading of a typed code.
#include "invite.h"
#include <sys/random.h>
#include <cerrno>
#include <cstdint>
#include "wire.h"

namespace rf::lobby {
namespace {

// n characters of alphabet, each equally likely: bytes at or above the last whole multiple
// of its size are thrown away.
std::string random_text(std::string_view alphabet, size_t n) {
  const unsigned size = static_cast<unsigned>(alphabet.size());
  const unsigned limit = 256 / size * size;
  std::string out;
  while (out.size() < n) {
    uint8_t buf[64];
    const ssize_t got = getrandom(buf, sizeof buf, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    for (ssize_t i = 0; i < got && out.size() < n; ++i)
      if (buf[i] < limit) out += alphabet[buf[i] % size];
  }
  return out;
}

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
