// random_text.h -- text drawn from the system's random source (getentropy(3): getrandom(2),
// or the browser's crypto in a page), every character of its alphabet equally likely: the
// lobby's invite codes and tokens, the game's join codes.
#pragma once
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace rf {

// n characters of alphabet (at most 256 of them); empty when the random source cannot be
// read. Bytes at or above the last whole multiple of the alphabet's size are thrown away, so
// no character is likelier than another, as a plain remainder would make it.
inline std::string random_text(std::string_view alphabet, size_t n) {
  const unsigned size = static_cast<unsigned>(alphabet.size());
  const unsigned limit = 256 / size * size;
  std::string out;
  while (out.size() < n) {
    uint8_t buf[64];
    if (getentropy(buf, sizeof buf) != 0) {
      if (errno == EINTR) continue;
      return {};
    }
    for (size_t i = 0; i < sizeof buf && out.size() < n; ++i)
      if (buf[i] < limit) out += alphabet[buf[i] % size];
  }
  return out;
}

}  // namespace rf
