// mouse.cpp -- the mouse services: the pointer position the input sink stores, the visibility
// flag, and the press / release counts per button kept as the events arrive.
#include "mouse.h"
#include "graph.h"
#include "outside.h"
#include "stores.h"

bool MOUSE_INSTALLED = false;

namespace {
struct ButtonLog {
  uint16_t presses = 0, releases = 0;
  int press_x = 0, press_y = 0, release_x = 0, release_y = 0;  // pixel of the last event
};

int px = 0, py = 0;       // pointer in screen pixels
unsigned held = 0;        // bit b - 1 set while button b is down
bool visible = false;
ButtonLog log_of[2];

// A press the game has hardly seen held: a quick click, or any tap, can bring a press and its
// release between two looks of the game, or between its first looks, and a menu would then
// not see the button down long enough to choose. Such a button reads as held for the looks
// that a menu needs to move its highlight to the option and then choose it (two passes, two
// looks each). A program that asks for the counts learns of its clicks from them instead:
// the button is seen then. The counts are kept as the events came.
constexpr unsigned SEEN_LOOKS = 4;
unsigned looks_of[2] = {0, 0};  // looks that saw the button held since its press
unsigned latched = 0;           // released before SEEN_LOOKS looks, still read as held

// The buttons as the game sees them held, counted as one look.
unsigned look() {
  const unsigned seen = held | latched;
  for (unsigned b = 0; b < 2; ++b) {
    const unsigned bit = 1u << b;
    if (!(seen & bit)) continue;
    if (looks_of[b] < SEEN_LOOKS) ++looks_of[b];
    if (looks_of[b] >= SEEN_LOOKS) latched &= ~bit;
  }
  return seen;
}

bool present() { return rf::outside::has_mouse(); }
uint8_t col_of(int x) { return static_cast<uint8_t>(x / 8 + 1); }
uint8_t row_of(int y) { return static_cast<uint8_t>(y / 8 + 1); }
void clear_counts() {
  log_of[0] = log_of[1] = ButtonLog{};
  latched = 0;
}

// One query of the pointer: takes in the backend's events first.
bool poll_mouse() {
  rf::outside::poll();
  return present();
}

bool report(uint8_t button, bool pressed, uint16_t& count, uint8_t& col, uint8_t& row) {
  bool have = poll_mouse();
  count = 0;
  col = col_of(px);
  row = row_of(py);
  if (!have || button < 1 || button > 2) return false;
  ButtonLog& b = log_of[button - 1];
  latched = 0;  // a program that asks for the counts learns of the clicks from them
  looks_of[0] = looks_of[1] = SEEN_LOOKS;
  uint16_t& n = pressed ? b.presses : b.releases;
  count = n;
  if (n > 0) {
    col = col_of(pressed ? b.press_x : b.release_x);
    row = row_of(pressed ? b.press_y : b.release_y);
  }
  n = 0;
  return count > 0;
}
}  // namespace

void INITIALIZEMOUSE() {
  MOUSE_INSTALLED = present();
  visible = false;  // a driver reset hides the pointer
  held = 0;
  clear_counts();
}

// Our backends always keep the button state current; nothing to install.
void ENABLEEVENTHANDLING() {}

void SHOWMOUSE() { visible = true; }
void HIDEMOUSE() { visible = false; }

uint8_t MOUSEWHEREX() {
  poll_mouse();
  return col_of(px);
}

uint8_t MOUSEWHEREY() {
  poll_mouse();
  return row_of(py);
}

bool MOUSEINWINDOW(uint8_t col1, uint8_t row1, uint8_t col2, uint8_t row2) {
  poll_mouse();
  uint8_t c = col_of(px), r = row_of(py);
  return c >= col1 && c <= col2 && r >= row1 && r <= row2;
}

bool MOUSEPRESSED() { return poll_mouse() && look() != 0; }

uint8_t MOUSEKEYWORD() {
  if (!poll_mouse()) return 0;  // nothing to wait for without a mouse
  unsigned code = look();
  while (code == 0) {
    rf::outside::wait_input();
    rf::outside::poll();
    code = look();
  }
  // A latched button lets go after its looks, with no event to wait for.
  for (unsigned now = code; now != 0; code |= now) {
    if (held != 0) rf::outside::wait_input();
    rf::outside::poll();
    now = look();
  }
  clear_counts();
  return static_cast<uint8_t>(code);
}

bool MOUSEBUTTONPRESSED(uint8_t button, uint16_t& count, uint8_t& col, uint8_t& row) {
  return report(button, true, count, col, row);
}

bool MOUSEBUTTONRELEASED(uint8_t button, uint16_t& count, uint8_t& col, uint8_t& row) {
  return report(button, false, count, col, row);
}

namespace rf {
namespace stores {
void move_pointer(int x, int y) {
  px = x < 0 ? 0 : x >= SCREEN_W ? SCREEN_W - 1 : x;
  py = y < 0 ? 0 : y >= SCREEN_H ? SCREEN_H - 1 : y;
}

void set_button(int button, bool down) {
  if (button < 1 || button > 2) return;
  unsigned bit = 1u << (button - 1);
  ButtonLog& b = log_of[button - 1];
  if (down && !(held & bit)) {
    held |= bit;
    latched &= ~bit;
    looks_of[button - 1] = 0;
    if (b.presses < UINT16_MAX) ++b.presses;
    b.press_x = px;
    b.press_y = py;
  } else if (!down && (held & bit)) {
    held &= ~bit;
    if (looks_of[button - 1] < SEEN_LOOKS) latched |= bit;
    if (b.releases < UINT16_MAX) ++b.releases;
    b.release_x = px;
    b.release_y = py;
  }
}
}  // namespace stores

bool mouse_visible() { return visible; }
int mouse_x() { return px; }
int mouse_y() { return py; }
unsigned mouse_buttons() { return held; }

void reset_mouse() {
  MOUSE_INSTALLED = false;
  px = py = 0;
  held = 0;
  visible = false;
  clear_counts();
}
}  // namespace rf
