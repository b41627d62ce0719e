// units_test.cpp -- the answers in UNITS messages: what one end batches the other reads back
// unit for unit, and a run that does not hold what it says is refused.
#include <gtest/gtest.h>
#include "lockstep.h"

namespace rf::net {
namespace {

using tape::Event;
using tape::Unit;

std::vector<Unit> a_turn() {
  std::vector<Unit> units;
  Unit empty;
  empty.count = 300;
  Unit key;
  key.kind = Unit::plain;
  key.events = {{Event::key, 'a', 30}, {Event::move, 0, 0, 639, 479}, {Event::button, 2, 1}};
  Unit ticks;
  ticks.kind = Unit::ticks;
  ticks.value = 123456789;
  Unit tod;
  tod.kind = Unit::tod;
  tod.value = tape::DAY - 1;
  Unit mark;
  mark.kind = Unit::mark;
  mark.checksum = 0xdeadbeef;
  mark.game = 2;
  mark.turn = 7;
  // A wait that reads the clock at a steady pace, then what ends it.
  for (int i = 0; i < 50; ++i) {
    units.push_back(Unit{});
    ticks.value += 16;
    units.push_back(ticks);
  }
  units.insert(units.end(), {empty, key, tod, mark, Unit{}});
  return units;
}

TEST(Units, ABatchReadsBackUnitForUnitAtItsPosition) {
  const std::vector<Unit> units = a_turn();
  Batch b;
  b.restart(1000);
  uint64_t now = 5;
  for (const Unit& u : units) b.add(u, now);
  EXPECT_FALSE(b.due(now + 1));
  EXPECT_TRUE(b.due(now + 15));  // the first unit has waited long enough
  const Units m = b.take();
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(m.position, 1000u);
  EXPECT_EQ(m.count, 100u + 300 + 4);
  EXPECT_LT(m.bytes.size(), 64u);  // the steady wait is one repeat
  std::vector<Unit> back;
  std::string why;
  ASSERT_TRUE(decode_units(m, back, why)) << why;
  // Runs of empty deliveries may merge; everything else comes back as it went.
  std::vector<Unit> want;
  for (const Unit& u : units) {
    if (u.kind == Unit::empty && !want.empty() && want.back().kind == Unit::empty) want.back().count += u.count;
    else want.push_back(u);
  }
  EXPECT_EQ(back, want);
  // The next message goes on where this one ended.
  b.add(Unit{}, now);
  EXPECT_EQ(b.take().position, 1000u + m.count);
}

TEST(Units, ARunThatDoesNotHoldWhatItSaysIsRefused) {
  const Units good = encode_units(0, a_turn());
  Units more = good, fewer = good, cut = good, junk = good;
  more.count -= 1;
  fewer.count += 1;
  cut.bytes.resize(cut.bytes.size() - 3);  // into the turn's mark
  junk.bytes = "\xff\xff\xff";
  // A repeat record spelling out more units than a message may carry.
  Unit tick;
  tick.kind = Unit::ticks;
  tick.value = 1;
  std::vector<Unit> ticks;
  for (int i = 0; i < 2 * static_cast<int>(MAX_UNITS); ++i) {
    ticks.push_back(tick);
    tick.value += 1;
  }
  const Units many = encode_units(0, ticks);
  const struct {
    const Units* m;
    const char* why;
  } cases[] = {{&more, "more than"}, {&fewer, "fewer than"}, {&cut, "cut short"}, {&junk, "corrupt"},
               {&many, "more than 65536 units"}};
  for (const auto& c : cases) {
    std::vector<Unit> out;
    std::string why;
    EXPECT_FALSE(decode_units(*c.m, out, why)) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.why << ": " << why;
  }
}

TEST(Units, ABatchGoesOutEarlyWhenItGrowsLarge) {
  Batch b;
  Unit busy;
  busy.kind = Unit::plain;
  busy.events.assign(200, Event{Event::key, 'x', 45});
  int added = 0;
  while (!b.due(0) && added < 1000) {
    b.add(busy, 0);
    ++added;
  }
  EXPECT_LT(added, 1000);
  EXPECT_LE(b.take().bytes.size(), MAX_MESSAGE - 20);
}

}  // namespace
}  // namespace rf::net
