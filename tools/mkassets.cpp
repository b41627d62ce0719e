// mkassets.cpp -- builds the picture files pix.dat and intro.dat from the text art in assets/
// and the title scene drawn here, numbered to match the catalogue that data.dat describes.
//   mkassets ASSETS_DIR OUT_DIR [--sheet PNG]   (--sheet also draws every picture on one page)
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>
#include "datafile.h"
#include "graph.h"
#include "headless.h"

namespace {

using Record = std::vector<uint8_t>;

constexpr int ICON_W = 33, ICON_H = 17;  // the picture box of the panels and the shop rows
constexpr int TANK_W = 16, TANK_H = 16;
constexpr int TITLE_W = 320, TITLE_H = 160;
// Each tank in its player's colour, the colours of the score table.
constexpr uint8_t TANK_COLOUR[10] = {1, 2, 3, 4, 5, 9, 10, 11, 12, 14};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "mkassets: %s\n", message.c_str());
  std::exit(1);
}

struct Sprite {
  std::vector<std::string> rows;
  int w() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
  int h() const { return static_cast<int>(rows.size()); }
};

// Sections "[name]" followed by their rows, up to a blank line; "#" lines are comments.
std::map<std::string, Sprite> read_sprites(const std::string& path) {
  std::ifstream in(path);
  if (!in) die(path + ": cannot be opened");
  std::map<std::string, Sprite> out;
  std::string line, current;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (line.empty()) {
      current.clear();
    } else if (line[0] == '[') {
      current = line.substr(1, line.find(']') - 1);
      out[current] = {};
    } else if (current.empty()) {
      die(path + " line " + std::to_string(number) + ": a picture row outside a section");
    } else {
      Sprite& s = out[current];
      if (!s.rows.empty() && static_cast<int>(line.size()) != s.w())
        die(path + " line " + std::to_string(number) + ": rows of [" + current +
            "] differ in length");
      s.rows.push_back(line);
    }
  }
  return out;
}

const Sprite& sprite(const std::map<std::string, Sprite>& all, const std::string& name, int w,
                     int h) {
  auto it = all.find(name);
  if (it == all.end()) die("no picture [" + name + "]");
  if (it->second.w() != w || it->second.h() != h)
    die("[" + name + "] is " + std::to_string(it->second.w()) + " x " +
        std::to_string(it->second.h()) + ", not " + std::to_string(w) + " x " +
        std::to_string(h));
  return it->second;
}

// The colour a character of the text art stands for; -1 for see-through.
int colour_of(char ch, uint8_t own) {
  static const std::string letters = "kbgcrmnldBGCRMyw";  // k black .. w white, 0..15
  if (ch == '.') return -1;
  if (ch == 'x') return own;
  const auto at = letters.find(ch);
  if (at == std::string::npos) die(std::string("unknown colour character '") + ch + "'");
  return static_cast<int>(at);
}

enum class Layer { picture, mask };

// The saved rectangle of the top-left w x h of the screen.
Record capture(int w, int h) {
  Record r(IMAGESIZE(0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1)));
  GETIMAGE(0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), r.data());
  return r;
}

// A sprite as a picture (see-through is black, put by or) or as its mask (see-through is
// white so that the and keeps the ground; the shape is black).
Record sprite_record(const Sprite& s, Layer layer, uint8_t own = 15) {
  CLEARDEVICE();
  for (int y = 0; y < s.h(); ++y)
    for (int x = 0; x < s.w(); ++x) {
      const int c = colour_of(s.rows[y][x], own);
      const int put = layer == Layer::mask ? (c < 0 ? 15 : 0) : (c < 0 ? 0 : c);
      PUTPIXEL(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(put));
    }
  return capture(s.w(), s.h());
}

