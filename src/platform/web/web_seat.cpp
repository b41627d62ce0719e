// web_seat.cpp -- the page as a network seat: its lobby and a join link's seat checked as
// the command line's options are, the seat opened with its notes on the page's line, the
// invite link shown while the page hosts, and the run's game played as the seat.
#include "web_seat.h"
#include <cstdint>
#include "lobby_client.h"
#include "seats.h"
#include "web_page.h"
#include "web_seat_page.h"

namespace rf {
namespace {

bool seated = false;
std::string last_note;

// The seat's notes are the page's line, as they are a window's standard error.
void say(const std::string& line) {
  last_note = line;
  rf_web_say(line.c_str());
}

// The page's lobby, as a player would give it to --lobby; false with why.
bool lobby_of_page(net::SeatArgs& a, std::string& why) {
  char lobby[256];
  net::LobbyPlace place;
  const bool fits = rf_web_lobby(lobby, sizeof lobby);
  if (fits && !*lobby) return why = "the page names no lobby (?lobby=wss://...)", false;
  if (!fits || !net::lobby_place(lobby, place)) return why = "the page's lobby is no ws:// or wss:// address", false;
  a.lobby = lobby;
  return true;
}

}  // namespace

bool page_join(net::SeatArgs& a, std::string& why) {
  a = net::SeatArgs{};
  why.clear();
  char code[256];
  uint8_t tanks[16];
  const int n = rf_web_join_asked(code, sizeof code, tanks, sizeof tanks);
  if (n < 0) return false;
  a.role = net::SeatArgs::join;
  a.address = code;
  a.route = net::Route::relay;  // a page's seat goes through the relay alone
  a.route_given = true;
  for (int i = 0; i < n; ++i) {
    if (tanks[i] < 1 || tanks[i] > net::TANKS) return why = "the link's tank= takes tank numbers, 1..10", false;
    a.tanks.push_back(tanks[i]);
  }
  return lobby_of_page(a, why) && net::seat_options_agree(a, why);
}

bool page_host(net::SeatArgs& a, std::string& why) {
  a = net::SeatArgs{};
  a.role = net::SeatArgs::host;
  return lobby_of_page(a, why) && net::seat_options_agree(a, why);
}

bool open_page_seat(const net::SeatArgs& a, const std::string& tape, std::string& why) {
  net::set_program_name("page");
  net::also_note(say);
  last_note.clear();
  if (net::open_seat(a, tape) >= 0) {
    why = last_note;  // the note that said why
    net::also_note(nullptr);
    return false;
  }
  seated = true;
  rf_web_show_host(0);
  rf_web_show_invite(net::room_invite().c_str());
  return true;
}

int seat_game(int (*program)()) {
  struct Close {
    int code = 1;
    ~Close() {
      net::close_seat(code);
      net::also_note(nullptr);
      seated = false;
      rf_web_show_invite("");
      rf_web_show_host(1);
    }
  } close;
  if (const int code = net::start_seat(); code >= 0) return close.code = code;
  return close.code = program();
}

bool page_seated() { return seated; }

}  // namespace rf
