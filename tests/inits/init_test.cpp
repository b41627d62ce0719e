// init_test.cpp -- start-up: reading data.dat (number lines, limits, missing lines), the
// pictures it numbers in pix.dat, the starting tanks and cards, and the shipped data files.
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include "archive.h"
#include "crt.h"
#include "datafile.h"
#include "globals.h"
#include "graph.h"
#include "game_fixture.h"
#include "init.h"
#include "menus.h"
#include "scratch_data.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using rf::Stopped;

// A saved rectangle w x h in one colour.
Bytes record(int w, int h, uint8_t colour = 0) {
  const int bpr = (w + 7) / 8;
  Bytes r(6 + static_cast<size_t>(h) * 4 * bpr);
  r[0] = static_cast<uint8_t>(w - 1), r[1] = static_cast<uint8_t>((w - 1) >> 8);
  r[2] = static_cast<uint8_t>(h - 1), r[3] = static_cast<uint8_t>((h - 1) >> 8);
  for (int y = 0; y < h; ++y)
    for (int k = 0; k < 4; ++k)
      for (int x = 0; x < w; ++x)
        if (colour >> k & 1) r[6 + (y * 4 + k) * bpr + x / 8] |= 0x80 >> (x % 8);
  return r;
}

int width_of(IMAGEPTR p) { return p->IMAGE[0] + 256 * p->IMAGE[1] + 1; }
int height_of(IMAGEPTR p) { return p->IMAGE[2] + 256 * p->IMAGE[3] + 1; }

// The colour of pixel (x, y) of a saved rectangle.
int colour_at(const uint8_t* r, int x, int y) {
  const int bpr = (r[0] + 256 * r[1] + 8) / 8;
  int c = 0;
  for (int k = 0; k < 4; ++k)
    if (r[6 + (y * 4 + k) * bpr + x / 8] & (0x80 >> (x % 8))) c |= 1 << k;
  return c;
}

class InitTest : public rf::WithScratchData<rf::GameFixture> {
protected:
  // The stop's code and message, or code 0 when INIT_WEAPONS went through.
  static Stopped weapons_stop() {
    try {
      INIT_WEAPONS();
    } catch (const Stopped& s) {
      return s;
    }
    return {0, ""};
  }
};

