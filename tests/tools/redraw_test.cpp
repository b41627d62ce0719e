// redraw_test.cpp -- the field drawn again where it changed gives the picture of a whole
// redraw, pixel for pixel and background for background, at every explosion of seeded
// matches on every terrain and wall rule with every weapon in stock.
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include "field.h"
#include "globals.h"
#include "images.h"
#include "league_fixture.h"
#include "match.h"
#include "terrain.h"
#include "weapons.h"

namespace rf {
namespace {

std::vector<uint8_t> bytes_of(IMAGEPTR i) {
  return i && i->IMAGE ? std::vector<uint8_t>(i->IMAGE, i->IMAGE + i->SIZE) : std::vector<uint8_t>{};
}

// The screen and the backgrounds saved under the tanks on it.
struct Picture {
  Screen screen = Screen(SCREEN_W * SCREEN_H);
  std::vector<std::vector<uint8_t>> sitting;
  bool operator==(const Picture&) const = default;

  void take() {
    std::memcpy(screen.data(), framebuffer(), screen.size());
    sitting.clear();
    for (int i = 1; i <= NUMPLAYERS; ++i)
      sitting.push_back(PLAYER[i].ACTIVE ? bytes_of(PLAYER[i].SITTINGON) : std::vector<uint8_t>{});
  }
};

// Before each redraw that follows an explosion (the half second's pause before it, the
// fragments' steps before the one after a burst) and at the start of every turn, the field
// is drawn as the game would draw it, then from the same screen drawn whole, and the two
// compared. The whole one stays: the game goes on from a picture it would have had.
class Twin final : public RelayBackend {
public:
  explicit Twin(Backend& inner) : RelayBackend(inner) {}

  void poll() override {
    at_turn();
    inner_.poll();
  }
  void delay(uint32_t ms) override {
    if (ms == 500 || ms == 20) compare();
    inner_.delay(ms);
  }
  uint64_t ticks_ms() override {
    at_turn();
    return inner_.ticks_ms();
  }

  int compared = 0, parted = 0;
  std::string first;  // where the first difference was
  std::set<int> weapons;  // fired before a comparison

private:
  void at_turn() {
    if (WHO == who_) return;
    who_ = WHO;
    compare();
  }

  void compare() {
    VIEWPORTTYPE vp;
    GETVIEWSETTINGS(vp);
    FILLSETTINGSTYPE fs;
    GETFILLSETTINGS(fs);
    const uint16_t colour = GETCOLOR();

    before_.take();
    SHOW_FIELD();
    changed_.take();
    std::memcpy(framebuffer(), before_.screen.data(), before_.screen.size());
    forget_field();
    SHOW_FIELD();
    whole_.take();
    const Picture &changed = changed_, &whole = whole_;
    ++compared;
    if (PLAYER[WHO].SEL != 0) weapons.insert(PLAYER[WHO].SEL);
    if (!(changed == whole) && parted++ == 0) {
      size_t px = 0;
      while (px < whole.screen.size() && changed.screen[px] == whole.screen[px]) ++px;
      first = "game " + std::to_string(GAME) + ", tank " + std::to_string(WHO) + ", weapon " +
              std::to_string(PLAYER[WHO].SEL) + ": " +
              (px < whole.screen.size() ? "pixel (" + std::to_string(px % SCREEN_W) + ", " +
                                              std::to_string(px / SCREEN_W) + ")"
                                        : std::string("a saved background"));
    }

    SETVIEWPORT(vp.X1, vp.Y1, vp.X2, vp.Y2, vp.CLIP);
    SETFILLSTYLE(fs.PATTERN, fs.COLOR);
    SETCOLOR(colour);
  }

  uint8_t who_ = 0;
  Picture before_, changed_, whole_;
};

class Redraw : public LeagueFixture {};

TEST_F(Redraw, TheFieldDrawnWhereItChangedIsTheWholeRedraw) {
  const std::vector<std::vector<uint8_t>> sides = {{5, 3, 1}, {4, 2, 5, 3}, {1, 5}};
  Twin twin(hb);
  uint32_t seed = 40;
  for (uint8_t terrain = 1; terrain <= 4; ++terrain)
    for (uint8_t walls = 1; walls <= 3; ++walls)
      for (const std::vector<uint8_t>& natures : sides) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LeagueRules rules;
        rules.terrain = terrain;
        rules.walls = walls;
        rules.wind = 3;
        rules.games = 2;
        hb.reset();
        hb.set_time_limit(TIME_LIMIT_MS);
        ASSERT_TRUE(set_up_match(natures, rules, seed++));
        // Every tank holds one of each weapon: computers fire the highest-numbered they
        // hold, so the stock is fired through from the leveller down.
        do {
          GAME = static_cast<uint8_t>(GAME + 1);
          INIT_GAME();
          for (int i = 1; i <= NUMPLAYERS; ++i)
            for (int w = 1; w <= W_LAST(); ++w) PLAYER[i].OWNS[w] = std::max<int>(PLAYER[i].OWNS[w], 1);
          set_backend(&twin);
          MAIN_GAME();
          set_backend(&hb);
        } while (GAME < NUMGAMES);
        ASSERT_EQ(twin.parted, 0) << twin.first;
      }
  EXPECT_GT(twin.compared, 1000);
  // Computers never pick the piercing shot; it explodes as the straight shot does.
  for (int w = 1; w <= W_LAST(); ++w)
    if (w != PIERCING_SHOT) {
      EXPECT_TRUE(twin.weapons.count(w)) << "weapon " << w << " never fired";
    }
}

}  // namespace
}  // namespace rf
