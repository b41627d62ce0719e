// headless.h -- the backend of tests and tools: a virtual clock, scripted input that arrives
// while the program waits for it, a log of the speaker's tones and PNG pictures of the screen.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "backend.h"
#include "key_word.h"

namespace rf {

// One change of the speaker: the tone in Hz (0 silence) from virtual time t_ms on.
struct Tone {
  uint64_t t_ms;
  uint16_t hz;
  friend bool operator==(const Tone&, const Tone&) = default;
};

// Why the backend ended a run.
enum class RunEnd { none, idle, time_limit };

// Thrown by every service call once an ended program has gone on for a minute of virtual
// time after its quit request, and where a replay that ends at a turn reaches it; the
// program's own handlers are not expected to catch it.
struct RunAborted {};

class HeadlessBackend final : public Backend {
public:
  static constexpr uint32_t DEFAULT_GAP_MS = 20;  // between two actions with no wait between
  static constexpr uint32_t WAIT_MS = 10;         // polling this long, no DELAY: waiting
  static constexpr uint32_t FRAME_MS = 16;        // one retrace
  static constexpr uint32_t CLICK_MS = 20;        // a click's button is held this long
  static constexpr uint64_t ABORT_AFTER_MS = 60000;

  HeadlessBackend() { reset(); }

  // The backend seam. Polls, input waits and clock reads advance the clock by 1 ms, DELAY by
  // its length, a retrace by one frame; the speaker and the mouse check leave it.
  void poll() override {
    ++polls_;
    polled_since_retrace_ = true;
    if (!run_start_) run_start_ = now_;
    if (!tick(1)) take_due(true);
  }
  void wait_input() override;
  void delay(uint32_t ms) override;
  void retrace() override;
  uint64_t ticks_ms() override;
  void time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) override;
  void sound(uint16_t hz) override;
  void nosound() override;
  bool has_mouse() override { return mouse_present_; }
  // The seed set_seed gave; without one, a seed from the virtual clock (two clock reads).
  uint32_t seed() override;

  // Back to a fresh state: clock at 0, nothing queued, empty log, silent, a mouse present,
  // no limits.
  void reset();

  // The virtual clock in ms since the reset; reading it here does not move it.
  uint64_t now() const { return now_; }
  uint64_t stamp_ms() override { return now_; }
  // A follower's delays take no virtual time: its clock and script wait for its own turns.
  bool paced() override { return false; }
  // A headless host takes the waiting tank over on SIGUSR1 (a script cannot: it has no
  // input while another seat has).
  bool take_over_asked() override;
  // The clock jumps to ms (a resumed tape goes on where its run was).
  void set_clock(uint64_t ms) { now_ = ms; }
  // The time of day at virtual time 0 (default 12:00:00.00), in hundredths of a second.
  void set_day_origin(uint32_t hundredths) { day_origin_ = hundredths; }

  // Scripted input. Each action is due `gap` ms after the previous one took effect (after
  // the moment it was queued when nothing was pending); a gap of -1 means the default:
  // 20 ms, or 0 right after a wait(). Keystrokes, button presses and settled calls take
  // effect in the order queued, and only in a poll while the program is waiting. Moves,
  // releases, waits and unsettled calls take effect as soon as they are due, even ahead of
  // settled actions still waiting for the program: behind such an action they count their
  // gap from the moment it fell due, and the actions after them count on as if they had
  // taken effect their gap after it.
  void key(KeyWord k, int gap = -1);
  // A printable character ("a", "<") or a key name (Enter, Esc, Space, Backspace, Tab,
  // F1..F10, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, KP0..KP9; any case).
  // Keypad keys follow the Num Lock state at the moment they arrive. False: no such key.
  bool key(std::string_view name, int gap = -1);
  void type(std::string_view text, int gap = -1);  // each character one keystroke
  void move(int x, int y, int gap = -1);           // pointer to screen pixel (x, y)
  void down(int button, int gap = -1);             // button 1 left, 2 right
  void up(int button, int gap = -1);
  void click(int x, int y, int button = 1, int gap = -1);  // move, down, 20 ms, up
  void wait(uint32_t ms);  // the next action is due ms after this one (instead of 20)
  void call(std::function<void()> fn, bool settled, int gap = -1);
  // Actions not yet taken effect.
  size_t pending() const;
  // A number the actions queued from now on carry (a script's line), and the number of the
  // first action not yet taken effect (0 when none is pending).
  void set_label(int label) { label_ = label; }
  int first_pending_label() const;
  // The keyboard word a key name gives under the Num Lock state; nothing for an unknown name.
  static std::optional<KeyWord> key_word(std::string_view name, bool numlock);

