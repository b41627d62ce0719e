// services_test.cpp -- the keyboard ring, the mouse counts, the virtual clock, the speaker
// log, the random source and the file search, on the headless backend.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>
#include "headless_fixture.h"

using rf::KeyWord;

// Each test drives the service calls (READKEY, DELAY, MOUSEKEYWORD, GETTIME, RANDOM and their
// like) and checks what comes back. Input takes one of two roads: rf::input puts an event in at
// once, while the calls on hb queue actions, each due a gap after the one before. Queued keys come
// in only while the program waits, whereas mouse moves and releases also take effect during a
// delay. Time is hb's virtual clock, moved by delays, polls and retraces, so the tests can assert
// milliseconds and a bare polling loop comes to an end.
class Services : public rf::HeadlessFixture {};

// ---------------------------------------------------------------- keyboard

TEST_F(Services, ExtendedKeyGivesZeroThenScanCodeAndStaysPressedBetween) {
  ASSERT_TRUE(rf::input::key({'a', 30}));
  ASSERT_TRUE(rf::input::key({0, rf::SC_F1}));
  ASSERT_TRUE(rf::input::key({'b', 48}));
  EXPECT_EQ(READKEY(), 'a');
  EXPECT_EQ(READKEY(), 0);
  // Polling must not use up the scan code still owed for F1: after two polls the next READKEY
  // gives 59, and only then comes 'b'.
  EXPECT_TRUE(KEYPRESSED());
  EXPECT_TRUE(KEYPRESSED());
  EXPECT_EQ(READKEY(), 59);
  EXPECT_EQ(READKEY(), 'b');
  EXPECT_FALSE(KEYPRESSED());
}

TEST_F(Services, FullBufferDropsTheSixteenthKey) {
  for (int i = 0; i < rf::KEY_BUFFER_SIZE; ++i)
    EXPECT_TRUE(rf::input::key({static_cast<uint8_t>('a' + i), 0}));
  // A full ring refuses the new key and keeps the old ones, so 'a' to 'o' come out below in order
  // and 'z' is nowhere among them.
  EXPECT_FALSE(rf::input::key({'z', 0}));
  for (int i = 0; i < rf::KEY_BUFFER_SIZE; ++i) EXPECT_EQ(READKEY(), 'a' + i);
  EXPECT_FALSE(KEYPRESSED());
  // The ring wraps: after draining, it takes fifteen again.
  for (int i = 0; i < rf::KEY_BUFFER_SIZE; ++i) EXPECT_TRUE(rf::input::key({'x', 0}));
  EXPECT_FALSE(rf::input::key({'y', 0}));
}

TEST_F(Services, KeyNames) {
  struct Case { const char* name; bool numlock; int ch, scan; };
  const Case cases[] = {
      {"a", false, 'a', 0},     {"<", false, '<', 0},       {"8", false, '8', 0},
      {"Enter", false, 13, 28}, {"Esc", false, 27, 1},      {"Space", false, ' ', 57},
      {"Backspace", false, 8, 14}, {"Tab", false, 9, 15},   {"F1", false, 0, 59},
      {"f10", false, 0, 68},    {"Home", false, 0, 71},     {"Up", false, 0, 72},
      {"PgUp", false, 0, 73},   {"Left", false, 0, 75},     {"Right", false, 0, 77},
      {"End", false, 0, 79},    {"Down", false, 0, 80},     {"PgDn", false, 0, 81},
      {"Ins", false, 0, 82},    {"Del", false, 0, 83},      {"KP8", false, 0, 72},
      {"KP8", true, '8', 72},   {"KP0", false, 0, 82},      {"KP3", true, '3', 81},
  };
  for (const Case& c : cases) {
    auto k = rf::HeadlessBackend::key_word(c.name, c.numlock);
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(k->ch, c.ch) << c.name;
    // A ch of 0 marks an extended key, whose scan code READKEY hands out next. Only for those rows
    // is the scan column compared.
    if (c.ch == 0) {
      EXPECT_EQ(k->scan, c.scan) << c.name;
    }
  }
  // Near misses: the function keys just outside F1 to F10, a keypad name with no digit or two, and
  // words that are not aliases.
  for (const char* bad : {"", "F0", "F11", "KP", "KP10", "Return", "Ctrl"})
    EXPECT_FALSE(rf::HeadlessBackend::key_word(bad, false)) << bad;
}

