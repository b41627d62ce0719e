// invariants.h -- the rules the match state keeps between actions, checked after every turn
// and every explosion in debug and sanitizer builds; a broken one stops the program.
#pragma once
#include <optional>
#include <string>

namespace rf {

// The first rule the state breaks, as a message naming it and the values; nothing when all hold.
std::optional<std::string> broken_invariant();

// Aborts with "ridgefire: invariant broken <where>: <message>" when a rule is broken. Checked
// builds (RF_CHECKED) only; elsewhere it costs nothing.
#ifdef RF_CHECKED
void check_invariants(const char* where);
#else
inline void check_invariants(const char*) {}
#endif

}  // namespace rf