  // True while the program has been polling for at least WAIT_MS with no DELAY in between.
  bool waiting() const { return waited_ms() >= WAIT_MS; }
  uint64_t waited_ms() const { return run_start_ ? now_ - *run_start_ : 0; }

  void set_has_mouse(bool present) { mouse_present_ = present; }
  // The seed the program's RANDOMIZE gets (a run that must replay); nothing: from the clock.
  void set_seed(std::optional<uint32_t> seed) { seed_ = seed; }

  // Every SOUND (above 18 Hz) and NOSOUND call, in order; NOSOUND logs 0.
  const std::vector<Tone>& speaker_log() const { return log_; }
  void clear_speaker_log() { log_.clear(); }
  uint16_t tone() const { return hz_; }  // sounding now, 0 silent

  uint64_t polls() const { return polls_; }
  uint64_t retraces() const { return retraces_; }

  // Ending a run: at virtual time ms (time limit), or when nothing is pending and the
  // program has waited ms since the last action took effect (idle). The service call that
  // passes the limit hands the input sink a quit request; 0 switches the limit off.
  void set_time_limit(uint64_t ms) { time_limit_ = ms; }
  uint64_t time_limit() const { return time_limit_; }
  void set_idle_end(uint64_t ms) { idle_end_ = ms; }
  RunEnd run_end() const { return end_; }

private:
  struct Action {
    enum Kind { key_word, key_name, move, down, up, mark, call } kind;
    bool settled;  // takes effect only while the program waits
    uint32_t gap = 0;
    int label = 0;
    bool done = false;  // took effect at `at`, ahead of a settled action still waiting
    uint64_t at = 0;
    KeyWord word{};
    std::string name;
    int x = 0, y = 0, button = 0;
    std::function<void()> fn;
    Action(Kind k, bool s) : kind(k), settled(s) {}
  };
  void queue(Action a, int gap);
  void apply(const Action& a);
  // The actions due now take effect; with none queued (a match of computers, a wait with
  // nothing scripted) that costs next to nothing.
  void take_due(bool in_poll) {
    if (!queue_.empty()) take_queued(in_poll);
  }
  void take_queued(bool in_poll);
  // The clock moves on; true when that passed a limit and ended the run just now. Inline,
  // like poll and take_due, for the programs that poll the clock in a loop.
  bool tick(uint64_t ms) {
    now_ += ms;
    if (end_ == RunEnd::none && !idle_end_ && (!time_limit_ || now_ < time_limit_)) return false;
    return check_end();
  }
  void advance(uint64_t ms);  // DELAY's and a retrace's step of the clock
  bool check_end();
  void end_run(RunEnd why);
  std::optional<uint64_t> next_due() const;

  uint64_t now_ = 0;
  uint32_t day_origin_ = 0;
  // The second of the day the clock was last read in: where it starts (in hundredths since
  // the day origin's midnight, unwrapped) and its hours, minutes and seconds.
  uint64_t second_start_ = ~0ull - 100;
  uint16_t second_[3] = {};
  std::optional<uint64_t> run_start_;  // the first poll of the current wait
  bool polled_since_retrace_ = false;
  std::deque<Action> queue_;
  uint64_t base_ = 0;         // when the last action took effect
  bool after_wait_ = false;   // the next queued action follows a wait()
  int label_ = 0;
  bool mouse_present_ = true;
  std::optional<uint32_t> seed_;
  std::vector<Tone> log_;
  uint16_t hz_ = 0;
  uint64_t polls_ = 0, retraces_ = 0;
  uint64_t time_limit_ = 0, idle_end_ = 0;
  RunEnd end_ = RunEnd::none;
  uint64_t end_time_ = 0;
};

// The colour index c of the standard palette as 0xRRGGBB.
uint32_t palette_rgb(uint8_t c);
// Saves the screen as a 640 x 480 RGB PNG; false (and a message on stderr) when it cannot.
bool save_png(const std::string& path);

}  // namespace rf
