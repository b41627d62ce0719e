// seat.cpp -- the seat options, and one host or joiner stream for the program's run: opened
// before the run, started once its tape has, closed at its end.
#include "seat.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>
#include "command_line.h"
#include "join_code.h"
#include "host_stream.h"
#include "join_command.h"
#include "join_stream.h"
#include "lobby_client.h"
#include "relay.h"
#include "tape.h"
#include "tape_files.h"

namespace rf::net {
namespace {

// Copied by open_seat, because start_seat takes no arguments and still has to know how many seats
// to wait for.
SeatArgs args;
std::string invite_code;
// open_seat fills host or joiner by the role, and start_seat and close_seat choose their work by
// which of the two is set. With neither set, both calls leave the network alone.
std::unique_ptr<HostStream> host;
std::unique_ptr<JoinStream> joiner;

// Five digits at most keep stoul from overflowing. A number out of range is still written to out:
// 70000 against a limit of 65535 stores 70000 and returns false, so out counts only after true.
bool number(std::string_view s, unsigned long lo, unsigned long hi, unsigned long& out) {
  if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string_view::npos) return false;
  out = std::stoul(std::string(s));
  return out >= lo && out <= hi;
}

Identity identity() { return Identity{version(), tape::data_hash()}; }

// An invite code as the lobby gives it: RF-, then letters and digits with a dash between.
bool looks_like_invite(const std::string& s) {
  // A loose test: the prefix in either case, 32 characters at most, and letters, digits and dashes
  // in any arrangement. A dot or a colon fails it, so "rf-box.lan:5000" is taken for a host's
  // address.
  return s.size() <= 32 && (s.starts_with("RF-") || s.starts_with("rf-")) &&
         s.find_first_not_of("-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

// Written whole or not at all, for the program that waits for it.
bool write_invite(const std::string& path, const std::string& invite) {
  const std::string part = path + ".part";
  {
    // The braces close the file before it is renamed. The text goes to the .part name first, so a
    // program watching for path does not meet a half-written code.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    const std::string line = invite + "\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (!out.flush()) return false;
  }
  return std::rename(part.c_str(), path.c_str()) == 0;
}

std::string tanks_text(const std::vector<uint8_t>& tanks) {
  // An empty claim means a seat that watches. Tanks 1 and 4 give "playing Tank 1, Tank 4".
  if (tanks.empty()) return "watching";
  std::string s = "playing";
  for (size_t i = 0; i < tanks.size(); ++i) s += (i ? ", Tank " : " Tank ") + std::to_string(tanks[i]);
  return s;
}

}  // namespace

// True means the option was recognised, even when its value is bad, so the caller has to look at
// why as well. After a good option i rests on the last argument used. After a bad value it has not
// moved.
bool take_seat_option(int argc, const char* const* argv, int& i, SeatArgs& a, std::string& why,
                      bool port_optional) {
  const std::string_view o = argv[i];
  const bool has_value = i + 1 < argc;
  // A missing value reads as empty text, so the branches can look at its characters without a null
  // test.
  const char* value = has_value ? argv[i + 1] : "";
  unsigned long v = 0;
  if (o == "--host") {
    a.role = SeatArgs::host;
    // A bare --host, at the end or before another option, leaves the port as it was. i stays on
    // --host, so the option that follows is read for itself.
    if (port_optional && (!has_value || value[0] == '-')) return true;
    if (!number(value, 0, 65535, v)) return why = "--host needs a port, 0..65535 (0: any free one)", true;
    a.port = static_cast<uint16_t>(v);
  } else if (o == "--join") {
    a.role = SeatArgs::join;
    if (!host_and_port(value, a.address, a.port)) return why = "--join needs HOST or HOST:PORT", true;
  } else if (o == "--code") {
    a.code = value;
  } else if (o == "--tank") {
    if (!number(value, 0, TANKS, v)) return why = "--tank needs a tank number, 1..10", true;
    // 0 is no tank but the wish for none, so it stays out of the list. Whether the role allows it
    // is left to seat_options_agree, since --host or --join may come later on the command line.
    if (v == 0) {
      a.no_tank = true;
      if (has_value) ++i;
      return true;
    }
    // Added before the test, because valid_tanks judges the whole list.
    a.tanks.push_back(static_cast<uint8_t>(v));
    if (!valid_tanks(a.tanks)) return why = "--tank " + std::string(value) + " is given twice", true;
  } else if (o == "--lobby") {
    // Parsed only as a check. The text itself is kept, and is parsed again when the room or the
    // seat is opened.
    LobbyPlace place;
    if (!lobby_place(value, place)) return why = "--lobby needs HOST[:PORT], ws://HOST[:PORT] or wss://HOST[:PORT]", true;
    a.lobby = value;
  } else if (o == "--route") {
    if (!route_named(value, a.route)) return why = "--route takes direct, punch or relay", true;
    a.route_given = true;
  } else if (o == "--invite-file") {
    if (!*value) return why = "--invite-file needs a file", true;
    a.invite_file = value;
  } else if (o == "--wait-for") {
    if (!number(value, 1, MAX_SEATS, v)) return why = "--wait-for needs a number of seats, 1..15", true;
    a.wait_for = static_cast<unsigned>(v);
  } else {
    return false;
  }
  if (has_value) ++i;
  return true;
}

void lobby_from_environment(SeatArgs& a) {
  // The command line's lobby wins. The role has to be known by now, so this belongs after the
  // options are read, and before seat_options_agree, which turns down an invite without a lobby.
  if (!a.lobby.empty() || a.role == SeatArgs::none) return;
  const char* named = std::getenv("RIDGEFIRE_LOBBY");
  LobbyPlace place;
  // A join of HOST:PORT stays on the LAN whatever the environment says.
  if (named && lobby_place(named, place) && (a.role == SeatArgs::host || looks_like_invite(a.address)))
    a.lobby = named;
}

// Looks at the finished options, so the order they were typed in does not matter. The tests run
// from top to bottom, and the first clash is the one told in why.
bool seat_options_agree(const SeatArgs& a, std::string& why) {
  // Each option named for itself, so a program is never told of one it does not have.
  if (a.role == SeatArgs::none && !a.code.empty()) return why = "--code goes with --host or --join", false;
  if (a.role == SeatArgs::none && (!a.tanks.empty() || a.no_tank))
    return why = "--tank goes with --host or --join", false;
  if (a.role == SeatArgs::none && a.wait_for) return why = "--wait-for goes with --host", false;
  // take_seat_option lets --tank 0 through for both roles. A joiner's is turned down here, in the
  // words used for a bad tank number.
  if (a.role == SeatArgs::join && a.no_tank) return why = "--tank needs a tank number, 1..10", false;
  if (a.role == SeatArgs::host && a.no_tank && !a.tanks.empty())
    return why = "--tank 0 (the host keeps no tank) goes without other --tank", false;
  if (a.role == SeatArgs::none && !a.lobby.empty()) return why = "--lobby goes with --host or --join", false;
  if (!a.lobby.empty() && !a.code.empty())
    return why = "through a lobby the invite code is the join code: --code goes without --lobby", false;
  if (a.route_given && (a.role != SeatArgs::join || a.lobby.empty()))
    return why = "--route goes with --join CODE --lobby HOST", false;
  if (!a.invite_file.empty() && (a.role != SeatArgs::host || a.lobby.empty()))
    return why = "--invite-file goes with --host --lobby HOST", false;
  // Without this an invite would go on to be treated as the name of a host to connect to.
  if (a.role == SeatArgs::join && looks_like_invite(a.address) && a.lobby.empty())
    return why = "--join " + a.address + " needs the lobby of the invite: --lobby HOST[:PORT] or RIDGEFIRE_LOBBY", false;
  // A join through the lobby is settled in this block, before the test for --code below, because
  // its invite serves as the code.
  if (a.role == SeatArgs::join && !a.lobby.empty()) {
    if (!looks_like_invite(a.address)) return why = "--join with --lobby needs an invite code, RF-XXXX-XXXX", false;
    if (!a.tanks.empty() && !valid_tanks(a.tanks)) return why = "a tank is given twice", false;
    return true;
  }
  if (a.role == SeatArgs::join && a.wait_for) return why = "--wait-for goes with --host", false;
  if (a.role == SeatArgs::join && a.code.empty()) return why = "--join needs the host's --code", false;
  // A chosen code is as hard to guess as a fresh one.
  if (!a.code.empty() && typed_code(a.code).size() < CODE_LENGTH)
    return why = "--code " + a.code + " is no join code (" + std::to_string(CODE_LENGTH) + " or more of " +
                 std::string(CODE_ALPHABET) + ")",
           false;
  return true;
}

namespace {

// The host's player keeps Tank 1 unless it names its tanks, or none.
void keep_hosts_tanks(const SeatArgs& a) {
  // A plain --host keeps Tank 1. --tank 3 keeps Tank 3 alone and leaves Tank 1 to joiners, and
  // --tank 0 keeps an empty list.
  host->seats().keep(a.no_tank ? std::vector<uint8_t>{} : a.tanks.empty() ? std::vector<uint8_t>{1} : a.tanks);
}

// The host's room on the lobby: its invite code is the join code, written to the invite
// file when asked; LAN players still join at the host's own port.
int open_room(const SeatArgs& a, std::unique_ptr<Link> link) {
  LobbyPlace place;
  // The result is not tested: take_seat_option and lobby_from_environment both parse the text
  // before they store it.
  lobby_place(a.lobby, place);
  std::string invite, why;
  if (!link->open_room(place, invite, why)) return note("cannot open a room on the lobby at " + a.lobby + ": " + why), EXIT_NETWORK;
  invite_code = invite;
  if (!a.invite_file.empty() && !write_invite(a.invite_file, invite))
    return note("cannot write the invite code to " + a.invite_file), EXIT_NETWORK;
  // Asked before the link is moved into the stream, since the pointer here is null afterwards.
  const uint16_t port = link->port();
  // The joiner's HELLO carries typed_code of the same invite, so both sides bring it to one form
  // before the host compares them.
  host = std::make_unique<HostStream>(std::move(link), identity(), typed_code(invite));
  const std::string command = "ridgefire --join " + invite + " --lobby " + a.lobby + " --tank N";
  host->invite(command);
  keep_hosts_tanks(a);
  note("hosting a network match through the lobby at " + a.lobby + ", invite code " + invite + "; to join it: " +
       command + (port ? "; a player on this network also with" : ""));
  // A host with no port of its own (a page) takes its seats through the lobby alone.
  if (port)
    for (const std::string& command : join_commands(port, typed_code(invite))) note("  " + command);
  note(std::string("  (") + TANK_N_MEANS + ")");
  return -1;
}

}  // namespace

int open_seat(const SeatArgs& a, const std::string& joiner_tape) {
  args = a;
  std::string why;
  if (a.role == SeatArgs::host) {
    // With a lobby this code goes unused, because open_room makes the match's code from the invite
    // instead.
    std::string code = a.code.empty() ? new_join_code() : typed_code(a.code);
    if (code.empty()) return note("the system gives no random numbers for a join code"), EXIT_NETWORK;
    // The slots beyond MAX_SEATS are for peers that are connected but hold no seat yet, so a
    // newcomer to a full match can still be answered.
    std::unique_ptr<Link> link = Link::listen(a.port, MAX_SEATS + SPARE_SLOTS, why);
    if (!link) return note("cannot host: " + why), EXIT_NETWORK;
    // Has to be read before the link is moved, as in open_room.
    const uint16_t port = link->port();
    if (!a.lobby.empty()) return open_room(a, std::move(link));
    host = std::make_unique<HostStream>(std::move(link), identity(), code);
    keep_hosts_tanks(a);
    note("hosting a network match on port " + std::to_string(port) + "; a player on this network joins it with");
    for (const std::string& command : join_commands(port, code)) note("  " + command);
    note(std::string("  (") + TANK_N_MEANS + ")");
    return -1;
  }
  const bool lobby = !a.lobby.empty();
  // The host checks these fields before it gives a seat. An empty list of tanks asks to watch.
  const Hello hello{PROTOCOL, version(), tape::data_hash(), typed_code(lobby ? a.address : a.code), a.tanks};
  std::string where = lobby ? "of invite code " + a.address + " through the lobby at " + a.lobby
                            : "at " + a.address + ":" + std::to_string(a.port);
  note("joining the network match " + where + "...");
  Joined joined;
  std::unique_ptr<Link> link;
  if (lobby) {
    LobbyPlace place;
    lobby_place(a.lobby, place);
    link = Link::join_room(place, a.address, a.route, why);
    // The route is added to where before the link is handed to join, so the final note tells which
    // way was found.
    if (link) {
      where += ", " + link->route();
      link = join(std::move(link), "the host of " + a.address, hello, joined, why, 10000);
    }
  } else {
    link = join(a.address, a.port, hello, joined, why, 10000);
  }
  // Catches a room that could not be reached as well as a failed handshake, with why from
  // whichever it was.
  if (!link) return note("cannot join: " + why), EXIT_NETWORK;
  // From here the stream keeps the link answering, until the run is there to.
  joiner = std::make_unique<JoinStream>(std::move(link), joined);
  // Binary, so that no line-end translation changes the tape's bytes. The joiner is already set at
  // this point, so after a failed write it remains until close_seat.
  std::ofstream out(joiner_tape, std::ios::binary | std::ios::trunc);
  out.write(joined.tape.data(), static_cast<std::streamsize>(joined.tape.size()));
  if (!out.flush()) return note("cannot write the tape so far to " + joiner_tape), EXIT_NETWORK;
  note("joined the match " + where + " as seat " + std::to_string(joined.seat) + ", " +
       tanks_text(joined.tanks) + ", from stream position " + std::to_string(joined.live.position) +
       "; its tape: " + joiner_tape);
  return -1;
}

// A reference to the string kept here, not a copy: close_seat empties it, so a caller that needs
// the code for longer must copy it.
const std::string& room_invite() { return invite_code; }

int start_seat() {
  if (host) {
    if (tape::mode() != tape::Mode::record)
      return note("a host's match must be recorded on a tape, and this one is not"), EXIT_NETWORK;
    // Comes before the wait, so that the stream is running while the seats arrive.
    host->start();
    if (args.wait_for) {
      note("waiting for " + std::to_string(args.wait_for) + (args.wait_for == 1 ? " seat" : " seats") + " to join");
      // Holds the program here until enough seats have joined or WAIT_FOR_MS has passed. After a
      // failure the host is still set, and close_seat ends it.
      if (!host->wait_for(args.wait_for, WAIT_FOR_MS))
        return note("only " + std::to_string(host->seats().seated()) + " of " + std::to_string(args.wait_for) +
                    " seats joined in " + std::to_string(WAIT_FOR_MS / 1000) + " s"),
               EXIT_NETWORK;
    }
    return -1;
  }
  if (joiner) {
    if (tape::mode() != tape::Mode::resume)
      return note("a joiner must resume the tape so far, and this one does not"), EXIT_NETWORK;
    joiner->start();
  }
  return -1;
}

void close_seat(int code) {
  // Exit code 0 tells the others of a normal end, and any other code of a game that stopped.
  if (host) host->close(code == 0 ? "the match is over" : "the host's game stopped");
  if (joiner) joiner->close(code == 0 ? "the player left" : "its game stopped");
  // Let go only after close has given the reason. With all three cleared, room_invite is empty
  // again and a later start_seat does nothing.
  host.reset();
  joiner.reset();
  invite_code.clear();
}

}  // namespace rf::net
