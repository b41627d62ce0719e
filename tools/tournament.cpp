// tournament.cpp -- ridgefire-tournament: seeded headless matches between the five computer
// levels, every pair on every terrain and wall rule, summed up in a league table.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "datadir.h"
#include "dos.h"
#include "graph.h"
#include "league.h"

namespace {

// Indexed by level number, 1 to 5; the empty entry 0 lets the fixtures' levels index it directly.
constexpr const char* LEVEL[6] = {"", "Moron", "Myopic", "Standard", "Hotshot", "Ace"};

// Set while the options are read, before the workers fork, so each worker inherits it. With
// several workers the lines come out in the order the matches end, not in fixture order.
bool verbose = false;  // each match's outcome on stderr as it ends

struct Fixture {
  uint8_t a, b;  // levels of tank 1 and tank 2
  rf::LeagueRules rules;
  uint32_t seed;
};

// Per level, summed over its matches.
struct Line {
  uint32_t games = 0, wins = 0, turns = 0, shots = 0, hits = 0, kills = 0, self_kills = 0;
  uint32_t game_turns = 0;  // turns of both tanks in the games it played
};

// Workers send these through a pipe as raw bytes, so it must stay plain data: a string, vector or
// pointer member would mean nothing in the parent process.
struct Result {
  uint8_t a, b;
  uint32_t games, turns, stalemates;
  rf::TankRecord ta, tb;
  uint64_t play_ms;
};

// The last two lists separate options that take a value from plain switches. The parsing loop in
// main relies on that check when it steps to the next argument, so a new option belongs both here
// and there.
const rf::ProgramOptions OPTIONS{
    "ridgefire-tournament",
    "usage: ridgefire-tournament [--games N] [--seed N] [--jobs N] [--wind 1|2|3]\n"
    "                            [--matches N] [--verbose] [--dir DATADIR]\n"
    "       ridgefire-tournament -h | --help | -V | --version\n"
    "Plays every pair of computer levels, each level once as tank 1 and once as\n"
    "tank 2, on the four terrains under the three wall rules, and prints the league table.\n"
    "  --games N      games a match, 1..255 (default 5)\n"
    "  --seed N       the first match's seed; the others count on from it (default 1)\n"
    "  --jobs N       matches played at once (default: one for every core)\n"
    "  --wind 1|2|3   wind off, on, or random every turn (default 1)\n"
    "  --matches N    play only the first N matches\n"
    "  --verbose      each match's outcome on stderr as it ends\n"
    "  --dir DATADIR  read data.dat, pix.dat and intro.dat from DATADIR (default: where\n"
    "                 the game looks for them)\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n",
    {"--games", "--seed", "--jobs", "--wind", "--matches", "--dir"}, {"--verbose"}};

// Plays fixtures first, first + step, first + 2 * step and so on, returning the results in that
// order. With first 1 and step 4 it plays fixtures 1, 5, 9; main's placing of worker results
// depends on this same stride.
std::vector<Result> play(const std::vector<Fixture>& fixtures, const std::string& dir,
                         size_t first, size_t step) {
  rf::HeadlessBackend hb;
  rf::league_start(hb, dir);
  rf::set_drawing(false);  // nobody sees a league's matches
  std::vector<Result> out;
  for (size_t k = first; k < fixtures.size(); k += step) {
    const Fixture& f = fixtures[k];
    hb.reset();
    hb.set_time_limit(24ull * 3600 * 1000);  // a match that never ends stops after a day
    const rf::MatchRecord m = rf::play_match(hb, {f.a, f.b}, f.rules, f.seed);
    if (verbose)
      std::fprintf(stderr, "seed %u: %s v %s, terrain %u, walls %u: %u games, %u turns, %.0f s\n",
                   f.seed, LEVEL[f.a], LEVEL[f.b], f.rules.terrain, f.rules.walls, m.games,
                   m.turns, m.play_ms / 1000.0);
    out.push_back({f.a, f.b, m.games, m.turns, m.stalemates, m.tanks[0], m.tanks[1], m.play_ms});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int games = 5, jobs = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), wind = 1;
  uint32_t seed = 1;
  std::string dir;
  bool dir_given = false;
  size_t limit = 0;
  // A result of zero or more is an exit code to leave with at once; a negative one means carry on.
  if (const int code = rf::check_command_line(argc, argv, OPTIONS); code >= 0) return code;
  // Every option is known and every valued one has its value.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--games") games = std::atoi(argv[++i]);
    else if (a == "--seed") seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--jobs") jobs = std::atoi(argv[++i]);
    else if (a == "--wind") wind = std::atoi(argv[++i]);
    else if (a == "--dir") dir = argv[++i], dir_given = true;
    else if (a == "--verbose") verbose = true;
    else if (a == "--matches") limit = std::strtoul(argv[++i], nullptr, 10);
  }
  // The upper limit on games matters because the count is narrowed to uint8_t in the rules below.
  // The jobs test also catches a failed sysconf, which returns -1.
  if (games < 1 || games > 255 || jobs < 1 || wind < 1 || wind > 3) {
    std::fputs(OPTIONS.usage, stderr);
    return 2;
  }
  if (!dir_given) dir = rf::find_data_dir();

