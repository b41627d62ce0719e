// sdl_speaker.cpp -- the speaker synthesiser and its lock-free event queue.
#include "sdl_speaker.h"
#include <algorithm>
#include <cmath>

namespace rf {

bool ToneQueue::push(const ToneEvent& e) {
  uint32_t tail = tail_.load(std::memory_order_relaxed);
  if (tail - head_.load(std::memory_order_acquire) == CAPACITY) return false;
  slots_[tail & (CAPACITY - 1)] = e;
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

bool ToneQueue::peek(ToneEvent& e) const {
  uint32_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return false;
  e = slots_[head & (CAPACITY - 1)];
  return true;
}

void ToneQueue::pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

void SpeakerSynth::flush() {
  if (has_overflow_ && queue_.push(overflow_)) has_overflow_ = false;
}

void SpeakerSynth::post(uint64_t time_ns, uint16_t hz) {
  if (hz > 0 && hz <= 18) return;  // below the timer's reach: the tone goes on
  flush();
  if (has_overflow_) {
    overflow_ = ToneEvent{time_ns, hz};  // only the newest state matters
    return;
  }
  if (!queue_.push(ToneEvent{time_ns, hz})) {
    has_overflow_ = true;
    overflow_ = ToneEvent{time_ns, hz};
  }
}

void SpeakerSynth::render(int16_t* out, int n, uint64_t now_ns) noexcept {
  constexpr double NS_PER_SAMPLE = 1e9 / RATE;
  // The buffer's first sample plays what the game did LATENCY_NS ago. The mapping follows
  // the callback's clock slowly, by at most 2 % of the buffer's time per callback, so that
  // ragged callbacks neither stretch nor squeeze a tone audibly; it jumps at once after a
  // stall.
  int64_t target = static_cast<int64_t>(now_ns) - static_cast<int64_t>(LATENCY_NS) -
                   static_cast<int64_t>(static_cast<double>(sample_) * NS_PER_SAMPLE);
  int64_t err = target - anchor_ns_;
  if (!anchored_ || err > 50'000'000 || err < -50'000'000) {
    anchor_ns_ = target;
    anchored_ = true;
  } else {
    const auto most = static_cast<int64_t>(n * NS_PER_SAMPLE / 50);
    anchor_ns_ += std::clamp<int64_t>(err / 64, -most, most);
  }

  const double slew = 2.0 / EDGE_SAMPLES;
  for (int i = 0; i < n; ++i) {
    uint64_t s = sample_ + static_cast<uint64_t>(i);
    ToneEvent e;
    while (queue_.peek(e)) {
      double at = static_cast<double>(static_cast<int64_t>(e.time_ns) - anchor_ns_) / NS_PER_SAMPLE;
      if (at > static_cast<double>(s)) break;
      if (hz_ == 0 && e.hz != 0) phase_ = 0;  // a tone from silence starts a cycle
      hz_ = e.hz;
      queue_.pop();
    }
    double target_level = 0;
    if (hz_ != 0) {
      target_level = phase_ < 0.5 ? 1.0 : -1.0;
      phase_ += static_cast<double>(hz_) / RATE;
      phase_ -= std::floor(phase_);
    }
    if (level_ < target_level)
      level_ = std::fmin(target_level, level_ + slew);
    else
      level_ = std::fmax(target_level, level_ - slew);
    out[i] = static_cast<int16_t>(std::lround(level_ * AMPLITUDE));
  }
  sample_ += static_cast<uint64_t>(n);
}

}  // namespace rf