TEST(NumberLine, ConvertsAsTheFormatSays) {
  struct Case {
    const char* line;
    int64_t value;
  } cases[] = {
      {"  250", 250}, {"250 ", 0},  {"word", 0},    {"$FA", 250}, {"$fa", 250}, {"", 0},
      {"-12", -12},   {"+7", 7},    {" -$10", -16}, {"$", 0},     {"-", 0},     {"12a", 0},
      {"1 2", 0},     {"$FG", 0},   {"0", 0},       {"007", 7},   {"\t9", 0},
      {" \t9", 0},    {"\t-$A", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rf::number_line_value(c.line), c.value) << c.line;
  // Too many digits for any field still reads as a number out of every field's range.
  EXPECT_GT(rf::number_line_value("99999999999999999999999"), 32767);
  EXPECT_LT(rf::number_line_value("-$FFFFFFFFFFFFFFFFFFFF"), -32768);
}

TEST(DataLine, KeepsTheFirst255CharactersAndDropsTheLineEnd) {
  std::istringstream in(std::string(300, 'a') + "\nnext\r\nlast");
  EXPECT_EQ(rf::read_data_line(in), std::string(255, 'a'));
  EXPECT_EQ(rf::read_data_line(in), "next");
  EXPECT_EQ(rf::read_data_line(in), "last");
  EXPECT_EQ(rf::read_data_line(in), "");  // past the end: empty
}

// Around the kept length, with either line end, the next line starts where it should.
TEST(DataLine, ALongLineEndsAtItsOwnLineEnd) {
  for (size_t n : {254u, 255u, 256u, 257u, 1000u})
    for (const char* end : {"\n", "\r\n"}) {
      std::istringstream in(std::string(n, 'a') + end + "next\n");
      EXPECT_EQ(rf::read_data_line(in), std::string(std::min<size_t>(n, 255), 'a')) << n;
      EXPECT_EQ(rf::read_data_line(in), "next") << n << (end[0] == '\r' ? " CR LF" : " LF");
    }
}

// Three weapons and two options: six entries, the pictures numbered after them.
TEST_F(InitTest, ThreeWeaponsAndTwoOptions) {
  write("data.dat",
        "TEST TITLE\n3\n2\n"
        "Nil\n0\n0\n"
        "Alpha\n  250\n5\n"
        "Beta\n250 \n6\n"
        "Gamma\nword\n\t7\n"
        "Delta\n$FA\n8\n"
        "Epsilon\n-40\n");  // the last quantity line is missing
  // Record k of this archive is k + 1 pixels wide, so each picture says where it came from.
  Bytes pix;
  for (int k = 0; k < 5 + 18; ++k) {
    const Bytes r = record(k + 1, 2);
    pix.insert(pix.end(), r.begin(), r.end());
  }
  write("pix.dat", pix);
  ASSERT_EQ(weapons_stop().code, 0);
  EXPECT_EQ(NAMESTRING, "TEST TITLE");
  EXPECT_EQ(NUMWEAPONS, 5);
  EXPECT_EQ(NUMOPTIONS, 2);
  const char* names[] = {"Nil", "Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  const int prices[] = {0, 250, 0, 0, 250, -40};
  const int quants[] = {0, 5, 6, 0, 8, 0};
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(WEAPON[i].IDENT, names[i]);
    EXPECT_EQ(WEAPON[i].PRICE, prices[i]) << i;
    EXPECT_EQ(WEAPON[i].QUANT, quants[i]) << i;
    EXPECT_EQ(WEAPON[i].ICH, i);
    EXPECT_EQ(width_of(WEAPON[i].ICON), i + 1) << "icon " << i;
  }
  for (int t = 1; t <= 10; ++t) EXPECT_EQ(width_of(PLAYER[t].PICT), 5 + t + 1) << "tank " << t;
  EXPECT_EQ(width_of(TANKBLANK), 22 + 1);
}

TEST_F(InitTest, MissingLinesReadAsEmpty) {
  write("data.dat", "T\n1\n");
  ASSERT_EQ(weapons_stop().code, 0);
  EXPECT_EQ(NUMWEAPONS, 1);
  EXPECT_EQ(NUMOPTIONS, 0);
  EXPECT_EQ(WEAPON[1].IDENT, "");
  EXPECT_EQ(WEAPON[1].PRICE, 0);
  // No pix.dat: every picture is a 2 x 2 placeholder and start-up goes on.
  EXPECT_EQ(width_of(WEAPON[1].ICON), 2);
  EXPECT_EQ(width_of(TANKBLANK), 2);
}

// A file outside the format's limits is refused, naming the line, and nothing is stored.
TEST_F(InitTest, LimitsOfTheFormatAreRefused) {
  auto entries = [](int n, const std::string& price = "100", const std::string& quant = "1") {
    std::string s;
    for (int i = 0; i < n; ++i) s += "Item\n" + price + "\n" + quant + "\n";
    return s;
  };
  struct Case {
    std::string file;
    int line;  // 0: accepted
  } cases[] = {
      {"T\n31\n0\n" + entries(32), 3},
      {"T\n20\n11\n" + entries(32), 3},
      {"T\n256\n0\n", 2},
      {"T\n-1\n0\n", 2},
      {"T\n1\n256\n", 3},
      {"T\n2\n0\n" + entries(1) + "Item\n32768\n1\n", 8},
      {"T\n2\n0\n" + entries(2) + "Item\n-32769\n1\n", 11},
      {"T\n1\n0\n" + entries(1) + "Item\n5\n256\n", 9},
      {"T\n1\n0\n" + entries(1) + "Item\n5\n-1\n", 9},
      {"T\n27\n3\n" + entries(31, "32767", "255"), 0},
      {"T\n1\n0\n" + entries(1) + "Item\n-32768\n0\n", 0},
      // No weapon: every tank would start with an entry that is not in the catalogue.
      {"T\n0\n3\n" + entries(4), 2},
      {"", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 12));
    rf::reset_globals();
    write("data.dat", c.file);
    const Stopped s = weapons_stop();
    if (c.line == 0) {
      EXPECT_EQ(s.code, 0) << s.message;
      continue;
    }
    EXPECT_EQ(s.code, rf::EXIT_RANGE_FAULT);
    EXPECT_EQ(s.message.rfind("data.dat line " + std::to_string(c.line) + ": ", 0), 0u)
        << s.message;
    EXPECT_EQ(NUMWEAPONS, 0);
    EXPECT_EQ(NAMESTRING, "");
    EXPECT_EQ(WEAPON[0].IDENT, "");
  }
  write("data.dat", "T\n31\n0\n");
  EXPECT_EQ(weapons_stop().message,
            "data.dat line 3: 31 weapons and 0 options make 32 catalogue entries with the none "
            "entry; at most 31 fit");
}

