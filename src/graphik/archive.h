// archive.h -- the picture files: pix.dat (many saved rectangles) and intro.dat (one).
#pragma once
#include <cstdint>
#include <string>
#include "images.h"

bool FILE_EXISTS(const std::string& FILENAME);
IMAGEPTR RETRIEVE_IMAGE(const std::string& ITS_NAME);
IMAGEPTR RETRIEVE_NEXT_IMAGE(const std::string& ITS_NAME, uint8_t NUM);

namespace rf {
// Exit codes of a stop over a bad data file, numbered as the DOS run-time numbered its
// errors, so that a missing file still ends the program with 2.
constexpr int EXIT_FILE_NOT_FOUND = 2;
constexpr int EXIT_ACCESS_DENIED = 5;   // exists but cannot be opened or read
constexpr int EXIT_READ_FAULT = 100;    // the file ends in the middle of what it announces
constexpr int EXIT_RANGE_FAULT = 201;   // a value outside what the format allows

// Ends the program over a data file it cannot use: back to text mode, "ridgefire: " and the
// message on standard error, then exit with the code. Never returns.
[[noreturn]] void stop_program(int code, const std::string& message);
// Tests watch a stop through this hook: it runs first, with the screen as the stop found it,
// and may throw to get back to the test. nullptr removes it.
using StopHook = void (*)(int code, const std::string& message);
void set_stop_hook(StopHook hook);
}  // namespace rf