TEST_F(Services, KeypadFollowsNumLockWhenTheKeyArrives) {
  // Both keys are queued by name while NumLock is still untouched. The name becomes a character or
  // a scan code on arrival, so the second must not arrive before NumLock is switched off again.
  ASSERT_TRUE(hb.key("KP4"));
  ASSERT_TRUE(hb.key("KP4"));
  rf::set_numlock(true);
  EXPECT_EQ(READKEY(), '4');
  rf::set_numlock(false);
  EXPECT_EQ(READKEY(), 0);
  EXPECT_EQ(READKEY(), rf::SC_LEFT);
}

// ---------------------------------------------------------------- the waiting rule

TEST_F(Services, ReadkeyWaitsForAScriptedKey) {
  hb.type("hi");
  EXPECT_EQ(READKEY(), 'h');
  uint64_t first = hb.now();
  EXPECT_GE(first, 20u);
  EXPECT_EQ(READKEY(), 'i');
  // The second key comes at least 20 ms after the first; the upper bound of 30 leaves room for the
  // polling itself.
  EXPECT_GE(hb.now(), first + 20);
  EXPECT_LT(hb.now(), first + 30);
}

TEST_F(Services, KeysArriveOnlyAfterTenMillisecondsOfPollingWithoutDelay) {
  hb.key(KeyWord{'k', 0});
  // A loop that delays between polls is never waiting, however long it runs.
  for (int i = 0; i < 100; ++i) {
    ASSERT_FALSE(KEYPRESSED()) << "at " << hb.now();
    DELAY(5);
  }
  // The delays have stopped, so the wait counts from here. The empty loop ends because each poll
  // moves the virtual clock.
  uint64_t start = hb.now();
  while (!KEYPRESSED()) {
  }
  EXPECT_EQ(hb.now() - start, rf::HeadlessBackend::WAIT_MS);
  EXPECT_EQ(READKEY(), 'k');
}

TEST_F(Services, ARetraceBetweenPollsIsPartOfTheWait) {
  hb.key(KeyWord{'r', 0});
  int loops = 0;
  while (!KEYPRESSED()) {  // show, retrace, remove, poll
    rf::retrace();
    // If a retrace broke the wait as a DELAY does, the key would never come; the bound turns that
    // endless loop into a failure.
    ASSERT_LT(++loops, 10);
  }
  EXPECT_EQ(hb.retraces(), static_cast<uint64_t>(loops));
}

TEST_F(Services, MovesAndReleasesTakeEffectInsideADelay) {
  // The last argument is the gap: the move falls due at 30 ms and the release at 30 + 40 = 70 ms,
  // both well inside the delay of 200.
  hb.move(100, 50, 30);
  hb.up(1, 40);
  rf::input::mouse_button(1, true);
  DELAY(200);
  EXPECT_EQ(rf::mouse_x(), 100);
  EXPECT_EQ(rf::mouse_y(), 50);
  EXPECT_EQ(rf::mouse_buttons(), 0u);
  EXPECT_EQ(hb.pending(), 0u);
}

// A delay and an animation's frame alike stop the clock at every moment an action falls
// due: the action takes effect then, the next gap counts from there, and a run ends exactly
// at its time limit.
TEST_F(Services, ActionsAndTheTimeLimitFallDueInsideAStepOfTheClock) {
  for (bool frames : {false, true}) {
    SCOPED_TRACE(frames ? "retrace" : "DELAY");
    // The second pass needs the clock back at 0, or the call could not be seen at 35, and a mouse
    // that has forgotten the first pass.
    hb.reset();
    rf::reset_mouse();
    auto step = [&] { frames ? rf::retrace() : DELAY(16); };
    uint64_t at = 0;
    hb.move(100, 50, 30);
    hb.call([&] { at = hb.now(); }, false, 5);
    while (hb.pending()) step();
    EXPECT_EQ(rf::mouse_x(), 100);
    EXPECT_EQ(at, 35u);
    // The limit is a moment on the clock, not a duration. With DELAY(16), six steps make 96 ms, so
    // the seventh has to stop after 4 ms.
    hb.set_time_limit(hb.now() + 100);
    const uint64_t limit = hb.now() + 100;
    EXPECT_THROW(for (;;) step(), rf::QuitRequest);
    EXPECT_EQ(hb.now(), limit);
  }
}