TEST_F(InitTest, MissingDataFileStopsWhileTheScreenSaysSo) {
  try {
    INIT();
    FAIL() << "no stop";
  } catch (const Stopped& s) {
    EXPECT_EQ(s.code, rf::EXIT_FILE_NOT_FOUND);
    // A data directory that was named is the one place looked in.
    EXPECT_EQ(s.message, "data.dat: not found in " + dir.string());
  }
  // The screen holds "Initialising data..." in the default text style, and nothing else.
  const std::vector<uint8_t> at_stop(rf::framebuffer(), rf::framebuffer() + 640 * 480);
  rf::reset_raster();
  OUTTEXTXY(0, 0, "Initialising data...");
  EXPECT_TRUE(std::equal(at_stop.begin(), at_stop.end(), rf::framebuffer()));
  EXPECT_GT(std::count(at_stop.begin(), at_stop.end(), 15), 60);
}

TEST_F(InitTest, MissingDataFileEndsTheProgramWithCodeTwo) {
  rf::set_stop_hook(nullptr);
  EXPECT_EXIT(INIT_WEAPONS(), ::testing::ExitedWithCode(2), "ridgefire: data.dat: not found");
  fs::create_directory(dir / "data.dat");
  EXPECT_EXIT(INIT_WEAPONS(), ::testing::ExitedWithCode(2), "data.dat: cannot be opened");
}

// Start-up from the data files the build makes.
class ShippedInitTest : public InitTest {
protected:
  void SetUp() override {
    InitTest::SetUp();
    rf::set_data_dir(RF_BINARY_DIR);
  }
};

