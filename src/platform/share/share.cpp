// share.cpp -- links that carry a tape: zlib's raw deflate (the format the browsers inflate with
// DecompressionStream('deflate-raw')), then base64url, after the site's address.
#include "share.h"
#include <zlib.h>
#include "tape.h"

namespace rf {
namespace {

const char* const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A web address to put a fragment after: http(s)://, printable, no fragment of its own.
bool web_address(const std::string& s) {
  if (s.rfind("http://", 0) != 0 && s.rfind("https://", 0) != 0) return false;
  for (unsigned char c : s)
    if (c <= ' ' || c >= 0x7f || c == '#') return false;
  return true;
}

// RFC 4648's URL-safe alphabet, without padding.
std::string base64url(const std::string& bytes) {
  std::string out;
  uint32_t bits = 0;
  int n = 0;
  for (unsigned char c : bytes) {
    bits = bits << 8 | c;
    for (n += 8; n >= 6; n -= 6) out += ALPHABET[bits >> (n - 6) & 63];
  }
  if (n) out += ALPHABET[bits << (6 - n) & 63];
  return out;
}

// Raw deflate, without a zlib header: what DecompressionStream('deflate-raw') reads.
std::string deflate_raw(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

#ifndef RF_SITE
#define RF_SITE "http://localhost:8000/"
#endif
const char* default_site() { return RF_SITE; }

int share_link(const std::string& path, const std::string& site, const std::string& at, std::string& out) {
  if (!web_address(site)) {
    out = "ridgefire: --site needs a web address, http:// or https://, without a #";
    return 2;
  }
  tape::Turn turn;
  if (!at.empty() && !tape::parse_turn(at, turn)) {
    out = "ridgefire: --at needs a turn: G.T (game G, turn T) or G, from 1";
    return 2;
  }
  std::string bytes;
  try {
    tape::check_playable(path, at.empty() ? std::nullopt : std::optional(turn));
    if (!tape::read_tape(path, bytes, out)) throw tape::TapeError("TAPE: " + path + ": " + out);
  } catch (const tape::TapeError& e) {
    out = e.what();
    return tape::EXIT_BAD_TAPE;
  }
  out = site + "#tape=" + base64url(deflate_raw(bytes)) + (at.empty() ? "" : "&at=" + at);
  if (out.size() <= LINK_MOST) return 0;
  out = "ridgefire: " + path + " makes a link of " + std::to_string((out.size() + 512) / 1024) +
        " KB, too long to share (at most " + std::to_string(LINK_MOST / 1024) + " KB): share the tape file itself";
  return 1;
}

}  // namespace rf