TEST_F(Services, WaitSetsTheGapToTheNextAction) {
  hb.key(KeyWord{'a', 0});
  hb.wait(500);
  hb.key(KeyWord{'b', 0});
  READKEY();
  uint64_t a = hb.now();
  READKEY();
  EXPECT_GE(hb.now() - a, 500u);
  // The wait replaces the usual gap of 20 ms and is not added to it: 520 would fail here.
  EXPECT_LT(hb.now() - a, 505u);
}

TEST_F(Services, ClickPressesAndReleasesAtThePointer) {
  hb.click(100, 200, 2);
  uint8_t code = MOUSEKEYWORD();
  EXPECT_EQ(code, 2);
  EXPECT_EQ(MOUSEWHEREX(), 100 / 8 + 1);
  EXPECT_EQ(MOUSEWHEREY(), 200 / 8 + 1);
}

TEST_F(Services, SettledCallsRunOnlyWhileWaiting) {
  int calls = 0;
  hb.call([&] { ++calls; }, true);
  // A settled call (the true above) is held back during a delay, which is not waiting; the polls
  // below let it run, once.
  DELAY(100);
  EXPECT_EQ(calls, 0);
  while (hb.pending()) KEYPRESSED();
  EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- ends of a run

TEST_F(Services, TimeLimitEndsAWaitWithAQuitRequest) {
  hb.set_time_limit(1000);
  EXPECT_THROW(READKEY(), rf::QuitRequest);
  EXPECT_EQ(hb.run_end(), rf::RunEnd::time_limit);
  EXPECT_EQ(hb.now(), 1000u);
  // A program that handles the request and goes on is stopped a minute later.
  EXPECT_THROW(for (;;) DELAY(1000), rf::RunAborted);
}

TEST_F(Services, IdleEndCountsFromTheLastActionTakingEffect) {
  hb.set_idle_end(60000);
  hb.key(KeyWord{'q', 0}, 5000);
  EXPECT_EQ(READKEY(), 'q');
  uint64_t got = hb.now();
  EXPECT_THROW(READKEY(), rf::QuitRequest);
  EXPECT_EQ(hb.run_end(), rf::RunEnd::idle);
  // Counted from the start of the run, the idle end would come only about 55000 ms after the key,
  // which itself arrives past 5000.
  EXPECT_EQ(hb.now() - got, 60000u);
}

// ---------------------------------------------------------------- mouse

TEST_F(Services, CellsCountFromOneAndClampToTheScreen) {
  struct Case { int x, y; int col, row; };
  // Cells are 8 pixels wide and high: 639 / 8 + 1 = 80 and 479 / 8 + 1 = 60. Points outside the
  // screen give the nearest edge cell.
  const Case cases[] = {{0, 0, 1, 1},     {7, 7, 1, 1},       {8, 15, 2, 2},
                        {639, 479, 80, 60}, {700, -5, 80, 1}, {-1, 999, 1, 60}};
  for (const Case& c : cases) {
    rf::input::mouse_move(c.x, c.y);
    EXPECT_EQ(MOUSEWHEREX(), c.col) << c.x;
    EXPECT_EQ(MOUSEWHEREY(), c.row) << c.y;
  }
  rf::input::mouse_move(16, 24);  // cell (3, 4)
  // The bounds are left, top, right, bottom and all inclusive, so a window of one cell holds the
  // pointer. The two failures below miss by one column and by one row.
  EXPECT_TRUE(MOUSEINWINDOW(3, 4, 3, 4));
  EXPECT_TRUE(MOUSEINWINDOW(1, 1, 3, 4));
  EXPECT_FALSE(MOUSEINWINDOW(4, 4, 10, 10));
  EXPECT_FALSE(MOUSEINWINDOW(1, 5, 10, 10));
}

TEST_F(Services, PressAndReleaseCountsAreKeptPerButtonAndClearedByTheQuery) {
  uint16_t n;
  uint8_t col, row;
  rf::input::mouse_move(8, 8);
  rf::input::mouse_button(1, true);
  rf::input::mouse_button(1, false);
  rf::input::mouse_move(80, 160);
  rf::input::mouse_button(1, true);
  rf::input::mouse_button(2, true);
  rf::input::mouse_button(1, true);  // no change: not a second press
  EXPECT_TRUE(MOUSEPRESSED());
  // The cell is that of the latest press, 80 / 8 + 1 = 11 and 160 / 8 + 1 = 21, not of the first
  // at (2, 2).
  EXPECT_TRUE(MOUSEBUTTONPRESSED(1, n, col, row));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(col, 11);
  EXPECT_EQ(row, 21);
  // Button 1 is still down here, so the result follows the count since the last query and not the
  // button's state. Releases and button 2 keep their own counts.
  EXPECT_FALSE(MOUSEBUTTONPRESSED(1, n, col, row));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(MOUSEBUTTONRELEASED(1, n, col, row));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 2);
  EXPECT_TRUE(MOUSEBUTTONPRESSED(2, n, col, row));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(MOUSEBUTTONRELEASED(2, n, col, row));
  rf::input::mouse_button(1, false);
  rf::input::mouse_button(2, false);
  EXPECT_FALSE(MOUSEPRESSED());
}

