// web_tape_page.h -- what the page's tapes ask of the page (web_tape_page.js): the match's tape
// kept in the browser's local storage, the finished tape's download link, and a tape file
// dropped on the page or chosen with its button.
#pragma once
#include <cstddef>

extern "C" {
// The tape sink: more of the match's tape to keep, or (anew) the tape from its start.
void rf_web_tape_keep(const char* bytes, size_t size, int anew);
// Writes the kept tape to path in the program's files; 0 when the page keeps none.
int rf_web_tape_kept(const char* path);
// The kept tape is given up (its match ended, or it cannot be resumed).
void rf_web_tape_forget();
// Offers the tape at path in the program's files for download under the file name name.
void rf_web_tape_offer(const char* path, const char* name);
// 1 while a dropped or chosen tape file waits to be taken.
int rf_web_tape_waiting();
// Writes the waiting tape file into the current folder under its own name, which goes to
// name (size bytes with the terminating zero); 0 when none waits.
int rf_web_tape_take(char* name, int size);
}
