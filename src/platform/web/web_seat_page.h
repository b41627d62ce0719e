// web_seat_page.h -- what a network seat asks of the page (web_seat_page.js): the lobby it
// names, a join link's code and tanks, Host a match and the invite link.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {
// 1 while the site's lobby.json is being read.
int rf_web_seat_reading();
// The lobby's address (?lobby=, else lobby.json's) into out; 0 when it does not fit.
int rf_web_lobby(char* out, size_t size);
// A join link's code into code and its tanks (&tank=N, once for each or N,M; 255 for one
// that is no number) into tanks: their count, or -1 when the page is no join link.
int rf_web_join_asked(char* code, size_t size, uint8_t* tanks, int most);
// Host a match shows (where the page knows a lobby) or hides.
void rf_web_show_host(int shown);
// 1 once Host a match was pressed since the last call.
int rf_web_host_waiting();
// The invite link of the room with this code, and its copy button; "" hides them.
void rf_web_show_invite(const char* code);
// The page's address no longer joins a match.
void rf_web_forget_join();
}