TEST_F(Services, VisibilityIsAFlagNotACounter) {
  EXPECT_FALSE(rf::mouse_visible());
  HIDEMOUSE();
  HIDEMOUSE();
  // One show undoes two hides; a counter would still be hidden here.
  SHOWMOUSE();
  EXPECT_TRUE(rf::mouse_visible());
  SHOWMOUSE();
  HIDEMOUSE();
  EXPECT_FALSE(rf::mouse_visible());
}

// A click whose release came before any look reads as held for a few looks, then let go,
// with no further event: a pause it ends does not wait for another. Asking for a button's
// counts ends it at once, and the counts are the events'.
TEST_F(Services, AClickBetweenTwoLooksIsSeenHeldThenLetGo) {
  uint16_t n;
  uint8_t col, row;
  rf::input::mouse_button(2, true);
  rf::input::mouse_button(2, false);
  EXPECT_TRUE(MOUSEPRESSED());
  EXPECT_EQ(rf::mouse_buttons(), 0u);  // what the tape hears: the events themselves
  EXPECT_EQ(MOUSEKEYWORD(), 2);
  EXPECT_FALSE(MOUSEPRESSED());
  EXPECT_LT(hb.now(), 20u);  // no wait for another event

  rf::input::mouse_button(1, true);
  rf::input::mouse_button(1, false);
  rf::input::mouse_button(1, true);  // a second press while the first still reads held
  rf::input::mouse_button(1, false);
  // The two quick clicks run together into four held looks, and the fifth reads let go.
  for (int look = 1; look <= 4; ++look) EXPECT_TRUE(MOUSEPRESSED()) << look;
  EXPECT_FALSE(MOUSEPRESSED());
  rf::input::mouse_button(1, true);
  rf::input::mouse_button(1, false);
  EXPECT_TRUE(MOUSEPRESSED());
  EXPECT_TRUE(MOUSEBUTTONPRESSED(1, n, col, row));
  // Looking does not clear the counts: both clicks that ran together and the third one are all
  // here.
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(MOUSEBUTTONRELEASED(1, n, col, row));
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(MOUSEPRESSED());
}

