// wire.h -- what the lobby and its clients say to each other, for both ends: control lines
// in text frames, a room's relayed bytes in binary frames, meetings in UDP datagrams.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rf::lobby {

constexpr uint16_t DEFAULT_PORT = 29561;
constexpr const char* SUBPROTOCOL = "ridgefire-lobby";

// Control lines, client to lobby:
//   host                      open a room        -> room CODE TOKEN
//   join CODE                 take a seat in it  -> seat N TOKEN       (the host: joined N)
//   signal N WORDS            host to seat N     -> signal WORDS       (at seat N)
//   signal WORDS              seat to its host   -> signal N WORDS     (at the host)
// lobby to client, besides the answers above:
//   address N IP:PORT         where the lobby saw N's meeting come from (0: the host)
//   left N                    seat N is gone (at the host)
//   refused WHY...            the lobby turns the client away and closes
// Binary frames: host to lobby [n][n seat numbers][bytes], lobby to host [seat][bytes];
// a seat's frames are the bytes alone, both ways.
constexpr size_t MAX_LINE = 256;
constexpr size_t MAX_FRAME = 70 * 1024;  // a game message (64 KiB) and its room for the header
constexpr size_t MAX_SEATS = 15;         // as many as a host takes

// Meeting, UDP on the lobby's port: "RFMEET TOKEN" -> "RFADDR IP:PORT". The answer is never
// longer than the question, so the lobby cannot be used to swell traffic toward a third party.
constexpr std::string_view MEET = "RFMEET ";
constexpr std::string_view MET = "RFADDR ";
constexpr size_t TOKEN_LENGTH = 32;  // hex digits
constexpr size_t MEET_SIZE = 96;     // a question is padded with blanks to this size

// An invite code: RF-XXXX-XXXX, the eight characters from an alphabet no one reads wrong.
constexpr std::string_view CODE_ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr size_t CODE_CHARS = 8;

}  // namespace rf::lobby
