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

}  // namespace

#ifndef RF_SITE
#define RF_SITE "http://localhost:8000/"
#endif
const char* default_site() { return RF_SITE; }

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

bool from_base64url(const std::string& text, std::string& bytes) {
  bytes.clear();
  uint32_t bits = 0;
  int n = 0;
  for (char c : text) {
    const char* at = c ? std::char_traits<char>::find(ALPHABET, 64, c) : nullptr;
    if (!at) return false;
    bits = bits << 6 | static_cast<uint32_t>(at - ALPHABET);
    if ((n += 6) >= 8) bytes += static_cast<char>(bits >> (n -= 8) & 255);
  }
  return text.size() % 4 != 1;
}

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

bool inflate_raw(const std::string& packed, size_t most, std::string& bytes) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  bytes.clear();
  char buf[16384];
  int r = Z_OK;
  while (r == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    bytes.append(buf, sizeof buf - z.avail_out);
    if (bytes.size() > most) r = Z_MEM_ERROR;
    if (r == Z_BUF_ERROR && z.avail_in == 0) break;  // cut short
  }
  inflateEnd(&z);
  return r == Z_STREAM_END && z.avail_in == 0;
}

std::string share_link(const std::string& path, const std::string& site, const std::string& at,
                       std::string& why) {
  if (!web_address(site)) {
    why = "ridgefire: --site needs a web address, http:// or https://, without a #";
    return {};
  }
  tape::Turn turn;
  if (!at.empty() && !tape::parse_turn(at, turn)) {
    why = "ridgefire: --at needs a turn: G.T (game G, turn T) or G, from 1";
    return {};
  }
  std::string bytes;
  try {
    tape::check_playable(path, at.empty() ? std::nullopt : std::optional(turn));
    if (!tape::read_tape(path, bytes, why)) throw tape::TapeError("TAPE: " + path + ": " + why);
  } catch (const tape::TapeError& e) {
    why = e.what();
    return {};
  }
  const std::string link = site + "#tape=" + base64url(deflate_raw(bytes)) + (at.empty() ? "" : "&at=" + at);
  if (link.size() > LINK_MOST) {
    why = "ridgefire: " + path + " makes a link of " + std::to_string((link.size() + 512) / 1024) +
          " KB, too long to share (at most " + std::to_string(LINK_MOST / 1024) + " KB): share the tape file itself";
    return {};
  }
  return link;
}

}  // namespace rf
