// match.cpp -- the games loop (being written).
