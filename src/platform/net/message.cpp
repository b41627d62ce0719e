// message.cpp -- the messages' bytes: little-endian fields in a fixed order, texts and blobs
// with their lengths first, so each message has exactly one encoding and decode can check it.
#include "message.h"
#include <algorithm>

namespace rf::net {
namespace {

// Turns messages into bytes and back. encode visits the variant with Encoder, which writes a type
// byte and the fields through Out; decode checks the size, then read_body reads the same fields in
// the same order through In, stopping at the first fault. A field added or moved in Encoder must
// change in read_body too. The type numbers start at 1 and must keep the order of the Message
// variant's alternatives.
enum Type : uint8_t {
  T_HELLO = 1, T_WELCOME, T_CHUNK, T_LIVE, T_REFUSE, T_UNITS, T_OWNER, T_HANDOVER, T_SEATS, T_BYE,
};
// Indexed by the variant's index in name and by type - 1 in decode, so the order must match both:
// UNITS is type 6 and index 5.
constexpr const char* NAMES[] = {"HELLO", "WELCOME", "CHUNK", "LIVE",  "REFUSE",
                                 "UNITS", "OWNER",   "HANDOVER", "SEATS", "BYE"};

struct Out {
  std::string s;
  // Lowest byte first, whatever the machine's own order: le(0x0102, 2) appends 02 then 01. Bits
  // above n bytes are dropped.
  void le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i) & 0xff);
  }
  void u8(uint8_t v) { le(v, 1); }
  // The length is not checked against MAX_TEXT here; it is the reader that refuses a longer text.
  void text(const std::string& t) {
    le(t.size(), 2);
    s += t;
  }
  void blob(const std::string& b) {
    le(b.size(), 4);
    s += b;
  }
  void tanks(const std::vector<uint8_t>& t) {
    u8(static_cast<uint8_t>(t.size()));
    for (uint8_t n : t) u8(n);
  }
};

// Reads the fields in order; the first that is missing or out of range names the fault.
struct In {
  std::string_view s;
  size_t at = 0;
  std::string why;
  bool fail(const std::string& w) {
    // Only the first fault is kept, as it is the one that explains the refusal. The false returned
    // lets callers fail in one expression.
    if (why.empty()) why = w;
    return false;
  }
  bool le(uint64_t& v, int n) {
    // The subtraction cannot wrap: at starts within the message, and each read checks what is left
    // before moving it.
    if (s.size() - at < static_cast<size_t>(n)) return fail("cut short");
    v = 0;
    // The cast through uint8_t keeps a byte of 0x80 or more from being sign-extended over the
    // higher bytes where char is signed.
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
    at += static_cast<size_t>(n);
    return true;
  }
  template <class T>
  bool num(T& out, int n) {
    uint64_t v = 0;
    if (!le(v, n)) return false;
    out = static_cast<T>(v);
    return true;
  }
  bool bytes(std::string& out, size_t len, size_t max, const char* what) {
    // The limit is tested before anything is copied, so a huge claimed length never leads to an
    // allocation.
    if (len > max) return fail(std::string(what) + " too long");
    if (s.size() - at < len) return fail("cut short");
    out.assign(s.substr(at, len));
    at += len;
    return true;
  }
  bool text(std::string& out, const char* what) {
    uint64_t len = 0;
    return le(len, 2) && bytes(out, len, MAX_TEXT, what);
  }
  bool printable(std::string& out, const char* what) {
    if (!text(out, what)) return false;
    // Bytes from 0x80 up are refused either way: as signed char they are below ' ', as unsigned
    // above '~'.
    if (std::any_of(out.begin(), out.end(), [](char c) { return c < ' ' || c > '~'; }))
      return fail(std::string(what) + " with a character that is not printable");
    return true;
  }
  bool blob(std::string& out, size_t max, const char* what) {
    uint64_t len = 0;
    return le(len, 4) && bytes(out, len, max, what);
  }
  // Tank 0 stands for the host's input, which LIVE may carry but OWNER and HANDOVER may not.
  bool tank(uint8_t& t, bool none_allowed) {
    if (!num(t, 1)) return false;
    if (t > TANKS || (t == 0 && !none_allowed)) return fail("a tank number out of range");
    return true;
  }
  bool seat(uint8_t& n) {
    if (!num(n, 1)) return false;
    if (n > MAX_SEATS) return fail("a seat number out of range");
    return true;
  }
  // An empty list passes, for a joiner that only watches. valid_tanks is asked last, once the
  // bytes are known to be there.
  bool tanks(std::vector<uint8_t>& out) {
    uint8_t n = 0;
    if (!num(n, 1)) return false;
    if (n > TANKS) return fail("more tanks than a match has");
    if (s.size() - at < n) return fail("cut short");
    out.assign(s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(at + n));
    at += n;
    return valid_tanks(out) || fail("a tank out of range or named twice");
  }
};

