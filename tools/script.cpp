// script.cpp -- ridgefire-script: the whole game on the headless backend, driven by a script
// of keystrokes and pointer actions, with screenshots and the game state as JSON on request.
#include <cstdio>
#include <string>
#include <vector>
#include "datadir.h"
#include "globals.h"
#include "match.h"
#include "script.h"

namespace {

void put_string(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {  // names are bytes; keep the file plain ASCII
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void put(std::string& out, const char* key, long v) {
  out += '"';
  out += key;
  out += "\": ";
  out += std::to_string(v);
}

void put(std::string& out, const char* key, bool v) {
  out += '"';
  out += key;
  out += v ? "\": true" : "\": false";
}

// The state of the match as the globals hold it; players 1..10, world[y - 1][x - 1].
std::string state_json() {
  std::string o = "{";
  put(o, "game", static_cast<long>(GAME));
  o += ", ";
  put(o, "numgames", static_cast<long>(NUMGAMES));
  o += ", ";
  put(o, "who", static_cast<long>(WHO));
  o += ", ";
  put(o, "numplayers", static_cast<long>(NUMPLAYERS));
  o += ", ";
  put(o, "terrain", static_cast<long>(TERRAIN));
  o += ", \"wind\": [" + std::to_string(WINDDX) + ", " + std::to_string(WINDDY) + "]";
  o += ", \"rules\": {";
  put(o, "wind", static_cast<long>(WIND));
  o += ", ";
  put(o, "walls", static_cast<long>(WALLS));
  o += ", ";
  put(o, "sound", SOUND_ON);
  o += ", ";
  put(o, "ground", E_GROUND);
  o += ", ";
  put(o, "tanks", E_TANKS);
  o += ", ";
  put(o, "move", CANMOVE);
  o += ", ";
  put(o, "selfdestruct", SELFDESTRUCT);
  o += ", ";
  put(o, "allfire", ALL_FIRE_AT_ONCE);
  o += "}, ";
  put(o, "mode", static_cast<long>(MODE));
  o += ",\n \"players\": [";
  for (long i = PLAYER.low(); i <= PLAYER.high(); ++i) {
    const PLAYERREC& p = PLAYER[i];
    o += i == PLAYER.low() ? "\n  {\"name\": " : ",\n  {\"name\": ";
    put_string(o, p.NAME);
    o += ", ";
    put(o, "nature", static_cast<long>(p.NATURE));
    o += ", ";
    put(o, "x", static_cast<long>(p.X));
    o += ", ";
    put(o, "y", static_cast<long>(p.Y));
    o += ", ";
    put(o, "turn", static_cast<long>(p.DIR[1]));
    o += ", ";
    put(o, "lift", static_cast<long>(p.DIR[2]));
    o += ", ";
    put(o, "power", static_cast<long>(p.POWER));
    o += ", ";
    put(o, "men", static_cast<long>(p.MEN));
    o += ", ";
    put(o, "active", p.ACTIVE);
    o += ", ";
    put(o, "sel", static_cast<long>(p.SEL));
    o += ", ";
    put(o, "optsel", static_cast<long>(p.OPTSEL));
    o += ", ";
    put(o, "cash", static_cast<long>(p.CASH));
    o += ", ";
    put(o, "score", static_cast<long>(p.SCORE));
    o += ", ";
    put(o, "wins", static_cast<long>(p.WINS));
    o += ", \"owns\": [";
    for (long w = p.OWNS.low(); w <= p.OWNS.high(); ++w) {
      if (w > p.OWNS.low()) o += ", ";
      o += std::to_string(p.OWNS[w]);
    }
    o += "]}";
  }
  o += "],\n \"world\": [";
  for (int y = 1; y <= FIELDY; ++y) {
    o += y == 1 ? "\n  [" : ",\n  [";
    for (int x = 1; x <= FIELDX; ++x) {
      if (x > 1) o += ", ";
      o += std::to_string(WORLD[x][y]);
    }
    o += "]";
  }
  o += "]}\n";
  return o;
}

bool write_state(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::string s = state_json();
  bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Without --dir the data files are looked for as the game looks for them.
  std::vector<const char*> args(argv, argv + argc);
  bool dir_given = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--dir") dir_given = true;
  const std::string dir = dir_given ? "" : rf::find_data_dir();
  if (!dir.empty()) args.insert(args.begin() + 1, {"--dir", dir.c_str()});
  return rf::run_script(static_cast<int>(args.size()), args.data(), {rf::game_main, write_state});
}
