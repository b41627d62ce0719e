// join_code.h -- the code a host gives its joiners: random letters and digits no one reads
// wrong (no 0/O, 1/I/L), checked without telling a guesser how much of it was right.
#pragma once
#include <string>
#include <string_view>

namespace rf::net {

constexpr std::string_view CODE_ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr size_t CODE_LENGTH = 10;  // 31^10: some 49 bits

// A fresh code from the system's random source; empty when it cannot be read.
std::string new_join_code();
// The code as typed, read the way it is shown: lower case as upper, blanks and dashes left
// out. Empty when it holds a character the alphabet does not.
std::string typed_code(std::string_view typed);
// Whether a equals b, in a time that depends on their lengths only.
bool same_code(std::string_view a, std::string_view b);

}  // namespace rf::net
