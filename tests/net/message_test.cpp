// message_test.cpp -- the seats' messages: every kind survives its bytes, and the decoder
// refuses whatever a broken or hostile peer could send instead.
#include <gtest/gtest.h>
#include "join_code.h"
#include "message.h"

namespace rf::net {
namespace {

// The values sit on edges a codec can get wrong: empty strings and lists, zero bytes inside text,
// a number above 32 bits, the tank number 10. The chunk leaves 5 bytes for its type byte and
// four-byte length, so it encodes to exactly MAX_MESSAGE.
std::vector<Message> one_of_each() {
  Seats seats;
  seats.seat = {0, 1, 0, 2, 0, 0, 0, 0, 0, 3};
  return {
      Hello{PROTOCOL, "1.3.0", 0x0123456789abcdefull, "ABCDEFGH23", {2, 5}},
      Hello{PROTOCOL, "1.3.0", 1, "X", {}},
      Welcome{1, {2}, std::string("RFTAPE\x1a\n\0\x01", 10), 123456},
      Chunk{std::string(MAX_MESSAGE - 5, 'x')},
      Live{99, 2, 1, 98},
      Refuse{Refusal::tank_claimed, "tank 2 is played by another seat"},
      Units{1ull << 40, 7, std::string("\x01\x02\x03", 3)},
      Owner{5, 10, 0},
      Handover{6, 3},
      seats,
      Bye{""},
  };
}

TEST(Message, EveryKindDecodesToWhatWasEncoded) {
  for (const Message& m : one_of_each()) {
    const std::string bytes = encode(m);
    ASSERT_LE(bytes.size(), MAX_MESSAGE) << name(m);
    Message back;
    std::string why;
    ASSERT_TRUE(decode(bytes, back, why)) << name(m) << ": " << why;
    EXPECT_EQ(back, m) << name(m);
  }
}

TEST(Message, EveryShorterOrLongerCopyIsRefused) {
  for (const Message& m : one_of_each()) {
    const std::string bytes = encode(m);
    Message back;
    std::string why;
    // Each cut up to 64 bytes is tried, where the fixed fields lie. After that the step is 997,
    // which keeps the full-size chunk quick to test.
    for (size_t n = 0; n < bytes.size(); n += n < 64 ? 1 : 997)
      EXPECT_FALSE(decode(bytes.substr(0, n), back, why)) << name(m) << " cut to " << n;
    EXPECT_FALSE(decode(bytes + '\0', back, why)) << name(m);
    // One byte more on a full-size message already breaks the size limit, so only shorter messages
    // must be refused for trailing bytes.
    if (bytes.size() < MAX_MESSAGE) {
      EXPECT_NE(why.find("after its end"), std::string::npos) << why;
    }
  }
}

TEST(Message, FieldsOutOfRangeAreRefusedWithTheirReason) {
  // encode writes the fields as given without checking their ranges, so it can build most of the
  // bad messages here.
  const auto hello = [](std::string version, std::string code, std::vector<uint8_t> tanks) {
    return encode(Hello{PROTOCOL, std::move(version), 0, std::move(code), std::move(tanks)});
  };
  // The patched offsets follow the layout: byte 0 is the type, an eight-byte number fills bytes 1
  // to 8, and the next field starts at byte 9. A layout change must move them too.
  std::string units = encode(Units{0, 1, "x"});
  units[9] = units[10] = units[11] = units[12] = 0;  // a count of none
  std::string seatless = encode(Welcome{1, {}, "", 0});
  seatless[1] = 0;
  std::string reason = encode(Refuse{Refusal::wrong_code, ""});
  reason[1] = 99;
  std::string owner = encode(Owner{0, 1, 1});
  owner[9] = 11;
  // Some rows also fix the order of checks. Eleven tanks ending in a repeated 1 must fail on their
  // count, not the repeat, and a chunk claiming 70000 bytes (0x11170, low byte first) with three
  // present must fail on its length.
  const struct {
    std::string bytes;
    const char* why;
  } cases[] = {
      {"", "empty"},
      {std::string(MAX_MESSAGE + 1, '\x03'), "more than"},
      {"\x7f", "no known type"},
      {std::string(1, '\0'), "no known type"},
      {hello("1.3\n", "A", {}), "not printable"},
      {hello(std::string(MAX_TEXT + 1, 'v'), "A", {}), "too long"},
      {hello("1.3", "A", {0}), "tank"},
      {hello("1.3", "A", {11}), "tank"},
      {hello("1.3", "A", {2, 2}), "named twice"},
      {hello("1.3", "A", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}), "more tanks"},
      {encode(Chunk{""}), "empty chunk"},
      {std::string("\x03\x70\x11\x01\x00xyz", 8), "chunk too long"},
      {units, "empty run"},
      {seatless, "host's seat"},
      {reason, "no known reason"},
      {owner, "out of range"},
      {encode(Owner{0, 1, MAX_SEATS + 1}), "seat number out of range"},
      {encode(Welcome{MAX_SEATS + 1, {}, "", 0}), "seat number out of range"},
      {encode(Live{5, 2, MAX_SEATS + 1, 5}), "seat number out of range"},
      {encode(Live{5, 2, 0, 5}), "owner without its seat"},
      {encode(Seats{{0, 0, MAX_SEATS + 1}}), "seat number out of range"},
  };
  // Matching the reason too catches a message refused by some other check than the one its row is
  // meant to reach.
  for (const auto& c : cases) {
    Message m;
    std::string why;
    EXPECT_FALSE(decode(c.bytes, m, why)) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// A joiner of another protocol is told so, however its HELLO goes on after the number.
TEST(Message, AHelloOfAnotherProtocolNeedsOnlyItsNumber) {
  // The number is two bytes, low byte first, and the explicit lengths keep its zero byte. It must
  // differ from PROTOCOL, or the text after it would be read as HELLO fields.
  const std::string bytes = std::string("\x01", 1) + std::string("\x02\x00", 2) + "anything at all";
  Message m;
  std::string why;
  ASSERT_TRUE(decode(bytes, m, why)) << why;
  EXPECT_EQ(std::get<Hello>(m).protocol, 2);
}

TEST(JoinCode, FreshCodesAreLongRandomAndFromTheAlphabet) {
  const std::string a = new_join_code(), b = new_join_code();
  ASSERT_EQ(a.size(), CODE_LENGTH);
  for (char c : a) EXPECT_NE(CODE_ALPHABET.find(c), std::string_view::npos) << c;
  EXPECT_NE(a, b);
  EXPECT_GE(CODE_LENGTH, 8u);
  for (char c : std::string_view("01ILO")) EXPECT_EQ(CODE_ALPHABET.find(c), std::string_view::npos) << c;
}

// typed_code drops dashes and spaces and raises case, but gives an empty string for a character
// outside the alphabet. As same_code finds two empty strings equal, a caller has to check for that
// result itself.
TEST(JoinCode, TypedCodesAreReadAsShownAndComparedWhole) {
  EXPECT_EQ(typed_code("abcde-fgh 23"), "ABCDEFGH23");
  EXPECT_EQ(typed_code("ABC0"), "");  // a zero is no letter of the code
  EXPECT_TRUE(same_code("ABCDEFGH23", "ABCDEFGH23"));
  EXPECT_FALSE(same_code("ABCDEFGH23", "ABCDEFGH24"));
  EXPECT_FALSE(same_code("ABCDEFGH23", "ABCDEFGH2"));
  EXPECT_FALSE(same_code("", "A"));
  EXPECT_TRUE(same_code("", ""));
}

}  // namespace
}  // namespace rf::net
