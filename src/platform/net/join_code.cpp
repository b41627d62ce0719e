// join_code.cpp -- join codes from the system's random source, without the bias of a plain
// remainder, and their comparison in constant time.
#include "join_code.h"
#include <cstdint>
#include "random_text.h"

namespace rf::net {

std::string new_join_code() { return random_text(CODE_ALPHABET, CODE_LENGTH); }

std::string typed_code(std::string_view typed) {
  std::string code;
  for (char c : typed) {
    if (c == ' ' || c == '-') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (CODE_ALPHABET.find(c) == std::string_view::npos) return {};
    code += c;
  }
  return code;
}

bool same_code(std::string_view a, std::string_view b) {
  // Every byte of the longer is looked at, whatever the first difference.
  const size_t n = a.size() > b.size() ? a.size() : b.size();
  unsigned diff = a.size() != b.size() ? 1u : 0u;
  for (size_t i = 0; i < n; ++i) {
    const unsigned x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
    const unsigned y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
    diff |= x ^ y;
  }
  return diff == 0;
}

}  // namespace rf::net