TEST_F(Services, MousekeywordWaitsForPressAndReleaseAndClearsTheCounts) {
  hb.down(1);
  hb.down(2, 30);
  hb.up(1, 30);
  hb.up(2, 30);
  // The code gathers every button pressed until all are up, 1 for the first and 2 for the second,
  // so 1 + 2 = 3 although button 1 was let go earlier.
  EXPECT_EQ(MOUSEKEYWORD(), 3);
  // The usual first gap of 20 ms and three gaps of 30 make 110, the moment of the last release.
  EXPECT_GE(hb.now(), 110u);
  uint16_t n;
  uint8_t col, row;
  EXPECT_FALSE(MOUSEBUTTONPRESSED(1, n, col, row));
  EXPECT_FALSE(MOUSEBUTTONRELEASED(2, n, col, row));
}

TEST_F(Services, WithoutAMouseNoButtonIsEverReported) {
  hb.set_has_mouse(false);
  // The mouse is looked for again here, so this has to follow set_has_mouse for MOUSE_INSTALLED to
  // change.
  INITIALIZEMOUSE();
  EXPECT_FALSE(MOUSE_INSTALLED);
  rf::input::mouse_button(1, true);
  // Starts at 9 to show that the query writes 0 even when it reports nothing.
  uint16_t n = 9;
  uint8_t col, row;
  EXPECT_FALSE(MOUSEPRESSED());
  EXPECT_FALSE(MOUSEBUTTONPRESSED(1, n, col, row));
  EXPECT_EQ(n, 0);
  // Returns 0 instead of waiting for a click that could never be reported.
  EXPECT_EQ(MOUSEKEYWORD(), 0);
}

// ---------------------------------------------------------------- clock, delay, speaker

TEST_F(Services, DelayAndPollsMoveTheVirtualClock) {
  uint64_t t = hb.now();
  DELAY(250);
  EXPECT_EQ(hb.now(), t + 250);
  KEYPRESSED();
  MOUSEPRESSED();
  // One millisecond for each of the two polls. The clock starts at noon, so 252 ms read as 25
  // hundredths.
  EXPECT_EQ(hb.now(), t + 252);
  uint16_t h, m, s, hs;
  GETTIME(h, m, s, hs);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(hs, 25);
}

TEST_F(Services, AWaitOnTheClockEnds) {
  uint16_t h, m, s, hs;
  GETTIME(h, m, s, hs);
  long start = (h * 60L + m) * 6000 + s * 100 + hs, now = start;
  // Reading the time must itself move the virtual clock, or this loop would never end. The unit is
  // hundredths of a second, so 200 are 2000 ms.
  while (now - start < 200) {  // two seconds, read on the clock alone
    GETTIME(h, m, s, hs);
    now = (h * 60L + m) * 6000 + s * 100 + hs;
  }
  EXPECT_GE(hb.now(), 2000u);
  EXPECT_LT(hb.now(), 2020u);
}

TEST_F(Services, SpeakerLogsEveryToneWithItsTimeAndIgnoresEighteenHertzOrLess) {
  SOUND(440);
  DELAY(20);
  // 18 and 0 are dropped whole: they neither enter the log nor silence the 440 that is sounding.
  // 19 is the lowest pitch that gets through.
  SOUND(18);
  SOUND(0);
  SOUND(19);
  DELAY(5);
  NOSOUND();
  // Pairs of time and pitch; NOSOUND is logged as a pitch of 0.
  std::vector<rf::Tone> expect = {{0, 440}, {20, 19}, {25, 0}};
  EXPECT_EQ(hb.speaker_log(), expect);
  EXPECT_EQ(hb.tone(), 0);
}

// ---------------------------------------------------------------- random source

TEST_F(Services, RandomStaysInBoundsAndZeroBoundGivesZero) {
  EXPECT_EQ(RANDOM(0), 0);
  for (uint16_t n : {1, 2, 3, 7, 10, 1000, 65535}) {
    std::set<uint16_t> seen;
    for (int i = 0; i < 3000; ++i) {
      uint16_t r = RANDOM(n);
      ASSERT_LT(r, n);
      seen.insert(r);
    }
    // 3000 draws cover a range of up to ten values with near certainty, but cannot cover 65535, so
    // larger bounds are checked for range only.
    if (n <= 10) {
      EXPECT_EQ(seen.size(), n) << "every value of 0.." << n - 1 << " appears";
    }
  }
}

