// match.cpp -- the games loop (being written).
#include "match.h"

// stand-in until the real one lands
namespace rf {
int game_main() { return 0; }
}  // namespace rf
