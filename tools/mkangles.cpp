// mkangles.cpp -- writes src/game/angles.cpp: the sines and cosines of the game's fixed angles,
// each asked of the C library once, printed exactly with "%a".
// Usage: mkangles > src/game/angles.cpp
//
// The committed tables are what x86-64 glibc 2.36 gives on a processor with FMA; a library
// that differs in a last bit makes other tables, which is why the game keeps them as
// constants and not as calls.
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <string>

namespace {

// The game asked the sine and the cosine of each angle together, which the compiler makes one
// call of the C library's sincos: its answers are the tables. The angle goes through memory so
// that the compiler cannot work them out itself while it builds this tool.
void row(double angle, int n) {
  volatile double v = angle;
  double s = 0, c = 0;
  sincos(v, &s, &c);
  std::printf("    {%a, %a},  // %d\n", s, c, n);
}

// One table of the angles angle(v) for v = lo..hi, under a comment that names the expression.
void table(const char* comment, const char* decl, int lo, int hi,
           const std::function<double(int)>& angle) {
  if (comment) std::printf("// %s\n", comment);
  std::printf("const Bounded<SineCosine, %d, %d> %s = {{\n", lo, hi, decl);
  for (int v = lo; v <= hi; ++v) row(angle(v), v);
  std::printf("}};\n");
}

// The expression is written once: the comment is its text, the table its value.
#define ANGLES(decl, var, lo, hi, expr)                                                    \
  table(#expr ", " #var " = " #lo ".." #hi, decl, lo, hi, [](int var) { return (expr); })

}  // namespace

int main() {
  std::printf(
      "// angles.cpp -- the sines and cosines of the angles the game aims at, as constants.\n"
      "//\n"
      "// A C library promises no last bit of a sine: it changes between versions, between processors\n"
      "// and in the browser, and one flipped bit before a rounding turns a shot. Each table holds the\n"
      "// values std::sin and std::cos gave (x86-64, glibc 2.36) for the expression named with it,\n"
      "// printed with \"%%a\", so the game decides as it always has, now on every machine alike.\n"
      "// tools/mkangles.cpp makes this file: glibc's sincos, which the two calls were compiled to,\n"
      "// on a processor with FMA (without it, three sines differ in the last bit).\n"
      "#include \"angles.h\"\n"
      "\n"
      "namespace rf {\n"
      "\n");
  ANGLES("TURN_ANGLE", d, 0, 360, (180 - d) * (std::numbers::pi / 180.0));
  std::printf("\n");
  ANGLES("LIFT_ANGLE", e, 0, 90, e * (std::numbers::pi / 180.0));
  std::printf("\n");
  ANGLES("ROSE_ANGLE", a, 0, 360, a * std::numbers::pi / 180.0);
  std::printf("\n");

  std::printf("// (2 * j * std::numbers::pi) / n, j = 1..n, for n = 3, 5 and 8\n");
  std::printf("namespace {\n");
  for (int n : {3, 5, 8})
    table(nullptr, ("RING_OF_" + std::to_string(n)).c_str(), 1, n,
          [n](int j) { return (2 * j * std::numbers::pi) / n; });
  std::printf(
      "}  // namespace\n"
      "\n"
      "const SineCosine& warhead_angle(uint8_t n, uint8_t j) {\n"
      "  switch (n) {\n"
      "    case 3: return RING_OF_3[j];\n"
      "    case 5: return RING_OF_5[j];\n"
      "    case 8: return RING_OF_8[j];\n"
      "    default: index_fault(n, 3, 8);\n"
      "  }\n"
      "}\n"
      "\n");

  // The computer players' elevations, from the value of pi that their program wrote out.
  constexpr double PI = 3.14159265358979323846;
  table("PI / 4 + k * PI / 32 with PI = 3.14159265358979323846, k = 0..3", "ELEVATION", 0, 3,
        [](int k) { return PI / 4 + k * PI / 32; });
  std::printf(
      "\n"
      "}  // namespace rf\n");
  return 0;
}