  std::vector<Fixture> fixtures;
  uint32_t s = seed;
  // Gives 20 ordered pairs x 4 terrains x 3 wall rules = 240 fixtures. Seeds rise by one in this
  // loop order, so with seed 1 level 1 v 2 takes seeds 1..12 and 1 v 3 starts at 13. Reordering
  // the loops would change which seed each match gets.
  for (uint8_t a = 1; a <= 5; ++a)
    for (uint8_t b = 1; b <= 5; ++b) {
      if (a == b) continue;
      for (uint8_t terrain = 1; terrain <= 4; ++terrain)
        for (uint8_t walls = 1; walls <= 3; ++walls) {
          rf::LeagueRules r;
          r.terrain = terrain;
          r.walls = walls;
          r.wind = static_cast<uint8_t>(wind);
          r.games = static_cast<uint8_t>(games);
          fixtures.push_back({a, b, r, s++});
        }
    }

  // Cutting the tail leaves the remaining fixtures with the seeds they have in a full run.
  if (limit > 0 && limit < fixtures.size()) fixtures.resize(limit);

  // Every match runs in its own process's globals: the fixtures are dealt round to the
  // workers, whose results come back through a pipe, and are summed in the fixtures' order
  // so the table does not depend on the number of workers.
  std::vector<Result> results(fixtures.size());
  if (jobs == 1) {
    results = play(fixtures, dir, 0, 1);
  } else {
    std::vector<std::pair<pid_t, int>> workers;
    for (int j = 0; j < jobs; ++j) {
      int fd[2];
      if (pipe(fd) != 0) return 1;
      const pid_t pid = fork();
      if (pid == 0) {
        close(fd[0]);
        const auto r = play(fixtures, dir, static_cast<size_t>(j), static_cast<size_t>(jobs));
        const char* p = reinterpret_cast<const char*>(r.data());
        size_t left = r.size() * sizeof(Result);
        // A pipe may accept only part of the buffer, so the loop moves on by what was taken.
        while (left > 0) {
          const ssize_t n = write(fd[1], p, left);
          if (n <= 0) _exit(1);
          p += n;
          left -= static_cast<size_t>(n);
        }
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed once per worker.
        _exit(0);
      }
      // The parent must drop its write end before the next fork; while any copy stays open, the
      // read loop below never sees end of file.
      close(fd[1]);
      workers.push_back({pid, fd[0]});
    }
    bool ok = true;
    // Each pipe is drained to its end before its worker is waited for. The other way round, a
    // worker blocked on a full pipe would never exit. Later workers may pause in write until their
    // turn comes.
    for (int j = 0; j < jobs; ++j) {
      std::vector<Result> part;
      Result r;
      size_t got = 0;
      char* p = reinterpret_cast<char*>(&r);
      for (;;) {
        const ssize_t n = read(workers[j].second, p + got, sizeof r - got);
        if (n <= 0) break;
        // A read can stop inside a record, so got carries the partial count over: if 60 bytes of a
        // 100-byte record arrive, the next read asks for the other 40.
        got += static_cast<size_t>(n);
        if (got == sizeof r) part.push_back(r), got = 0;
      }
      close(workers[j].second);
      int status = 0;
      waitpid(workers[j].first, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
      // Undoes the dealing: with 4 jobs, worker 1's results 0, 1, 2 go to slots 1, 5, 9.
      for (size_t k = 0; k < part.size(); ++k) results[j + k * jobs] = part[k];
    }
    if (!ok) {
      std::fprintf(stderr, "ridgefire-tournament: a worker failed\n");
      return 1;
    }
  }

  std::array<Line, 6> line{};
  std::array<std::array<uint32_t, 6>, 6> beat{};   // games level a won against level b
  std::array<std::array<uint32_t, 6>, 6> met{};    // games between them
  uint32_t total_games = 0, draws = 0, stalemates = 0;
  uint64_t play_ms = 0;
  for (const Result& r : results) {
    const uint8_t lv[2] = {r.a, r.b};
    const rf::TankRecord* t[2] = {&r.ta, &r.tb};
    // Each match is entered twice, once from each tank's side, so a level's line joins its games
    // as tank 1 and as tank 2.
    for (int k = 0; k < 2; ++k) {
      Line& L = line[lv[k]];
      L.games += r.games;
      L.wins += t[k]->wins;
      L.turns += t[k]->turns;
      L.shots += t[k]->shots;
      L.hits += t[k]->hits;
      L.kills += t[k]->kills;
      L.self_kills += t[k]->self_kills;
      L.game_turns += r.turns;
      beat[lv[k]][lv[1 - k]] += t[k]->wins;
      met[lv[k]][lv[1 - k]] += r.games;
    }
    total_games += r.games;
    // Games credited to neither tank: 5 games with 2 wins each leave 1.
    draws += r.games - r.ta.wins - r.tb.wins;
    stalemates += r.stalemates;
    play_ms += r.play_ms;
  }

  std::printf("%zu matches, %u games (%u with no survivor, %u of them ended with Escape after\n"
              "ten rounds without a shot), seeds %u..%u, wind rule %d\n\n",
              results.size(), total_games, draws, stalemates, seed,
              seed + static_cast<uint32_t>(fixtures.size()) - 1, wind);
  std::printf("%-9s %6s %6s %6s %7s %7s %10s %11s %11s\n", "level", "games", "wins", "win %",
              "shots", "hits", "hits/shot", "self-kills", "turns/game");
  for (int lv = 1; lv <= 5; ++lv) {
    const Line& L = line[lv];
    // The zero tests matter with a short --matches: the first 12 fixtures are all level 1 v 2, so
    // levels 3 to 5 have no games to divide by.
    std::printf("%-9s %6u %6u %5.1f%% %7u %7u %10.3f %11u %11.1f\n", LEVEL[lv], L.games,
                L.wins, L.games ? 100.0 * L.wins / L.games : 0.0, L.shots, L.hits,
                L.shots ? static_cast<double>(L.hits) / L.shots : 0.0, L.self_kills,
                L.games ? static_cast<double>(L.game_turns) / L.games : 0.0);
  }
  std::printf("\ngames won by the row against the column (of %u each)\n", met[1][2]);
  std::printf("%-9s", "");
  for (int b = 1; b <= 5; ++b) std::printf(" %9s", LEVEL[b]);
  std::printf("\n");
  for (int a = 1; a <= 5; ++a) {
    std::printf("%-9s", LEVEL[a]);
    for (int b = 1; b <= 5; ++b)
      if (a == b) std::printf(" %9s", "-");
      else std::printf(" %9u", beat[a][b]);
    std::printf("\n");
  }
  // Virtual milliseconds, summed over the matches, at 3.6 million to the hour.
  std::printf("\n%.1f hours of play in virtual time\n", play_ms / 3.6e6);
  return 0;
}
