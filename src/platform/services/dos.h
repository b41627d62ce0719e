// dos.h -- the clock, the file search, the data directory and the random source.
#pragma once
#include <cstdint>
#include <string>

void GETTIME(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths);
// Uniform integer 0..n - 1; 0 for n = 0.
uint16_t RANDOM(uint16_t n);
// Seeds the generator with the platform's seed for this run.
void RANDOMIZE();

namespace rf {
// The game's wait on the clock: reads the time of day (as GETTIME) until it is `span`
// hundredths of a second past `start` (hundredths since midnight, across midnight too), and
// after each read short of it looks at the keyboard, then at the mouse, ending once a key
// waits or a button is held. The last time read is left in the four values. The rounds that
// can bring nothing may cost nothing (see skip_short_rounds in the backend).
void wait_on_clock(uint32_t start, uint32_t span, uint16_t& hour, uint16_t& minute,
                   uint16_t& second, uint16_t& hundredths);
// Starts the generator's sequence for this seed.
void seed_random(uint32_t seed);
// The sequence of a program that has not seeded it yet.
void reset_random();
// Where the game finds its data files: the data directory (the current directory unless
// the runner names another) joined with name.
std::string data_path(const std::string& name);
void set_data_dir(const std::string& dir);
// The data directory as set: empty for the current directory.
const std::string& data_dir();
// True when a directory entry of that name exists (any kind: read-only, hidden, a folder).
bool file_found(const std::string& path);
}  // namespace rf
