// planted.cpp -- calls the seam must refuse, each in a form that a grep of the sources misses:
// the check of the layers' imports has to name every one of them.
#include <sys/random.h>
#include <chrono>
#include <random>
#include <unordered_map>

namespace planted {

unsigned device() {
  std::random_device d;
  return d();
}

unsigned kernel() {
  unsigned v = 0;
  return getrandom(&v, sizeof v, 0) == sizeof v ? v : 0;
}

double builtin(double x) {
  return __builtin_sin
      (x);
}

long clock() { return std::chrono::system_clock::now().time_since_epoch().count(); }

// the order of a hash table's walk is its library's
int walk(int k) {
  std::unordered_map<int, int> m{{k, 1}, {k + 1, 2}};
  int s = 0;
  for (const auto& [key, value] : m) s = s * 3 + value;
  return s;
}

}  // namespace planted
