// pad_test.cpp -- a game pad's buttons as the keys of the game's key table (the README's map),
// and held buttons repeating as a held key does.
#include <gtest/gtest.h>
#include "crt.h"
#include "pad.h"

using rf::pad::Button;

namespace {
uint16_t word(rf::KeyWord k) { return static_cast<uint16_t>(k.ch << 8 | k.scan); }
uint16_t word(uint8_t ch, uint8_t scan) { return static_cast<uint16_t>(ch << 8 | scan); }
}  // namespace

TEST(Pad, EveryButtonIsAKeyOfTheGame) {
  // A character key's word is the character alone; an extended key's 0 and its scan code.
  struct Case { Button b; uint8_t ch, scan; };
  const Case cases[] = {
      {rf::pad::a, 13, 0},       {rf::pad::b, 27, 0},          {rf::pad::x, '2', 0},
      {rf::pad::y, '8', 0},      {rf::pad::left_shoulder, '<', 0}, {rf::pad::right_shoulder, '>', 0},
      {rf::pad::left_trigger, '4', 0}, {rf::pad::right_trigger, '6', 0}, {rf::pad::back, 'n', 0},
      {rf::pad::start, 'y', 0},  {rf::pad::up, 0, 72},         {rf::pad::down, 0, 80},
      {rf::pad::left, 0, 75},    {rf::pad::right, 0, 77},
  };
  for (bool numlock : {false, true}) {
    rf::set_numlock(numlock);  // the game plays with it on: the digits stay digits
    for (const Case& c : cases) {
      auto k = rf::pad::key_of(c.b);
      ASSERT_TRUE(k) << int(c.b);
      EXPECT_EQ(word(*k), word(c.ch, c.scan)) << int(c.b) << " numlock " << numlock;
    }
  }
  rf::set_numlock(false);
  EXPECT_FALSE(rf::pad::key_of(rf::pad::left_stick));
  EXPECT_FALSE(rf::pad::key_of(rf::pad::count));
}

TEST(Pad, AHeldButtonRepeatsAndALateLookBringsOneKey) {
  rf::pad::Repeater r;
  r.press(rf::pad::left, true, 1000);
  r.press(rf::pad::left, true, 1100);  // still held: no second press
  EXPECT_EQ(r.due(1000).size(), 1u);
  EXPECT_EQ(r.due(1399).size(), 0u);
  EXPECT_EQ(r.due(1400).size(), 1u);
  EXPECT_EQ(r.due(1449).size(), 0u);
  EXPECT_EQ(r.due(1450).size(), 1u);
  EXPECT_EQ(r.due(5000).size(), 1u);
  EXPECT_FALSE(r.idle());
  r.press(rf::pad::left, false, 5001);
  EXPECT_EQ(r.due(9000).size(), 0u);
  EXPECT_TRUE(r.idle());
  // A press and release between two looks still brings its key.
  r.press(rf::pad::a, true, 9000);
  r.press(rf::pad::a, false, 9001);
  EXPECT_FALSE(r.idle());
  ASSERT_EQ(r.due(9002).size(), 1u);
  // The stick and the triggers: past half way.
  r.axis(-0.4, rf::pad::left, rf::pad::right, 9100);
  EXPECT_EQ(r.due(9100).size(), 0u);
  r.axis(-0.9, rf::pad::left, rf::pad::right, 9200);
  r.axis(0.9, rf::pad::count, rf::pad::right_trigger, 9200);
  const auto keys = r.due(9200);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(word(keys[0]), word(0, 75));
  EXPECT_EQ(word(keys[1]), word('6', 0));
}