TEST_F(ShippedInitTest, EveryTankStartsTheSame) {
  // the settings screen, left at once: Escape and yes to the question
  hb.key("Esc");
  hb.key("y");
  INIT();
  EXPECT_EQ(NAMESTRING, "RIDGEFIRE");
  EXPECT_EQ(NUMWEAPONS, 26);
  EXPECT_EQ(NUMOPTIONS, 3);
  EXPECT_EQ(NUMPLAYERS, 2);
  EXPECT_EQ(GAME, 0);
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    const PLAYERREC& p = PLAYER[i];
    EXPECT_EQ(p.OWNS[0], 1);
    EXPECT_EQ(p.OWNS[1], 100);
    for (int k = 2; k <= 30; ++k) EXPECT_EQ(p.OWNS[k], 0);
    EXPECT_EQ(p.SEL, 1);
    EXPECT_EQ(p.OPTSEL, 0);
    EXPECT_EQ(p.NATURE, 0);
    EXPECT_EQ(p.CASH, 0);
    EXPECT_EQ(p.SCORE, 0);
    EXPECT_EQ(p.WINS, 0);
    EXPECT_EQ(p.NAME, "Tank " + std::to_string(i));
    EXPECT_EQ(width_of(p.PICT), 16);
    EXPECT_EQ(width_of(p.SITTINGON), 2);
  }
  const int cards[10][2] = {{0, 0},     {160, 0},   {320, 0},   {480, 0},   {0, 160},
                            {480, 160}, {0, 320},   {160, 320}, {320, 320}, {480, 320}};
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(160 * BX[i], cards[i - 1][0]) << i;
    EXPECT_EQ(160 * BY[i], cards[i - 1][1]) << i;
  }
  EXPECT_EQ(NATURENAME[3], "Standard");
  EXPECT_EQ(MENU[4]->MENOP[8], "DONE");
  for (int m = 1; m <= 9; ++m) EXPECT_EQ(MENU[m]->TITLEY, 0) << m;
  EXPECT_TRUE(rf::numlock());
  EXPECT_FALSE(CHECKBREAK);
  EXPECT_EQ(width_of(ERASER), 145);
  EXPECT_EQ(height_of(ERASER), 17);
  EXPECT_EQ(colour_at(BOITE->IMAGE, 0, 0), 15);
  EXPECT_EQ(colour_at(BOITE->IMAGE, 15, 15), 15);
  EXPECT_EQ(colour_at(BOITE->IMAGE, 7, 7), 0);
  // The title picture sits between the cards, exactly as intro.dat holds it.
  IMAGEPTR title = RETRIEVE_IMAGE("intro.dat");
  ASSERT_EQ(width_of(title), 320);
  ASSERT_EQ(height_of(title), 160);
  int differ = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 320; ++x) differ += pixel(160 + x, 160 + y) != colour_at(title->IMAGE, x, y);
  EXPECT_EQ(differ, 0);
  DISPOSEIMAGE(title);
  shot("init_settings_background");
}

// pix.dat holds NUMWEAPONS + 18 records: icons for the 33 x 17 box, then 16 x 16 tanks,
// legs and masks; intro.dat one 320 x 160 picture.
TEST_F(ShippedInitTest, ShippedPicturesMatchTheCatalogue) {
  INIT_WEAPONS();
  const int n = NUMWEAPONS;
  const std::string pix = std::string(RF_BINARY_DIR) + "/pix.dat";
  long expected = 0;
  for (int k = 0; k <= n + 17; ++k) {
    IMAGEPTR p = RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(k));
    const int w = k <= n ? 33 : 16, h = k <= n ? 17 : 16;
    EXPECT_EQ(width_of(p), w) << "record " << k;
    EXPECT_EQ(height_of(p), h) << "record " << k;
    expected += p->SIZE;
    DISPOSEIMAGE(p);
  }
  EXPECT_EQ(static_cast<long>(fs::file_size(pix)), expected);  // nothing after the mask
  EXPECT_EQ(fs::file_size(std::string(RF_BINARY_DIR) + "/intro.dat"), 6u + 160 * 4 * 40);

  // Each tank: its player's colour, white to stand out on dark ground, and a black outline
  // wherever the mask's shape meets the ground, so it reads on every terrain colour.
  const uint8_t colours[10] = {1, 2, 3, 4, 5, 9, 10, 11, 12, 14};
  const uint8_t* mask = TANKBLANK->IMAGE;
  auto shape = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < 16 && y < 16 && colour_at(mask, x, y) == 0;
  };
  for (int t = 1; t <= 10; ++t) {
    SCOPED_TRACE(t);
    const uint8_t* pict = PLAYER[t].PICT->IMAGE;
    int own = 0, white = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int c = colour_at(pict, x, y);
        ASSERT_TRUE(colour_at(mask, x, y) == 0 || colour_at(mask, x, y) == 15);
        if (!shape(x, y)) {
          EXPECT_EQ(c, 0) << x << "," << y;  // or-ed onto the ground: must add nothing
          continue;
        }
        own += c == colours[t - 1];
        white += c == 15;
        const bool edge = !shape(x - 1, y) || !shape(x + 1, y) || !shape(x, y - 1) ||
                          !shape(x, y + 1);
        if (edge) {
          EXPECT_EQ(c, 0) << "outline at " << x << "," << y;
        }
      }
    EXPECT_GT(own, 30);
    EXPECT_GT(white, 3);
  }
  // The leg frames: pictures that add nothing outside their masks' shapes.
  for (int k = 1; k <= 3; ++k) {
    IMAGEPTR legs = RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(n + 10 + k));
    IMAGEPTR legmask = RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(n + 13 + k));
    int shaped = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool in = colour_at(legmask->IMAGE, x, y) == 0;
        shaped += in;
        if (!in) {
          EXPECT_EQ(colour_at(legs->IMAGE, x, y), 0) << k << ": " << x << "," << y;
        }
      }
    EXPECT_GT(shaped, 20) << k;
    DISPOSEIMAGE(legs);
    DISPOSEIMAGE(legmask);
  }
}