TEST_F(Services, RandomIsEvenAcrossItsRange) {
  int counts[3] = {};
  for (int i = 0; i < 30000; ++i) ++counts[RANDOM(3)];
  // The spread to expect is about 82 (the root of 30000 * 1/3 * 2/3), so 500 is some six times
  // that.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST_F(Services, OneSeedGivesOneSequenceOnEveryBuild) {
  auto draw = [](uint32_t seed) {
    rf::seed_random(seed);
    std::vector<uint16_t> v;
    for (int i = 0; i < 8; ++i) v.push_back(RANDOM(1000));
    return v;
  };
  // The generator is fixed: a change of these numbers changes every recorded game.
  EXPECT_EQ(draw(1), draw(1));
  EXPECT_NE(draw(1), draw(2));
  std::vector<uint16_t> golden = {328, 417, 28, 458, 251, 600, 489, 283};
  EXPECT_EQ(draw(1), golden);
  // A seed the backend was given makes RANDOMIZE replay it instead of reading the clock.
  hb.set_seed(1);
  // Moves the clock first, so that a seed taken from the time would not give the golden numbers by
  // chance of an unmoved clock.
  DELAY(1234);
  RANDOMIZE();
  std::vector<uint16_t> v;
  for (int i = 0; i < 8; ++i) v.push_back(RANDOM(1000));
  EXPECT_EQ(v, golden);
}

// ---------------------------------------------------------------- files

TEST_F(Services, FileFoundSeesEveryKindOfEntry) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("rf_files_" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder");
  std::FILE* f = std::fopen((dir / "locked.dat").c_str(), "w");
  ASSERT_TRUE(f);
  std::fclose(f);
  ::chmod((dir / "locked.dat").c_str(), 0444);
  std::fclose(std::fopen((dir / ".hidden").c_str(), "w"));
  EXPECT_TRUE(rf::file_found((dir / "locked.dat").string()));
  EXPECT_TRUE(rf::file_found((dir / ".hidden").string()));
  EXPECT_TRUE(rf::file_found((dir / "folder").string()));
  EXPECT_FALSE(rf::file_found((dir / "missing.dat").string()));
  EXPECT_FALSE(rf::file_found(""));

  // With no data directory set the name comes back unchanged; once set, the directory is put
  // before it.
  EXPECT_EQ(rf::data_path("pix.dat"), "pix.dat");
  rf::set_data_dir(dir.string());
  EXPECT_EQ(rf::data_path("pix.dat"), (dir / "pix.dat").string());
  EXPECT_TRUE(rf::file_found(rf::data_path("locked.dat")));
  fs::permissions(dir / "locked.dat", fs::perms::owner_all);
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- pictures

TEST_F(Services, PngHoldsTheScreenThroughTheStandardPalette) {
  for (int c = 0; c < 16; ++c) rf::framebuffer()[c * 10] = static_cast<uint8_t>(c);
  // The last pixel of the last row shows up a wrong row length or a lost final row.
  rf::framebuffer()[479 * rf::SCREEN_W + 639] = 14;
  std::string path = (std::filesystem::temp_directory_path() /
                      ("rf_png_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(rf::save_png(path));
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str()));
  EXPECT_EQ(img.width, 640u);
  EXPECT_EQ(img.height, 480u);
  // Reading the header filled in the file's own format. Asking for RGB has to come before
  // PNG_IMAGE_SIZE, which works from this field: 640 * 480 * 3 bytes.
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr));
  std::remove(path.c_str());
  auto at = [&](int x, int y) {
    const uint8_t* p = &rgb[(y * 640 + x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  };
  // Entry 6 is the standard palette's brown, AA5500, and breaks the pattern of its neighbours: a
  // palette computed from the colour bits alone would give AAAA00.
  const uint32_t expect[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(at(c * 10, 0), expect[c]) << c;
  EXPECT_EQ(at(639, 479), 0xFFFF55u);
  // A file that cannot be created is reported by the result, not by an exception.
  EXPECT_FALSE(rf::save_png("/nonexistent-dir/x.png"));
}