// A small fixed generator, so that the stars of the title stay where they are.
uint32_t next_star(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

void fill_ridge(const std::vector<POINTTYPE>& tops, uint16_t fill, uint16_t edge) {
  std::vector<POINTTYPE> poly = tops;
  poly.push_back({tops.back().X, TITLE_H - 1});
  poly.push_back({tops.front().X, TITLE_H - 1});
  SETFILLSTYLE(SOLIDFILL, fill);
  SETCOLOR(fill);
  FILLPOLY(static_cast<uint16_t>(poly.size()), poly.data());
  SETCOLOR(edge);
  for (size_t i = 1; i < tops.size(); ++i)
    LINE(tops[i - 1].X, tops[i - 1].Y, tops[i].X, tops[i].Y);
}

void put_tank(int x, int y, const Record& mask, const Record& pict) {
  PUTIMAGE(static_cast<int16_t>(x), static_cast<int16_t>(y), mask.data(), ANDPUT);
  PUTIMAGE(static_cast<int16_t>(x), static_cast<int16_t>(y), pict.data(), ORPUT);
}

// The title picture: the game's name over a dusk of ridges where two tanks trade a shot.
Record title_record(const Record& mask, const Record& red_tank, const Record& cyan_tank) {
  CLEARDEVICE();
  SETVIEWPORT(0, 0, TITLE_W - 1, TITLE_H - 1, true);
  // Dusk: a band of glow above the far ridges.
  SETFILLSTYLE(LTSLASHFILL, 5);
  BAR(0, 62, TITLE_W - 1, 100);
  uint32_t seed = 7;
  for (int i = 0; i < 70; ++i) {
    const int x = next_star(seed) % TITLE_W, y = next_star(seed) % 80;
    PUTPIXEL(static_cast<int16_t>(x), static_cast<int16_t>(y), i % 4 ? 7 : 15);
  }
  // A crescent moon: a disc with a bite of sky taken out of it.
  for (int y = -9; y <= 9; ++y)
    for (int x = -9; x <= 9; ++x)
      if (x * x + y * y <= 85 && (x - 4) * (x - 4) + (y + 3) * (y + 3) > 64)
        PUTPIXEL(static_cast<int16_t>(288 + x), static_cast<int16_t>(56 + y), 14);

  fill_ridge({{0, 96}, {30, 84}, {62, 92}, {98, 76}, {140, 90}, {180, 80}, {222, 94},
              {262, 78}, {300, 88}, {319, 82}},
             8, 7);
  fill_ridge({{0, 118}, {40, 106}, {74, 112}, {118, 100}, {160, 114}, {204, 104},
              {246, 116}, {284, 102}, {319, 110}},
             6, 14);
  fill_ridge({{0, 140}, {36, 128}, {70, 134}, {112, 124}, {150, 136}, {196, 128},
              {236, 138}, {276, 126}, {319, 134}},
             2, 10);
  // The grid of the field, faint on the nearest ridge.
  SETCOLOR(10);
  for (int x = 8; x < TITLE_W; x += 24)
    for (int y = 146; y < TITLE_H; y += 6) PUTPIXEL(static_cast<int16_t>(x + (y / 6) % 2 * 12),
                                                    static_cast<int16_t>(y), 10);

  // Two tanks on the middle ridge and the shot between them.
  put_tank(36, 91, mask, red_tank);
  put_tank(272, 87, mask, cyan_tank);
  for (int i = 0; i <= 60; ++i) {
    const double t = i / 60.0;
    const int x = static_cast<int>(48 + 196 * t);
    const int y = static_cast<int>(std::lround(92 - 120 * t * (1 - t) + 6 * t));
    if (i % 3 != 0) continue;
    for (int d = 0; d < 4; ++d)
      PUTPIXEL(static_cast<int16_t>(x + d % 2), static_cast<int16_t>(y + d / 2), 15);
  }
  // The burst: twelve rays, every 30 degrees. Their cosines and sines are exact constants,
  // not the C library's (whose 6e-17 for a cosine of 0 truncates to another pixel where
  // doubles carry extra precision), so every machine makes the same intro.dat.
  constexpr double h = std::numbers::sqrt3 / 2;
  constexpr double RAYS[12][2] = {{1, 0},     {h, 0.5},  {0.5, h},   {0, 1},
                                  {-0.5, h},  {-h, 0.5}, {-1, 0},    {-h, -0.5},
                                  {-0.5, -h}, {0, -1},   {0.5, -h},  {h, -0.5}};
  SETCOLOR(12);
  for (const auto& [c, s] : RAYS)
    LINE(246, 99, static_cast<int16_t>(246 + 9 * c), static_cast<int16_t>(99 + 7 * s));
  SETCOLOR(14);
  CIRCLE(246, 99, 4);
  CIRCLE(246, 99, 2);
  PUTPIXEL(246, 99, 15);

  // The name, with a shadow that lifts it off the sky.
  SETTEXTSTYLE(0, 0, 4);
  SETCOLOR(4);
  OUTTEXTXY(19, 11, "RIDGEFIRE");
  SETCOLOR(14);
  OUTTEXTXY(16, 8, "RIDGEFIRE");
  SETTEXTSTYLE(0, 0, 1);
  SETCOLOR(11);
  OUTTEXTXY(52, 46, "a tank duel over the ridges");
  SETCOLOR(7);
  SETVIEWPORT(0, 0, rf::SCREEN_W - 1, rf::SCREEN_H - 1, true);
  LINE(0, 0, TITLE_W - 1, 0);
  LINE(TITLE_W - 1, 0, TITLE_W - 1, TITLE_H - 1);
  LINE(TITLE_W - 1, TITLE_H - 1, 0, TITLE_H - 1);
  LINE(0, TITLE_H - 1, 0, 0);
  return capture(TITLE_W, TITLE_H);
}

void write_file(const std::string& path, const std::vector<Record>& records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const Record& r : records) out.write(reinterpret_cast<const char*>(r.data()), r.size());
  if (!out) die(path + ": cannot be written");
}

// The name of a catalogue entry on the panels' two lines of 11 characters.
std::pair<std::string, std::string> panel_lines(const std::string& name) {
  if (name.size() <= 11) return {"", name};
  size_t p = name.find_first_of(" -");
  if (p == std::string::npos) p = name.size();
  if (p + 1 <= 12) return {name.substr(0, p), p + 1 < name.size() ? name.substr(p + 1) : ""};
  return {name.substr(0, 10), name.substr(10)};
}

