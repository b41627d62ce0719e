// shutdown_test.cpp -- closing the window anywhere: at the settings screen, in a menu, in the
// editor's text entry, in the shop, in a turn, while a shell flies or a tank walks, at a
// question and on the score table, the program ends through its exit sequence with code 0.
#include <functional>
#include <string>
#include "globals.h"
#include "match_fixture.h"
#include "match.h"
#include "menus.h"
#include "script.h"
#include "windows.h"

namespace {

class Shutdown : public rf::MatchFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    rf::set_data_dir(RF_BINARY_DIR);
  }
};

// The way to each screen, in the script runner's commands.
const std::string SETTINGS = "wait 200\n";
// $5,000 each from the economy menu, BEGIN and sure: player 1 shops.
const std::string SHOP = SETTINGS + "key Down\nkey Down\nkey Enter\nkey Down\nkey Enter\n"
                                    "key Esc\nkey y\n";
const std::string TURN = SHOP + "key Esc\nkey Esc\n";      // both players leave the shop
const std::string ASKED = TURN + "key Esc\n";              // " Are you sure?" to give up

struct Case {
  const char* screen;
  std::string script;
  bool walk_to_move;   // give the player the movement option and fire it
  std::string then;    // script after the move was chosen
  bool mid_action;     // the window closes while the game is busy, not waiting
  std::function<bool()> there;  // true when the quit found the game on that screen
};

TEST_F(Shutdown, ClosingTheWindowAnywhereEndsThroughTheExitSequence) {
  auto waiting_in = [](int windows) { return [windows] { return WHICHWIN == windows; }; };
  // The shop's light blue column between its lists.
  auto in_shop = [] { return pixel(320, 100) == 9 && pixel(320, 300) == 9; };
  const Case cases[] = {
      {"the settings screen", SETTINGS, false, "", false, [] { return GAME == 0 && WHICHWIN == 1; }},
      {"a settings menu", SETTINGS + "key Down\nkey Enter\n", false, "", false, waiting_in(2)},
      {"the editor's text entry", SETTINGS + "key 1\nkey Enter\ntype Al\n", false, "", false,
       [] { return GAME == 0 && WHICHWIN >= 1; }},
      {"the settings summary", SETTINGS + "key Esc\n", false, "", false, waiting_in(2)},
      {"the shop", SHOP, false, "", false, [&] { return GAME == 1 && WHO == 1 && in_shop(); }},
      {"a human turn", TURN, false, "", false,
       [&] { return GAME == 1 && PLAYER[WHO].ACTIVE && WHICHWIN == 0 && !in_shop(); }},
      {"the rules menu of a turn", TURN + "key F1\n", false, "", false,
       [] { return GAME == 1 && WHICHWIN >= 1; }},
      {"a shell in flight", TURN + "key Space\nwait 120\n", false, "", true,
       [] { return GAME == 1 && WHICHWIN == 0; }},
      {"the movement pad", TURN, true, "", false, waiting_in(1)},
      {"a walk", TURN, true, "key Up\nkey Enter\nwait 700\n", true, waiting_in(0)},
      {"the question of giving up", ASKED, false, "", false, waiting_in(1)},
      {"the question of ending the match", ASKED + "key y\n", false, "", false, waiting_in(1)},
      {"the score table", ASKED + "key y\nkey n\n", false, "", false,
       [] { return WHICHWIN == 0 && !PLAYER[1].ACTIVE && !PLAYER[2].ACTIVE; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    TearDown();
    SetUp();
    auto queue = [&](const std::string& text) {
      const rf::ScriptParse p = rf::parse_script(text);
      ASSERT_TRUE(p.ok()) << p.error;
      rf::queue_script(hb, p.commands, nullptr);
    };
    queue(c.script);
    if (c.walk_to_move) {
      hb.call([] {
        PLAYER[WHO].OWNS[OPT_MOVE()] = 1;
        PLAYER[WHO].OPTSEL = OPT_MOVE();
      }, true);
      queue("key Space\n" + c.then);
    }
    bool there = false, busy = false;
    hb.call([&] {
      there = c.there();
      busy = !hb.waiting();
      hb.set_time_limit(hb.now() + 1);  // the window closes now
    }, !c.mid_action);

    testing::internal::CaptureStdout();
    const int code = rf::game_main();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(there) << "the quit came elsewhere: game " << int(GAME) << ", "
                       << int(WHICHWIN) << " windows";
    EXPECT_EQ(busy, c.mid_action);
    EXPECT_EQ(hb.run_end(), rf::RunEnd::time_limit);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.substr(0, out.find('\n')), "RIDGEFIRE ver. 1.3");
    EXPECT_FALSE(rf::numlock());
  }
}

}  // namespace
