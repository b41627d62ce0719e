// checksum.h -- one number for the state a turn starts from, which a tape keeps at every turn
// so that a replay that no longer matches the game stops where it parts.
#pragma once
#include <cstdint>

namespace rf {
// FNV-1a over the field, the wind and every player's position, aim, crew, selections,
// money, score, wins and stock.
uint32_t match_checksum();
// FNV-1a over the settings and rules: tanks, games, terrain, wind, walls, the panel, the
// switches, every slot's player and name.
uint32_t rules_checksum();
}  // namespace rf