// One page with every picture as the game shows it: the icons in their panel boxes with
// their names, each tank on every terrain colour, the walking legs and the title.
void draw_sheet(const rf::DataFile& data, const std::vector<Record>& pix, const Record& title) {
  const int n = static_cast<int>(data.entries.size()) - 1;
  CLEARDEVICE();
  SETTEXTSTYLE(0, 0, 1);
  for (int i = 0; i <= n; ++i) {
    const int x = (i % 6) * 106 + 2, y = (i / 6) * 56 + 2;
    SETCOLOR(15);
    LINE(x + 23, y, x + 57, y);
    LINE(x + 57, y, x + 57, y + 18);
    LINE(x + 57, y + 18, x + 23, y + 18);
    LINE(x + 23, y + 18, x + 23, y);
    PUTIMAGE(static_cast<int16_t>(x + 24), static_cast<int16_t>(y + 1), pix[i].data(), COPYPUT);
    const auto [first, second] = panel_lines(data.entries[i].name);
    SETCOLOR(12);
    OUTTEXTXY(static_cast<int16_t>(x), static_cast<int16_t>(y + 21), first);
    OUTTEXTXY(static_cast<int16_t>(x), static_cast<int16_t>(y + 29), second);
  }
  const Record& mask = pix[n + 17];
  for (int terrain = 0; terrain <= 6; ++terrain) {
    const int y = 286 + terrain * 24;
    SETFILLSTYLE(SOLIDFILL, static_cast<uint16_t>(terrain));
    BAR(0, static_cast<int16_t>(y), 199, static_cast<int16_t>(y + 21));
    SETCOLOR(7);
    LINE(0, static_cast<int16_t>(y + 21), 199, static_cast<int16_t>(y + 21));
    for (int t = 0; t < 10; ++t) put_tank(4 + t * 19, y + 4, mask, pix[n + 1 + t]);
  }
  // A raised tank on each leg frame, on green and on black ground.
  for (int k = 0; k < 3; ++k)
    for (int g = 0; g < 2; ++g) {
      const int x = 214 + k * 34, y = 290 + g * 80;
      SETFILLSTYLE(SOLIDFILL, g == 0 ? 2 : 0);
      BAR(static_cast<int16_t>(x - 6), static_cast<int16_t>(y - 4),
          static_cast<int16_t>(x + 22), static_cast<int16_t>(y + 36));
      put_tank(x, y, mask, pix[n + 4]);
      put_tank(x, y + 16, pix[n + 14 + k], pix[n + 11 + k]);
    }
  PUTIMAGE(319, 318, title.data(), COPYPUT);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--sheet")) {
    std::fprintf(stderr, "usage: mkassets ASSETS_DIR OUT_DIR [--sheet PNG]\n");
    return 2;
  }
  const std::string assets = argv[1], out = argv[2];
  rf::HeadlessBackend backend;
  rf::set_backend(&backend);
  int16_t driver = 0, mode = 0;
  INITGRAPH(driver, mode, "");

  rf::DataFile data;
  {
    std::ifstream in(assets + "/data.dat", std::ios::binary);
    if (!in) die(assets + "/data.dat: cannot be opened");
    if (auto fault = rf::read_data_file(in, data))
      die("data.dat line " + std::to_string(fault->line) + ": " + fault->what);
  }
  const auto icons = read_sprites(assets + "/icons.txt");
  const auto tanks = read_sprites(assets + "/tank.txt");

  // Records in the order the game numbers them, N the last catalogue index: the icons
  // 0..N, the tanks N+1..N+10, the leg pictures and then their masks, the tank mask.
  std::vector<Record> pix;
  for (int i = 0; i < static_cast<int>(data.entries.size()); ++i) {
    std::string name = i == 0 ? "none"
                       : i <= data.weapons ? "weapon " + std::to_string(i)
                                           : "option " + std::to_string(i - data.weapons);
    if (!icons.count(name)) name = "unknown";
    pix.push_back(sprite_record(sprite(icons, name, ICON_W, ICON_H), Layer::picture));
  }
  const Sprite& tank = sprite(tanks, "tank", TANK_W, TANK_H);
  for (uint8_t c : TANK_COLOUR) pix.push_back(sprite_record(tank, Layer::picture, c));
  for (int k = 1; k <= 3; ++k)
    pix.push_back(sprite_record(sprite(tanks, "legs " + std::to_string(k), TANK_W, TANK_H),
                                Layer::picture));
  for (int k = 1; k <= 3; ++k)
    pix.push_back(sprite_record(sprite(tanks, "legs " + std::to_string(k), TANK_W, TANK_H),
                                Layer::mask));
  pix.push_back(sprite_record(tank, Layer::mask));

  const int n = static_cast<int>(data.entries.size()) - 1;
  const Record title = title_record(pix[n + 17], pix[n + 9], pix[n + 8]);
  write_file(out + "/pix.dat", pix);
  write_file(out + "/intro.dat", {title});

  if (argc == 5) {
    draw_sheet(data, pix, title);
    if (!rf::save_png(argv[4])) return 1;
  }
  rf::set_backend(nullptr);
  return 0;
}