// The most a blob can hold so that its message stays within MAX_MESSAGE.
constexpr size_t blob_room(size_t fields) { return MAX_MESSAGE - 1 - fields - 4; }

// std::visit needs an overload for each alternative of Message, so a new message without one does
// not compile.
struct Encoder {
  Out& o;
  void operator()(const Hello& m) {
    o.u8(T_HELLO);
    o.le(m.protocol, 2);
    o.text(m.version);
    o.le(m.data_hash, 8);
    o.text(m.code);
    o.tanks(m.tanks);
  }
  void operator()(const Welcome& m) {
    o.u8(T_WELCOME);
    o.u8(m.seat);
    o.tanks(m.tanks);
    o.text(m.header);
    o.le(m.tape_bytes, 8);
  }
  void operator()(const Chunk& m) {
    o.u8(T_CHUNK);
    o.blob(m.bytes);
  }
  void operator()(const Live& m) {
    o.u8(T_LIVE);
    o.le(m.position, 8);
    o.u8(m.tank);
    o.u8(m.seat);
    o.le(m.since, 8);
  }
  void operator()(const Refuse& m) {
    o.u8(T_REFUSE);
    o.u8(static_cast<uint8_t>(m.reason));
    o.text(m.text);
  }
  void operator()(const Units& m) {
    o.u8(T_UNITS);
    o.le(m.position, 8);
    o.le(m.count, 4);
    o.blob(m.bytes);
  }
  void operator()(const Owner& m) {
    o.u8(T_OWNER);
    o.le(m.position, 8);
    o.u8(m.tank);
    o.u8(m.seat);
  }
  void operator()(const Handover& m) {
    o.u8(T_HANDOVER);
    o.le(m.position, 8);
    o.u8(m.tank);
  }
  void operator()(const Seats& m) {
    o.u8(T_SEATS);
    for (uint8_t s : m.seat) o.u8(s);
  }
  void operator()(const Bye& m) {
    o.u8(T_BYE);
    o.text(m.reason);
  }
};

