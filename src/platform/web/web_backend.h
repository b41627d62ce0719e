// web_backend.h -- the backend of the browser page: the canvas with the screen, the keyboard,
// the mouse, the speaker and the clock of a browser tab, under Emscripten.
#pragma once
#include <string>

namespace rf {

// Installs the page's backend, runs program and returns its exit code; a quit request that
// the program lets through ends it with 0. Another run may follow.
int run_with_web(int (*program)());

// While on, the runs go as fast as the page allows, showing and sounding nothing: a tape is
// checked so.
void check_fast(bool on);

// Copies the file at url (relative to the page) to path, for the program's file reads;
// false when it cannot be fetched. The page goes on while it waits.
bool fetch_file(const std::string& url, const std::string& path);

}  // namespace rf
