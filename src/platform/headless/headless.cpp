// headless.cpp -- the headless backend: the virtual clock, the queue of scripted actions and
// the rule that hands keystrokes and presses over only while the program waits for them.
#include "headless.h"
#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include "crt.h"
#include "input.h"

namespace rf {
namespace {

std::atomic<bool> take_over_signalled{false};
extern "C" void on_take_over(int) { take_over_signalled = true; }

}  // namespace

bool HeadlessBackend::take_over_asked() {
  static const bool listening = [] {
    std::signal(SIGUSR1, on_take_over);
    return true;
  }();
  (void)listening;
  return take_over_signalled.exchange(false);
}

void HeadlessBackend::reset() {
  now_ = 0;
  day_origin_ = 12u * 60 * 60 * 100;  // noon, far from the midnight wrap
  run_start_.reset();
  polled_since_retrace_ = false;
  queue_.clear();
  base_ = 0;
  after_wait_ = false;
  label_ = 0;
  mouse_present_ = true;
  seed_.reset();
  log_.clear();
  hz_ = 0;
  polls_ = retraces_ = 0;
  time_limit_ = idle_end_ = 0;
  end_ = RunEnd::none;
  end_time_ = 0;
}

// ---- the clock and the ends of a run

void HeadlessBackend::end_run(RunEnd why) {
  end_ = why;
  end_time_ = now_;
  input::quit();
}

// The call that ends the run takes nothing more in: its quit request is the last delivery.
bool HeadlessBackend::check_end() {
  if (end_ != RunEnd::none) {
    // The program handled its quit request and went on; stop it for good.
    if (now_ >= end_time_ + ABORT_AFTER_MS) throw RunAborted{};
    return false;
  }
  if (time_limit_ && now_ >= time_limit_) end_run(RunEnd::time_limit);
  // The last action may count as taking effect a little ahead (one that went before a key),
  // so the idle time is counted up to now, never back from it.
  else if (idle_end_ && queue_.empty() && run_start_ &&
           now_ >= std::max(*run_start_, base_) + idle_end_)
    end_run(RunEnd::idle);
  return end_ != RunEnd::none;
}

void HeadlessBackend::wait_input() {
  if (!tick(1)) take_due(false);
}

// The clock moves on by ms, stopping at each moment an action that needs no waiting falls
// due (and at the time limit), so a release or move due mid-step takes effect on time.
void HeadlessBackend::advance(uint64_t ms) {
  const uint64_t target = now_ + ms;
  for (;;) {
    take_due(false);
    uint64_t to = target;
    if (auto due = next_due(); due && *due > now_ && *due < to) to = *due;
    if (time_limit_ && end_ == RunEnd::none && time_limit_ > now_ && time_limit_ < to)
      to = time_limit_;
    if (tick(to - now_)) return;
    if (now_ >= target) break;
  }
  take_due(false);
}

// A delay ends any wait; the actions that need no waiting still take effect at their own
// moments inside it, so a release due mid-animation is not postponed to its end.
void HeadlessBackend::delay(uint32_t ms) {
  run_start_.reset();
  advance(ms);
}

// A retrace inside a polling loop (show, retrace, remove, poll) is part of the wait; one
// with no poll since the last retrace belongs to an animation and is not.
void HeadlessBackend::retrace() {
  ++retraces_;
  if (!polled_since_retrace_) run_start_.reset();
  polled_since_retrace_ = false;
  advance(FRAME_MS);
}

uint32_t HeadlessBackend::seed() {
  if (seed_) return *seed_;
  uint16_t h, m, s, hs;
  time_of_day(h, m, s, hs);
  const uint32_t t = ((static_cast<uint32_t>(h) * 60 + m) * 60 + s) * 100 + hs;
  return t ^ static_cast<uint32_t>(ticks_ms() * 2654435761u);
}

uint64_t HeadlessBackend::ticks_ms() {
  if (!tick(1)) take_due(false);
  return now_;
}

void HeadlessBackend::time_of_day(uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& hs) {
  if (!tick(1)) take_due(false);
  const uint64_t hundredth = day_origin_ + now_ / 10;
  // Within the second last worked out only the hundredths move; a loop reading the clock
  // every few milliseconds stays in one second for a hundred readings or more.
  if (const uint64_t into = hundredth - second_start_; into < 100) {
    h = second_[0], m = second_[1], s = second_[2], hs = static_cast<uint16_t>(into);
    return;
  }
  uint64_t t = hundredth % (24ull * 60 * 60 * 100);
  hs = static_cast<uint16_t>(t % 100);
  t /= 100;
  s = static_cast<uint16_t>(t % 60);
  t /= 60;
  m = static_cast<uint16_t>(t % 60);
  h = static_cast<uint16_t>(t / 60);
  second_start_ = hundredth - hs;
  second_[0] = h, second_[1] = m, second_[2] = s;
}

void HeadlessBackend::sound(uint16_t hz) {
  log_.push_back({now_, hz});
  hz_ = hz;
}

void HeadlessBackend::nosound() {
  log_.push_back({now_, 0});
  hz_ = 0;
}

// ---- scripted actions

void HeadlessBackend::queue(Action a, int gap) {
  if (queue_.empty()) base_ = std::max(base_, now_);
  a.gap = gap >= 0 ? static_cast<uint32_t>(gap) : after_wait_ ? 0 : DEFAULT_GAP_MS;
  a.label = label_;
  after_wait_ = a.kind == Action::mark;
  queue_.push_back(std::move(a));
}

void HeadlessBackend::key(KeyWord k, int gap) {
  Action a(Action::key_word, true);
  a.word = k;
  queue(std::move(a), gap);
}

bool HeadlessBackend::key(std::string_view name, int gap) {
  if (!key_word(name, false)) return false;
  Action a(Action::key_name, true);
  a.name = std::string(name);
  queue(std::move(a), gap);
  return true;
}

void HeadlessBackend::type(std::string_view text, int gap) {
  for (char c : text) key(KeyWord{static_cast<uint8_t>(c), 0}, gap);
}

void HeadlessBackend::move(int x, int y, int gap) {
  Action a(Action::move, false);
  a.x = x;
  a.y = y;
  queue(std::move(a), gap);
}

void HeadlessBackend::down(int button, int gap) {
  Action a(Action::down, true);
  a.button = button;
  queue(std::move(a), gap);
}

void HeadlessBackend::up(int button, int gap) {
  Action a(Action::up, false);
  a.button = button;
  queue(std::move(a), gap);
}

void HeadlessBackend::click(int x, int y, int button, int gap) {
  move(x, y, gap);
  down(button, 0);
  up(button, CLICK_MS);
}

void HeadlessBackend::wait(uint32_t ms) {
  queue(Action(Action::mark, false), static_cast<int>(std::min<uint32_t>(ms, INT32_MAX)));
}

void HeadlessBackend::call(std::function<void()> fn, bool settled, int gap) {
  Action a(Action::call, settled);
  a.fn = std::move(fn);
  queue(std::move(a), gap);
}

// The queue is a time line. Its first action is due its gap after base_; each later one its
// gap after the one before it took effect. A keystroke or settled call still waiting for the
// program holds back the settled actions behind it, but not the others: for them it counts
// as having taken effect when it fell due, and one of them that took effect ahead of it
// counts, for the actions after it, as having taken effect no sooner than its gap after it.
// So a release is never held up by a key the program is too busy to read, and the keys after
// that key keep their gaps to it. A waiting press holds back everything behind it: a move
// or a release that went before it would change where it presses or what it clicks.
std::optional<uint64_t> HeadlessBackend::next_due() const {
  uint64_t t = base_;
  for (const Action& a : queue_) {
    const uint64_t due = t + a.gap;
    if (a.done) t = std::max(a.at, due);
    else if (!a.settled) return due;
    else if (a.kind == Action::down) return std::nullopt;
    else t = due;
  }
  return std::nullopt;
}

void HeadlessBackend::take_queued(bool in_poll) {
  uint64_t t = base_;  // when the action before queue_[i] took effect, or counts as having
  bool held = false;   // a settled action before queue_[i] waits for the program
  for (size_t i = 0; i < queue_.size();) {
    Action& a = queue_[i];
    const uint64_t due = t + a.gap;
    if (a.done) {
      t = std::max(a.at, due);
    } else if (now_ < due) {
      return;  // the ones behind it are due later still
    } else if (a.settled && (held || !(in_poll && waiting()))) {
      if (a.kind == Action::down) return;
      held = true;
      t = due;
    } else {
      a.done = true;
      a.at = t = now_;
      apply(a);
    }
    if (i == 0 && !held) {  // the time line goes on from it
      base_ = t;
      queue_.pop_front();
    } else {
      ++i;
    }
  }
}

size_t HeadlessBackend::pending() const {
  return static_cast<size_t>(
      std::count_if(queue_.begin(), queue_.end(), [](const Action& a) { return !a.done; }));
}

int HeadlessBackend::first_pending_label() const {
  for (const Action& a : queue_)
    if (!a.done) return a.label;
  return 0;
}

void HeadlessBackend::apply(const Action& a) {
  switch (a.kind) {
    case Action::key_word: input::key(a.word); break;  // a full buffer drops it, as on a PC
    case Action::key_name: input::key(*key_word(a.name, numlock())); break;
    case Action::move: input::mouse_move(a.x, a.y); break;
    case Action::down: input::mouse_button(a.button, true); break;
    case Action::up: input::mouse_button(a.button, false); break;
    case Action::mark: break;
    case Action::call: if (a.fn) a.fn(); break;
  }
}

std::optional<KeyWord> HeadlessBackend::key_word(std::string_view name, bool numlock) {
  if (name.size() == 1) return KeyWord{static_cast<uint8_t>(name[0]), 0};
  std::string n;
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Named { const char* name; KeyWord word; };
  static const Named named[] = {
      {"enter", {13, 28}},     {"esc", {27, 1}},        {"space", {' ', 57}},
      {"backspace", {8, 14}},  {"tab", {9, 15}},        {"up", {0, SC_UP}},
      {"down", {0, SC_DOWN}},  {"left", {0, SC_LEFT}},  {"right", {0, SC_RIGHT}},
      {"home", {0, SC_HOME}},  {"end", {0, SC_END}},    {"pgup", {0, SC_PGUP}},
      {"pgdn", {0, SC_PGDN}},  {"ins", {0, SC_INS}},    {"del", {0, SC_DEL}},
  };
  for (const Named& k : named)
    if (n == k.name) return k.word;
  if (n.size() >= 2 && n[0] == 'f') {
    int f = n == "f10" ? 10 : (n.size() == 2 && n[1] >= '1' && n[1] <= '9') ? n[1] - '0' : 0;
    if (f) return KeyWord{0, static_cast<uint8_t>(SC_F1 + f - 1)};
  }
  // The keypad: digits with Num Lock on, the cursor keys it is labelled with when off
  // (the middle key 5 then gives its own extended code).
  if (n.size() == 3 && n[0] == 'k' && n[1] == 'p' && n[2] >= '0' && n[2] <= '9') {
    static const uint8_t scan[10] = {SC_INS, SC_END, SC_DOWN, SC_PGDN, SC_LEFT,
                                     76,     SC_RIGHT, SC_HOME, SC_UP, SC_PGUP};
    int d = n[2] - '0';
    if (numlock) return KeyWord{static_cast<uint8_t>(n[2]), scan[d]};
    return KeyWord{0, scan[d]};
  }
  return std::nullopt;
}

}  // namespace rf
