// replay.cpp -- a fuzz target without libFuzzer, for the sanitizer build's test run: every
// input of the seed corpus (and every finding kept as a regression), then SECONDS of seeded
// random mutations of them. A fault is the sanitizer's report or the target's abort.
// replay SECONDS SEED DIR...
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

int run(const Input& in) { return LLVMFuzzerTestOneInput(in.data(), in.size()); }

// One random change of the kinds that find faults in readers: bytes flipped, set to an edge
// value, inserted, removed, a block copied from another input, the input cut short.
void mutate(Input& in, const std::vector<Input>& corpus, std::mt19937& rng) {
  auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  static const uint8_t edges[] = {0, 1, 0x7F, 0x80, 0xFF, '\n', '\r', ' ', '$', '-', '#', '9'};
  switch (pick(6)) {
    case 0:
      if (!in.empty()) in[pick(in.size())] ^= static_cast<uint8_t>(1u << pick(8));
      break;
    case 1:
      if (!in.empty()) in[pick(in.size())] = edges[pick(sizeof edges)];
      break;
    case 2: in.insert(in.begin() + static_cast<long>(pick(in.size() + 1)), edges[pick(sizeof edges)]); break;
    case 3:
      if (!in.empty()) in.erase(in.begin() + static_cast<long>(pick(in.size())));
      break;
    case 4: {
      const Input& other = corpus[pick(corpus.size())];
      if (other.empty()) break;
      const size_t from = pick(other.size()), n = 1 + pick(std::min<size_t>(64, other.size() - from));
      in.insert(in.begin() + static_cast<long>(pick(in.size() + 1)), other.begin() + static_cast<long>(from),
                other.begin() + static_cast<long>(from + n));
      break;
    }
    default: in.resize(pick(in.size() + 1)); break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SECONDS SEED DIR...\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  std::mt19937 rng(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  std::vector<Input> corpus;
  for (int i = 3; i < argc; ++i) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(argv[i], ec)) {
      if (!e.is_regular_file()) continue;
      std::ifstream f(e.path(), std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
  }
  if (corpus.empty()) {
    std::fprintf(stderr, "replay: no inputs in the given folders\n");
    return 2;
  }
  for (const Input& in : corpus) run(in);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long runs = static_cast<long>(corpus.size());
  while (std::chrono::steady_clock::now() < end) {
    Input in = corpus[std::uniform_int_distribution<size_t>(0, corpus.size() - 1)(rng)];
    for (int k = 1 + static_cast<int>(rng() % 8); k > 0; --k) mutate(in, corpus, rng);
    run(in);
    ++runs;
  }
  std::printf("replay: %zu inputs and %ld runs, clean\n", corpus.size(), runs);
  return 0;
}
