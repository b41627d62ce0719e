// web_seat.h -- the page as a network seat, through the lobby the page names: a join link's
// seat, or the host of a match once Host a match is pressed; the run's game played as it.
#pragma once
#include <string>
#include "seat.h"

namespace rf {

// The seat a join link (?join=CODE&tank=N) asks for, checked as the command line's options
// are: false with why, or with why empty when the page is no join link.
bool page_join(net::SeatArgs& a, std::string& why);
// The host's seat through the page's lobby; false with why when the page knows none.
bool page_host(net::SeatArgs& a, std::string& why);
// The seat opened before its run (a joiner's tape so far written to tape): false with the
// line that says why not.
bool open_page_seat(const net::SeatArgs& a, const std::string& tape, std::string& why);
// The run's program played as the open seat: the seat takes part once the run's tape has
// started, and the others hear when it is over.
int seat_game(int (*program)());
// Whether the page is a seat of a network match now.
bool page_seated();

}  // namespace rf
