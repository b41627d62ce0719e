// checksum.h -- one number for the state a turn starts from, which a tape keeps at every turn
// so that a replay that no longer matches the game stops where it parts.
#pragma once
#include <cstdint>

namespace rf {
// FNV-1a over the field, the wind and every player's position, aim, crew, selections,
// money, score, wins and stock.
uint32_t match_checksum();
}  // namespace rf
