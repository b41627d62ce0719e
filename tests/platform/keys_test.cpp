// keys_test.cpp -- the keyboard translator that the window and the browser share: presses as
// either backend hands them over, and the DOS words they give.
#include <gtest/gtest.h>
#include <string>
#include "keys.h"

namespace rf::keys {
namespace {

// The number says which key, not what it types: 20 comes with 'q' in some rows below and with 'a'
// in another, as the layout decides.
Key usage(int n) { return static_cast<Key>(n); }  // the keys the table has no name for

// Flattens a translation to text, so that one string compare covers all three outcomes: "none" for
// no word, the character in decimal, or "0 " and the scan code when the character is zero. With a
// nonzero character the scan code is left out, so those rows do not check it.
std::string word(const Press& p) {
  auto w = translate(p);
  if (!w) return "none";
  return w->ch ? std::to_string(w->ch) : "0 " + std::to_string(w->scan);
}

struct Case {
  const char* what;
  // In order: the key, the layout's symbol or 0, the modifiers held, Num Lock, and the typed text
  // in UTF-8.
  Press press;
  const char* word;
};

// Ctrl+letter counts from a = 1, so key 20 with symbol 'a' gives 1, not the 17 of q. Function keys
// run on from a base for each modifier: plain F1 is 59 and F10 is 59 + 9 = 68. With Alt and Shift
// both held, Alt's base wins.
const Case CASES[] = {
    {"a letter gives the text it typed", {Key::a, 'a', SHIFT, false, "A"}, "65"},
    {"code page 437 for a layout's own letters", {usage(47), 0, 0, false, "\xc3\xbc"}, "129"},
    {"a character the code page lacks types nothing", {usage(8), 'e', RIGHT_ALT, false, "\xe2\x82\xac"}, "none"},
    {"right Alt is AltGr: it types", {usage(20), 'q', RIGHT_ALT, false, "@"}, "64"},
    {"left Alt chords are not the game's", {usage(20), 'q', LEFT_ALT, false, ""}, "none"},
    {"Ctrl+letter by the layout's letter", {usage(20), 'a', CTRL, false, ""}, "1"},
    {"Ctrl+letter by position without one", {Key::z, 0, CTRL | SHIFT, false, ""}, "26"},
    {"Ctrl on a key with no letter", {usage(30), '1', CTRL, false, ""}, "none"},
    {"Ctrl+Enter and Ctrl+Backspace", {Key::enter, 13, CTRL, false, ""}, "10"},
    {"", {Key::backspace, 8, CTRL, false, ""}, "127"},
    {"Shift+Tab", {Key::tab, 9, SHIFT, false, ""}, "0 15"},
    {"F1 and F10", {Key::f1, 0, 0, false, ""}, "0 59"},
    {"", {Key::f10, 0, 0, false, ""}, "0 68"},
    {"Shift, Ctrl and Alt with a function key", {Key::f1, 0, SHIFT, false, ""}, "0 84"},
    {"", {Key::f10, 0, CTRL, false, ""}, "0 103"},
    {"", {usage(59), 0, LEFT_ALT | SHIFT, false, ""}, "0 105"},
    {"F11 and F12 are the platform's", {Key::f11, 0, 0, false, ""}, "none"},
    {"", {Key::f12, 0, 0, false, ""}, "none"},
    {"keypad with Num Lock: digits, whatever text came", {Key::kp_7, 0, 0, true, "\xe2\x86\x96"}, "55"},
    {"keypad without: cursor codes", {Key::kp_7, 0, 0, false, "7"}, "0 71"},
    {"Shift flips Num Lock", {Key::kp_period, 0, SHIFT, true, ""}, "0 83"},
    {"the centre key without Num Lock", {Key::kp_5, 0, 0, false, ""}, "none"},
    {"the keypad's operators", {Key::kp_minus, 0, 0, false, "-"}, "45"},
    {"no text: the symbol, shifted as on a US board", {Key::a, 'a', SHIFT, false, ""}, "65"},
    {"", {Key::a, 'a', SHIFT | CAPS, false, ""}, "97"},
    {"", {usage(56), '/', 0, false, ""}, "47"},
};

TEST(KeyTranslator, PressesGiveTheDosWords) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(word(c.press), c.word);
  }
}

TEST(KeyTranslator, OnlyPrintableKeysWaitForTheirText) {
  EXPECT_TRUE(wants_text({Key::a, 'a', SHIFT, false, ""}));
  EXPECT_TRUE(wants_text({usage(20), 'q', RIGHT_ALT, false, ""}));
  EXPECT_FALSE(wants_text({Key::a, 'a', CTRL, false, ""}));
  EXPECT_FALSE(wants_text({Key::a, 'a', LEFT_ALT, false, ""}));
  // The keypad's digit follows from Num Lock, whatever the text, so there is nothing to wait for.
  EXPECT_FALSE(wants_text({Key::kp_8, 0, 0, true, ""}));
  EXPECT_FALSE(wants_text({Key::f12, 0, 0, false, ""}));
}

// The bad byte 0xff costs only itself: the '!' after it still comes through.
TEST(KeyTranslator, TextAloneGivesOneCharacterPerCodePoint) {
  // A dead key's composition, a character off the code page, and a broken byte.
  EXPECT_EQ(text_to_dos("\xc3\xa9x\xe2\x82\xac\xff!"), (std::vector<uint8_t>{130, 'x', '!'}));
}

}  // namespace
}  // namespace rf::keys
