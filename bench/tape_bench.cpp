// tape_bench.cpp -- the tape's size for an hour of play (computers, humans, a game left waiting)
// and the speed of a resume: a whole match of ten computers over five games played from its tape;
// and a watcher's jump to the last turn of an hour of play.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "dos.h"
#include "headless.h"
#include "match.h"
#include "reset.h"
#include "script.h"
#include "tape.h"

namespace {

namespace fs = std::filesystem;

const fs::path TAPES = fs::temp_directory_path() / ("rf_tape_bench_" + std::to_string(::getpid()));

std::string golden(const char* name) {
  std::ifstream in(fs::path(RF_SOURCE_DIR) / "tests" / "e2e" / "golden" / (std::string(name) + ".script"));
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The game's closing lines would fill the benchmark's table: they go nowhere meanwhile.
class Quiet {
public:
  Quiet() : saved_(::dup(1)) {
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
  }
  ~Quiet() {
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
  }

private:
  int saved_;
};

// One run of the whole program on hb as the script runner starts it; 0 limits: none.
void new_run(rf::HeadlessBackend& hb, uint64_t time_limit_ms, uint64_t idle_end_ms) {
  hb.reset();
  hb.set_time_limit(time_limit_ms);
  hb.set_idle_end(idle_end_ms);
  rf::set_backend(&hb);
  rf::reset_all();
  rf::set_data_dir(RF_BINARY_DIR);
}

// A golden run recorded: the tape's path and the virtual time the run took.
fs::path record_golden(rf::HeadlessBackend& hb, const char* name, uint32_t seed, uint64_t& ms) {
  fs::create_directories(TAPES);
  const fs::path tape = TAPES / (std::string(name) + ".rftape");
  new_run(hb, 24ull * 3600 * 1000, 60000);
  hb.set_seed(seed);
  rf::queue_script(hb, rf::parse_script(golden(name)).commands, nullptr);
  rf::tape::record(tape.string());
  {
    Quiet quiet;
    rf::game_main();
  }
  rf::tape::stop();
  ms = hb.now();
  return tape;
}

// The tape's size, and for a game that plays by itself its size for an hour of play.
void size_counters(benchmark::State& state, const fs::path& tape, uint64_t ms = 0) {
  const double kb = static_cast<double>(fs::file_size(tape)) / 1024;
  state.counters["tape_KB"] = kb;
  if (ms) state.counters["KB_per_hour"] = kb / (static_cast<double>(ms) / 3600000);
}

// Recording a match of ten computers over five games, start-up to the closing lines.
void BM_TapeRecordComputerMatch(benchmark::State& state) {
  rf::HeadlessBackend hb;
  fs::path tape;
  uint64_t ms = 0;
  for (auto _ : state) tape = record_golden(hb, "ten_computers", 2, ms);
  size_counters(state, tape, ms);
  rf::set_backend(nullptr);
}
BENCHMARK(BM_TapeRecordComputerMatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same match resumed: played from its tape without the backend, to the match's end.
void BM_TapeResumeComputerMatch(benchmark::State& state) {
  rf::HeadlessBackend hb;
  uint64_t ms = 0;
  const fs::path tape = record_golden(hb, "ten_computers", 2, ms);
  double real_s = 0;
  for (auto _ : state) {
    new_run(hb, 0, 0);
    const auto t0 = std::chrono::steady_clock::now();
    rf::tape::replay(tape.string(), rf::tape::Mode::resume);
    {
      Quiet quiet;
      rf::game_main();
    }
    real_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (rf::tape::mode() != rf::tape::Mode::resume) state.SkipWithError("the tape ended before the match");
    rf::tape::stop();
  }
  state.counters["resume_s"] = real_s / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = static_cast<double>(ms) / 1000 / state.counters["resume_s"];
  rf::set_backend(nullptr);
}
BENCHMARK(BM_TapeResumeComputerMatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Two humans: the shop by keys and mouse, turns, the rules menu, a walk, Escape.
void BM_TapeTwoHumans(benchmark::State& state) {
  rf::HeadlessBackend hb;
  fs::path tape;
  uint64_t ms = 0;
  for (auto _ : state) tape = record_golden(hb, "two_humans", 5, ms);
  size_counters(state, tape);  // scripted input is far quicker than a human's: no rate
  rf::set_backend(nullptr);
}
BENCHMARK(BM_TapeTwoHumans)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// An hour of the settings screen waiting for a key.
void BM_TapeIdleHour(benchmark::State& state) {
  rf::HeadlessBackend hb;
  const fs::path tape = TAPES / "idle.rftape";
  for (auto _ : state) {
    fs::create_directories(TAPES);
    new_run(hb, 3600ull * 1000, 0);
    rf::tape::record(tape.string());
    {
      Quiet quiet;
      rf::game_main();
    }
    rf::tape::stop();
  }
  state.counters["idle_KB_per_hour"] = static_cast<double>(fs::file_size(tape)) / 1024;
  rf::set_backend(nullptr);
  fs::remove_all(TAPES);
}
BENCHMARK(BM_TapeIdleHour)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();


struct Reached {};

// A watcher's jump to the last turn of ten computers over 30 games, some 55 minutes of play
// (bench/ten_computers_hour.script): the program from its start again, the tape played silent
// up to the turn's mark (a jump back costs this, whatever the turn it leaves).
void BM_TapeSeekLastTurnOfAnHour(benchmark::State& state) {
  rf::HeadlessBackend hb;
  fs::create_directories(TAPES);
  const fs::path tape = TAPES / "hour.rftape";
  new_run(hb, 24ull * 3600 * 1000, 60000);
  hb.set_seed(2);
  std::ifstream in(fs::path(RF_SOURCE_DIR) / "bench" / "ten_computers_hour.script");
  std::stringstream hour;
  hour << in.rdbuf();
  rf::queue_script(hb, rf::parse_script(hour.str()).commands, nullptr);
  rf::tape::record(tape.string());
  {
    Quiet quiet;
    rf::game_main();
  }
  rf::tape::stop();
  const uint64_t played_ms = hb.now();
  rf::tape::Turn last;
  for (auto _ : state) {
    new_run(hb, 0, 0);
    rf::tape::replay(tape.string(), rf::tape::Mode::watch);
    last = rf::tape::turns().back();
    rf::tape::seek(last);
    rf::tape::on_reached([] { throw Reached{}; });
    try {
      Quiet quiet;
      rf::game_main();
      state.SkipWithError("the tape ended before its last turn");
    } catch (const Reached&) {
    }
    rf::tape::stop();
  }
  state.counters["played_min"] = static_cast<double>(played_ms) / 60000;
  state.counters["last_game"] = last.game;
  state.counters["tape_KB"] = static_cast<double>(fs::file_size(tape)) / 1024;
  rf::set_backend(nullptr);
}
BENCHMARK(BM_TapeSeekLastTurnOfAnHour)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