// The shipped catalogue: the names fit the panels' two lines of 11 characters, and every
// entry the shop lists has a price.
TEST_F(ShippedInitTest, NamesFitThePanels) {
  INIT_WEAPONS();
  for (int i = 0; i <= NUMWEAPONS; ++i) {
    const std::string& name = WEAPON[i].IDENT;
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    // The shop divides the cash by the price of every entry it lists.
    if (i > 0) {
      EXPECT_GT(WEAPON[i].PRICE, 0);
    }
    if (name.size() <= 11) continue;
    const size_t p = name.find_first_of(" -");
    ASSERT_NE(p, std::string::npos);
    EXPECT_LE(p, 11u);
    EXPECT_LE(name.size() - p - 1, 11u);
  }
}

}  // namespace

namespace {

// mkassets numbers the pictures by the data.dat it reads: with 3 weapons and 2 options the
// icons are records 0..5, the options' icons are the movement and shield pictures, and the
// tank mask is record 22.
TEST_F(InitTest, PicturesFollowTheCatalogueOfDataDat) {
  const fs::path assets = dir / "assets";
  fs::create_directories(assets);
  for (const char* f : {"icons.txt", "tank.txt"})
    fs::copy_file(fs::path(RF_SOURCE_DIR) / "assets" / f, assets / f);
  std::ofstream(assets / "data.dat") << "T\n3\n2\n" << std::string(18, '\n');
  const std::string command = std::string(RF_BINARY_DIR) + "/mkassets " + assets.string() +
                              " " + dir.string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  write("data.dat", std::string("T\n3\n2\n"));
  INIT_WEAPONS();
  ASSERT_EQ(NUMWEAPONS, 5);
  IMAGEPTR past = RETRIEVE_NEXT_IMAGE("pix.dat", 23);
  EXPECT_EQ(width_of(past), 2);  // exactly 5 + 18 records: the 24th is the placeholder
  DISPOSEIMAGE(past);

  // The same pictures as in the shipped archive, where the weapons run to 23.
  const uint8_t shipped_of[] = {0, 1, 2, 3, 24, 25};  // none, weapons 1..3, options 1, 2
  for (int i = 0; i <= 5; ++i) {
    rf::set_data_dir(RF_BINARY_DIR);
    IMAGEPTR shipped = RETRIEVE_NEXT_IMAGE("pix.dat", shipped_of[i]);
    rf::set_data_dir(dir.string());
    EXPECT_EQ(std::vector<uint8_t>(WEAPON[i].ICON->IMAGE, WEAPON[i].ICON->IMAGE + 346),
              std::vector<uint8_t>(shipped->IMAGE, shipped->IMAGE + 346))
        << "icon " << i;
    DISPOSEIMAGE(shipped);
  }
  EXPECT_EQ(width_of(TANKBLANK), 16);
  rf::set_data_dir(RF_BINARY_DIR);
  IMAGEPTR shipped_mask = RETRIEVE_NEXT_IMAGE("pix.dat", 26 + 17);
  EXPECT_TRUE(std::equal(TANKBLANK->IMAGE, TANKBLANK->IMAGE + TANKBLANK->SIZE,
                         shipped_mask->IMAGE));
  DISPOSEIMAGE(shipped_mask);
}

}  // namespace
