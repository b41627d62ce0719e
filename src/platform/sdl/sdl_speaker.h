// sdl_speaker.h -- the PC speaker as a synthesiser: time-stamped tone events in, a square
// wave out, rendered a fixed latency behind so that every event lands on its own sample.
#pragma once
#include <atomic>
#include <cstdint>

namespace rf {

// One change of the speaker: a frequency in Hz from time_ns on, 0 for silence.
struct ToneEvent {
  uint64_t time_ns;
  uint16_t hz;
};

// Lock-free queue of one producer (the game) and one consumer (the audio callback).
class ToneQueue {
public:
  static constexpr uint32_t CAPACITY = 1024;  // a power of two
  bool push(const ToneEvent& e);              // producer; false when full
  bool peek(ToneEvent& e) const;              // consumer
  void pop();                                 // consumer

private:
  ToneEvent slots_[CAPACITY] = {};
  std::atomic<uint32_t> head_{0};  // next to read, written by the consumer
  std::atomic<uint32_t> tail_{0};  // next to write, written by the producer
};

class SpeakerSynth {
public:
  static constexpr int RATE = 48000;
  static constexpr uint64_t LATENCY_NS = 25'000'000;
  // About -12 dBFS: a square wave's RMS equals its peak.
  static constexpr int16_t AMPLITUDE = 8231;
  // A full swing takes this many samples: edges a little softer than the cone's.
  static constexpr int EDGE_SAMPLES = 4;

  // Game side. A request that finds the queue full is kept and sent with the next one, so
  // the latest state always arrives. 1..18 Hz changes nothing, as on the speaker.
  void post(uint64_t time_ns, uint16_t hz);
  // Game side: sends a kept request once there is room (the service routine calls it).
  void flush();

  // Audio side: fills out with n samples; now_ns is the clock at the call. Never blocks,
  // allocates or throws.
  void render(int16_t* out, int n, uint64_t now_ns) noexcept;

private:
  ToneQueue queue_;
  bool has_overflow_ = false;  // producer only
  ToneEvent overflow_{};

  // Consumer state.
  bool anchored_ = false;
  int64_t anchor_ns_ = 0;    // event time that sample 0 plays
  uint64_t sample_ = 0;      // samples rendered so far
  uint16_t hz_ = 0;          // current tone
  double phase_ = 0;         // 0..1 within the cycle; carried across frequency changes
  double level_ = 0;         // output before scaling, -1..1
};

}  // namespace rf
