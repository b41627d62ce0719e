// speaker_test.cpp -- the speaker synthesiser rendered offline from a tone schedule.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <vector>
#include "sdl_speaker.h"

namespace rf {
namespace {

constexpr uint64_t MS = 1'000'000;
constexpr int RATE = SpeakerSynth::RATE;
constexpr int A = SpeakerSynth::AMPLITUDE;

// Renders `ms` milliseconds in callback-sized pieces. The clock passed to each callback is
// the one under which sample 0 plays event time 0, plus an optional jitter; start_ms
// continues an earlier rendering.
std::vector<int16_t> render(SpeakerSynth& s, int ms, int jitter_us = 0, int start_ms = 0) {
  std::vector<int16_t> out(static_cast<size_t>(RATE) * ms / 1000);
  const int chunk = 256;
  for (size_t i = 0; i < out.size(); i += chunk) {
    int n = static_cast<int>(std::min<size_t>(chunk, out.size() - i));
    int64_t jitter = jitter_us ? (static_cast<int64_t>((i / chunk * 7919) % 2001) - 1000) * jitter_us : 0;
    uint64_t now = SpeakerSynth::LATENCY_NS + start_ms * MS + i * 1'000'000'000ull / RATE + static_cast<uint64_t>(jitter + (i ? 0 : -jitter));
    s.render(out.data() + i, n, now);
  }
  return out;
}

// Samples from the first to the last one above half the amplitude.
void sounding_span(const std::vector<int16_t>& x, int& first, int& last) {
  first = last = -1;
  for (int i = 0; i < static_cast<int>(x.size()); ++i)
    if (std::abs(x[i]) > A / 2) {
      if (first < 0) first = i;
      last = i;
    }
}

// Sign changes, zeros passed over.
int sign_changes(const std::vector<int16_t>& x, int from, int to) {
  int n = 0, sign = 0;
  for (int i = from; i < to; ++i) {
    int s = (x[i] > 0) - (x[i] < 0);
    if (s != 0 && sign != 0 && s != sign) ++n;
    if (s != 0) sign = s;
  }
  return n;
}

TEST(Speaker, ATone440HzHasThatFrequencyAtMinus12dB) {
  SpeakerSynth s;
  s.post(0, 440);
  auto x = render(s, 1000);
  // 440 cycles: 880 sign changes in one second.
  EXPECT_NEAR(sign_changes(x, 0, RATE), 880, 2);
  double sum = 0;
  for (int16_t v : x) sum += double(v) * v;
  double dbfs = 20 * std::log10(std::sqrt(sum / x.size()) / 32768.0);
  EXPECT_NEAR(dbfs, -12.0, 0.5);
}

TEST(Speaker, A20msToneLasts20msToTheMillisecond) {
  for (int jitter_us : {0, 3000}) {  // callbacks on time, and ragged by up to 3 ms
    SCOPED_TRACE(jitter_us);
    SpeakerSynth s;
    for (int k = 0; k < 10; ++k) {
      s.post((100 + 50 * k) * MS, 1000);
      s.post((120 + 50 * k) * MS, 0);
    }
    auto x = render(s, 650, jitter_us);
    for (int k = 0; k < 10; ++k) {
      SCOPED_TRACE(k);
      auto from = x.begin() + (75 + 50 * k) * RATE / 1000;
      std::vector<int16_t> part(from, from + 50 * RATE / 1000);
      int first, last;
      sounding_span(part, first, last);
      if (jitter_us == 0) {
        EXPECT_NEAR(first, 25 * RATE / 1000, 2);  // starts on its sample
      }
      EXPECT_NEAR(last - first, 20 * RATE / 1000, RATE / 1000);
    }
  }
}

TEST(Speaker, ChangingTheToneKeepsThePhaseAndTheEdgesSoft) {
  SpeakerSynth s;
  s.post(0, 440);
  s.post(50 * MS + 300'000, 660);  // in the middle of a half cycle
  auto x = render(s, 100);
  int max_step = 0;
  for (size_t i = 1; i < x.size(); ++i) max_step = std::max(max_step, std::abs(x[i] - x[i - 1]));
  EXPECT_LE(max_step, 2 * A / SpeakerSynth::EDGE_SAMPLES + 1);
  // The half cycle that spans the change ends where the phase, carried on at the new
  // rate, says: neither cut short nor restarted.
  const int change = 50 * RATE / 1000 + 15;
  int before = change, after = change;
  while ((x[before - 1] < 0) == (x[change] < 0)) --before;
  while ((x[after] < 0) == (x[change] < 0)) ++after;
  double half440 = RATE / 880.0, half660 = RATE / 1320.0;
  double expected = change + (half440 - (change - before)) * half660 / half440;
  EXPECT_NEAR(after, expected, 2.0);
  EXPECT_NEAR(sign_changes(x, change + 200, static_cast<int>(x.size())), (x.size() - change - 200) * 1320.0 / RATE, 2);
}

TEST(Speaker, EighteenHertzLeavesThePreviousTone) {
  SpeakerSynth s;
  s.post(0, 440);
  s.post(20 * MS, 18);
  s.post(40 * MS, 1);
  auto x = render(s, 100);
  EXPECT_NEAR(sign_changes(x, RATE / 20, RATE / 10), 44, 2);  // 50..100 ms still 440 Hz
}

TEST(Speaker, AFloodOfRequestsStillEndsInTheLastOne) {
  SpeakerSynth s;
  for (int i = 0; i < 3000; ++i) s.post(uint64_t(i) * 1000, static_cast<uint16_t>(200 + i % 500));
  s.post(3000 * 1000, 0);  // silence, asked for while the queue is full
  render(s, 50);
  s.flush();  // the next service
  auto x = render(s, 100, 0, 50);
  int first, last;
  sounding_span(std::vector<int16_t>(x.begin() + RATE / 20, x.end()), first, last);
  EXPECT_EQ(first, -1);  // no tone left stuck
}

}  // namespace
}  // namespace rf
