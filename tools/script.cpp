// script.cpp -- ridgefire-script: the whole game on the headless backend, driven by a script
// of keystrokes and pointer actions, with screenshots and the game state as JSON on request.
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "datadir.h"
#include "globals.h"
#include "match.h"
#include "script.h"
#include "script_tape.h"
#include "seat.h"

namespace {

// A seat's tape where the command line names none: a file of the run's own, removed after.
std::string own_tape;

int open_seat(const std::vector<std::string>& options, rf::RunFiles& files) {
  rf::net::set_program_name("ridgefire-script");
  std::vector<const char*> argv{"ridgefire-script"};
  for (const std::string& o : options) argv.push_back(o.c_str());
  rf::net::SeatArgs seat;
  std::string why;
  for (int i = 1; i < static_cast<int>(argv.size()) && why.empty(); ++i)
    rf::net::take_seat_option(static_cast<int>(argv.size()), argv.data(), i, seat, why, true);
  if (why.empty() && seat.role == rf::net::SeatArgs::host && seat.code.empty() && seat.lobby.empty())
    why = "--host needs the --code its joiners give, or a --lobby to give them an invite code";
  if (!why.empty() || !rf::net::seat_options_agree(seat, why)) {
    std::fprintf(stderr, "ridgefire-script: %s\n", why.c_str());
    return 2;
  }
  std::string& tape = seat.role == rf::net::SeatArgs::join ? files.resume : files.record;
  if (!tape.empty() && seat.role == rf::net::SeatArgs::join) {
    std::fprintf(stderr, "ridgefire-script: a joiner resumes the host's tape; --resume goes alone\n");
    return 2;
  }
  // A joiner's tape is the one it records, when it records one.
  if (seat.role == rf::net::SeatArgs::join) tape.swap(files.record);
  if (tape.empty()) {
    own_tape = (std::filesystem::temp_directory_path() /
                ("ridgefire-seat-" + std::to_string(::getpid()) + ".rftape")).string();
    tape = own_tape;
  }
  return rf::net::open_seat(seat, files.resume);
}

void close_seat(int code) {
  rf::net::close_seat(code);
  if (!own_tape.empty()) std::filesystem::remove(own_tape);
}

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

// The members of one JSON object, written in order with the separators between them.
class Members {
public:
  explicit Members(std::string& out) : out_(out) {}
  Members& num(const char* key, long v) { return raw(key, std::to_string(v)); }
  Members& flag(const char* key, bool v) { return raw(key, v ? "true" : "false"); }
  Members& text(const char* key, const std::string& v) {
    std::string quoted;
    put_string(quoted, v);
    return raw(key, quoted);
  }
  // A member whose value the caller writes next (an array or an object).
  Members& open(const char* key, const char* before = "") {
    sep(before);
    out_ += '"';
    out_ += key;
    out_ += "\": ";
    return *this;
  }

private:
  Members& raw(const char* key, const std::string& value) {
    open(key);
    out_ += value;
    return *this;
  }
  void sep(const char* before) {
    if (!first_) out_ += ",";
    out_ += first_ ? "" : (*before ? before : " ");
    first_ = false;
  }
  std::string& out_;
  bool first_ = true;
};

template <class Row>
void put_list(std::string& out, long lo, long hi, Row row) {
  for (long i = lo; i <= hi; ++i) {
    if (i > lo) out += ", ";
    out += std::to_string(row(i));
  }
}

// The state of the match as the globals hold it; players 1..10, world[y - 1][x - 1].
std::string state_json() {
  std::string o = "{";
  Members top(o);
  top.num("game", GAME).num("numgames", NUMGAMES).num("who", WHO);
  top.num("numplayers", NUMPLAYERS).num("terrain", TERRAIN);
  top.open("wind");
  o += "[" + std::to_string(WINDDX) + ", " + std::to_string(WINDDY) + "]";
  top.open("rules");
  o += "{";
  Members(o).num("wind", WIND).num("walls", WALLS).flag("sound", SOUND_ON)
      .flag("ground", E_GROUND).flag("tanks", E_TANKS).flag("move", CANMOVE)
      .flag("selfdestruct", SELFDESTRUCT).flag("allfire", ALL_FIRE_AT_ONCE);
  o += "}";
  top.num("mode", MODE);
  top.open("players", "\n ");
  o += "[";
  for (long i = PLAYER.low(); i <= PLAYER.high(); ++i) {
    const PLAYERREC& p = PLAYER[i];
    o += i == PLAYER.low() ? "\n  {" : ",\n  {";
    Members m(o);
    m.text("name", p.NAME).num("nature", p.NATURE).num("x", p.X).num("y", p.Y);
    m.num("turn", p.DIR[1]).num("lift", p.DIR[2]).num("power", p.POWER).num("men", p.MEN);
    m.flag("active", p.ACTIVE).num("sel", p.SEL).num("optsel", p.OPTSEL);
    m.num("cash", p.CASH).num("score", p.SCORE).num("wins", p.WINS);
    m.open("owns");
    o += "[";
    put_list(o, p.OWNS.low(), p.OWNS.high(), [&](long w) { return p.OWNS[w]; });
    o += "]}";
  }
  o += "]";
  top.open("world", "\n ");
  o += "[";
  for (int y = 1; y <= FIELDY; ++y) {
    o += y == 1 ? "\n  [" : ",\n  [";
    put_list(o, 1, FIELDX, [&](long x) { return WORLD[x][y]; });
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
  return rf::run_script(static_cast<int>(args.size()), args.data(),
                        {rf::game_main, write_state, {open_seat, rf::net::start_seat, close_seat}});
}
