// angles_test.cpp -- the constant sines and cosines and our own arctangent against the C
// library's: for every angle, speed and distance the game can meet, the same rounded or
// truncated result, so the game decides as it did with the library. Where a value differs from
// the library's in the last bit, the test counts it and shows that no result changes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <set>

#include "angles.h"
#include "arctan.h"
#include "globals.h"
#include "maths.h"

namespace {

constexpr double PI = std::numbers::pi;

// How many doubles apart two values of the same sign are.
int64_t ulps(double a, double b) {
  return std::llabs(std::bit_cast<int64_t>(a) - std::bit_cast<int64_t>(b));
}

// A table entry against the library's sine and cosine of the same expression: at most one
// unit in the last place apart; the entries that are not the same bits are counted.
void expect_near_library(const rf::SineCosine& entry, double angle, int& differ) {
  EXPECT_LE(ulps(entry.sin, std::sin(angle)), 1) << angle;
  EXPECT_LE(ulps(entry.cos, std::cos(angle)), 1) << angle;
  if (entry.sin != std::sin(angle) || entry.cos != std::cos(angle)) ++differ;
}

// The same rounded value from two doubles: compared only where they are not the same bits.
bool same_round(double a, double b) {
  return a == b || rf::round_half_away(a) == rf::round_half_away(b);
}

void report(const char* what, int differ, int of) {
  std::printf("%s: %d of %d differ from the C library's in the last bit\n",
              what, differ, of);
}

// Every launch: turn 0..360, lift 0..90, power 0..1000 (ten times the most men).
TEST(Angles, LaunchSpeedsAreTheLibrarysForEveryAim) {
  const double rad = PI / 180.0;
  int differ = 0, bad = 0;
  for (int d = 0; d <= 360; ++d) expect_near_library(rf::TURN_ANGLE[d], (180 - d) * rad, differ);
  for (int e = 0; e <= 90; ++e) expect_near_library(rf::LIFT_ANGLE[e], e * rad, differ);
  for (int d = 0; d <= 360; ++d) {
    const rf::SineCosine& t = rf::TURN_ANGLE[d];
    const double lib_t_sin = std::sin((180 - d) * rad), lib_t_cos = std::cos((180 - d) * rad);
    for (int e = 0; e <= 90; ++e) {
      const rf::SineCosine& l = rf::LIFT_ANGLE[e];
      const double lib_l_sin = std::sin(e * rad), lib_l_cos = std::cos(e * rad);
      for (int power = 0; power <= 1000; ++power) {
        const double s = power / 12.5;
        const bool same = same_round((s * l.cos) * t.sin, (s * lib_l_cos) * lib_t_sin) &&
                          same_round((s * l.cos) * t.cos, (s * lib_l_cos) * lib_t_cos) &&
                          same_round(s * l.sin, s * lib_l_sin);
        if (!same && ++bad <= 5) ADD_FAILURE() << "turn " << d << " lift " << e << " power " << power;
      }
    }
  }
  EXPECT_EQ(bad, 0);
  report("turn and lift", differ, 361 + 91);
}

// Every warhead of the rings of 3, 5 and 8, whatever the speed of its parent.
TEST(Angles, WarheadSpeedsAreTheLibrarysForEveryParent) {
  int differ = 0, bad = 0;
  for (uint8_t n : {3, 5, 8}) {
    for (uint8_t j = 1; j <= n; ++j) {
      const double a = (2 * j * PI) / n;
      const rf::SineCosine& w = rf::warhead_angle(n, j);
      expect_near_library(w, a, differ);
      for (int v = INT16_MIN; v <= INT16_MAX; ++v) {
        if (!same_round(10 * w.cos + v, 10 * std::cos(a) + v) ||
            !same_round(10 * w.sin + v, 10 * std::sin(a) + v))
          ++bad;
      }
    }
  }
  EXPECT_EQ(bad, 0);
  report("warheads", differ, 16);
}

TEST(Angles, CompassRoseIsTheLibrarys) {
  int differ = 0;
  for (int a = 0; a <= 360; ++a) {
    const double r = a * PI / 180.0;
    const rf::SineCosine& e = rf::ROSE_ANGLE[a];
    expect_near_library(e, r, differ);
    EXPECT_TRUE(same_round(20.0 * e.cos, 20.0 * std::cos(r))) << a;
    EXPECT_TRUE(same_round(20.0 * e.sin, 20.0 * std::sin(r))) << a;
  }
  report("compass rose", differ, 361);
}

// What the computer players and the auto-pilot take from the range formula at an elevation:
// whether a shot reaches the victim, and the power, with the two rules for a vanishing TEMPER.
struct Ballistic {
  bool reaches;
  int32_t power;
  bool operator==(const Ballistic&) const = default;
};
Ballistic ballistic(int16_t DX, int16_t DY, double sin, double cos, bool auto_pilot) {
  double TEMPER = 2 * cos * cos * (DX * (sin / cos) - DY);
  if (auto_pilot ? TEMPER == 0 : rf::trunc_toward_zero(10000 * TEMPER) == 0) TEMPER = 1;
  if (TEMPER < 0) return {false, 0};
  const double DX2 = static_cast<double>(static_cast<int32_t>(DX) * DX);
  return {true, rf::trunc_toward_zero(39.25 * std::sqrt(DX2 / TEMPER))};
}

// The ranges between two tanks: DX the rounded distance of two cells in world units, DY 8 per
// level of heights 0..6. Every value up to the longest distance is taken, and every rise.
constexpr int16_t RISE = 8 * MAXHEIGHT;
int16_t longest_distance() { return DIST(8, 8, 8 * FIELDX, 8 * FIELDY); }

TEST(Angles, ElevationsGiveTheLibrarysPowerAtEveryRange) {
  int differ = 0;
  for (int k = 0; k <= 3; ++k) {
    const double theta = PI / 4 + k * PI / 32;
    const rf::SineCosine& e = rf::ELEVATION[k];
    expect_near_library(e, theta, differ);
    for (int16_t DX = 0; DX <= longest_distance(); ++DX) {
      for (int16_t DY = -RISE; DY <= RISE; ++DY) {
        for (bool auto_pilot : {false, true}) {
          if (auto_pilot && k != 0) continue;  // the auto-pilot aims at 45 degrees only
          EXPECT_EQ(ballistic(DX, DY, e.sin, e.cos, auto_pilot),
                    ballistic(DX, DY, std::sin(theta), std::cos(theta), auto_pilot))
              << "k " << k << " DX " << DX << " DY " << DY;
        }
      }
    }
  }
  report("elevations", differ, 4);
}

// The straight shots' lift: truncated for a computer player, rounded for the auto-pilot.
TEST(Angles, StraightShotLiftsAreTheLibrarysAtEveryRange) {
  int differ = 0, of = 0;
  for (int16_t DX = 1; DX <= longest_distance(); ++DX) {
    for (int16_t DY = -RISE; DY <= RISE; ++DY) {
      const double q = static_cast<double>(DY) / DX;
      const double ours = rf::arctan(q), lib = std::atan(q);
      ++of;
      if (ours == lib) continue;
      ++differ;
      EXPECT_LE(ulps(ours, lib), 1);
      EXPECT_EQ(rf::trunc_toward_zero(ours * 180 / PI), rf::trunc_toward_zero(lib * 180 / PI))
          << "DX " << DX << " DY " << DY;
      EXPECT_EQ(rf::round_half_away(ours * 180 / PI), rf::round_half_away(lib * 180 / PI))
          << "DX " << DX << " DY " << DY;
    }
  }
  report("straight-shot slopes", differ, of);
}

// The bearing between any two cells that share neither row nor column goes through ARCSIN.
TEST(Angles, BearingsAreTheLibrarysBetweenEveryTwoCells) {
  std::set<double> sines;
  for (int x = 1; x <= FIELDX; ++x)
    for (int y = 1; y <= FIELDY; ++y)
      for (int tx = 1; tx <= FIELDX; ++tx)
        for (int ty = 1; ty <= FIELDY; ++ty)
          if (tx != x && ty != y) sines.insert(8.0 * (x - tx) / DIST(8 * x, 8 * y, 8 * tx, 8 * ty));
  int differ = 0;
  for (double s : sines) {
    const double ours = ARCSIN(s), lib = std::atan(s / std::sqrt(1.0 - s * s + 0.0001));
    if (ours == lib) continue;
    ++differ;
    EXPECT_LE(ulps(ours, lib), 1);
    EXPECT_EQ(rf::round_half_away((ours + PI) * 180 / PI), rf::round_half_away((lib + PI) * 180 / PI))
        << s;
    EXPECT_EQ(rf::round_half_away(-ours * 180 / PI), rf::round_half_away(-lib * 180 / PI)) << s;
  }
  report("bearing sines", differ, static_cast<int>(sines.size()));
}

}  // namespace