bool read_body(In& in, uint8_t type, Message& out) {
  switch (type) {
    case T_HELLO: {
      Hello m;
      if (!in.num(m.protocol, 2)) return false;
      // Another protocol's HELLO may hold anything after its number: the refusal needs only that.
      if (m.protocol != PROTOCOL) {
        out = m;
        // Skips the unread rest so that decode's check for bytes left over passes; the fields
        // after protocol keep their defaults.
        in.at = in.s.size();
        return true;
      }
      if (!in.printable(m.version, "a version") || !in.le(m.data_hash, 8) ||
          !in.printable(m.code, "a join code") || !in.tanks(m.tanks))
        return false;
      out = std::move(m);
      return true;
    }
    case T_WELCOME: {
      Welcome m;
      if (!in.seat(m.seat) || !in.tanks(m.tanks)) return false;
      // in.seat lets 0 through, since other messages may name the host, so it is refused here.
      if (m.seat == 0) return in.fail("a joiner in the host's seat");
      uint64_t len = 0;
      // Encoder writes the header with text, but it is read by hand because MAX_HEADER (256) is
      // above the MAX_TEXT (200) that In::text allows.
      if (!in.le(len, 2) || !in.bytes(m.header, len, MAX_HEADER, "a tape header") || !in.le(m.tape_bytes, 8))
        return false;
      out = std::move(m);
      return true;
    }
    case T_CHUNK: {
      Chunk m;
      if (!in.blob(m.bytes, blob_room(0), "a chunk")) return false;
      if (m.bytes.empty()) return in.fail("an empty chunk");
      out = std::move(m);
      return true;
    }
    case T_LIVE: {
      Live m;
      if (!in.le(m.position, 8) || !in.tank(m.tank, true) || !in.seat(m.seat) || !in.le(m.since, 8)) return false;
      if (m.since > m.position) return in.fail("an owner from a position to come");
      // Tank and seat are both zero or both set: tank 2 with seat 0 is refused.
      if ((m.tank == 0) != (m.seat == 0)) return in.fail("an owner without its seat");
      out = m;
      return true;
    }
    case T_REFUSE: {
      Refuse m;
      uint8_t r = 0;
      if (!in.num(r, 1)) return false;
      // Checked before the cast, which would accept any byte. A reason added after no_such_tank
      // must move this upper bound.
      if (r < static_cast<uint8_t>(Refusal::wrong_code) || r > static_cast<uint8_t>(Refusal::no_such_tank))
        return in.fail("a refusal of no known reason");
      m.reason = static_cast<Refusal>(r);
      if (!in.printable(m.text, "a reason")) return false;
      out = std::move(m);
      return true;
    }
    case T_UNITS: {
      Units m;
      // The 12 is the position's 8 bytes and the count's 4, leaving 65536 - 1 - 12 - 4 = 65519 for
      // the blob.
      if (!in.le(m.position, 8) || !in.num(m.count, 4) || !in.blob(m.bytes, blob_room(12), "a run of units"))
        return false;
      if (m.count == 0 || m.bytes.empty()) return in.fail("an empty run of units");
      out = std::move(m);
      return true;
    }
    case T_OWNER: {
      Owner m;
      if (!in.le(m.position, 8) || !in.tank(m.tank, false) || !in.seat(m.seat)) return false;
      out = m;
      return true;
    }
    case T_HANDOVER: {
      Handover m;
      if (!in.le(m.position, 8) || !in.tank(m.tank, false)) return false;
      out = m;
      return true;
    }
    case T_SEATS: {
      Seats m;
      // No count goes ahead of these: there is always one byte per tank, TANKS in all.
      for (uint8_t& s : m.seat)
        if (!in.seat(s)) return false;
      out = m;
      return true;
    }
    case T_BYE: {
      Bye m;
      if (!in.printable(m.reason, "a reason")) return false;
      out = std::move(m);
      return true;
    }
    default: return in.fail("of no known type " + std::to_string(type));
  }
}

}  // namespace

const char* name(const Message& m) { return NAMES[m.index()]; }

// Looks for each tank among those before it: in {3, 5, 3} the last 3 is found at the front, so the
// list fails. An empty list is valid.
bool valid_tanks(const std::vector<uint8_t>& tanks) {
  if (tanks.size() > TANKS) return false;
  for (size_t i = 0; i < tanks.size(); ++i) {
    if (tanks[i] < 1 || tanks[i] > TANKS) return false;
    if (std::find(tanks.begin(), tanks.begin() + static_cast<long>(i), tanks[i]) != tanks.begin() + static_cast<long>(i))
      return false;
  }
  return true;
}

std::string encode(const Message& m) {
  Out o;
  std::visit(Encoder{o}, m);
  return std::move(o.s);
}

// out is to be used only on true: bytes left over are noticed after it has been filled.
bool decode(std::string_view bytes, Message& out, std::string& why) {
  if (bytes.empty()) return why = "an empty message", false;
  if (bytes.size() > MAX_MESSAGE)
    return why = "a message of " + std::to_string(bytes.size()) + " bytes, more than " +
                 std::to_string(MAX_MESSAGE), false;
  const auto type = static_cast<uint8_t>(bytes[0]);
  In in{bytes, 1, {}};
  const bool known = type >= T_HELLO && type <= T_BYE;
  // NAMES is indexed only for a known type; type 0 or 11 is called "a message" and then refused by
  // read_body.
  const std::string what = known ? std::string("a ") + NAMES[type - 1] : "a message";
  if (!read_body(in, type, out)) return why = what + " " + in.why, false;
  if (in.at != bytes.size())
    return why = what + " with " + std::to_string(bytes.size() - in.at) + " bytes after its end", false;
  return true;
}

}  // namespace rf::net
