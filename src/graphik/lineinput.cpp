// lineinput.cpp -- GRAPHREADLN: one line of text typed into character cells of the graphics
// screen, with a flickering block cursor, Backspace and a length limit.
#include "lineinput.h"
#include <algorithm>
#include "session.h"
#include "crt.h"
#include "graph.h"
#include "images.h"

namespace {
constexpr int16_t MAX_TEXT = 255;  // the longest text a string of the game holds
}

std::string GRAPHREADLN(int16_t AAA, int16_t BBB, int16_t LIMITIZER) {
  TEXTSETTINGSTYPE ts;
  GETTEXTSETTINGS(ts);
  const int C = 8 * ts.CHARSIZE;
  auto cell_x = [&](size_t column) { return static_cast<int16_t>((AAA + static_cast<int>(column)) * C); };
  const int16_t y = static_cast<int16_t>(BBB * C);
  const int16_t limit = std::min(LIMITIZER, MAX_TEXT);

  // Keys typed before the field was drawn are not part of the text.
  if (KEYPRESSED()) READKEY();
  if (KEYPRESSED()) READKEY();
  std::string text;

  // The cursor: a white cell put by exclusive-or. Making it leaves the first cell black.
  const uint16_t white = GETMAXCOLOR();
  for (int dy = 0; dy < C; ++dy)
    for (int dx = 0; dx < C; ++dx)
      PUTPIXEL(static_cast<int16_t>(cell_x(0) + dx), static_cast<int16_t>(y + dy), white);
  IMAGEPTR cursor = GET_IMAGE(cell_x(0), y, static_cast<int16_t>(cell_x(0) + C - 1),
                              static_cast<int16_t>(y + C - 1));
  PUT_IMAGE(cell_x(0), y, cursor, XORPUT);

  const rf::TextEntry entry;
  // A run that ends while the field waits (the window closed) unwinds from here.
  try {
    for (;;) {
      // Shown and removed again before every poll: one present in between lets it be seen.
      do {
        PUT_IMAGE(cell_x(text.size()), y, cursor, XORPUT);
        rf::retrace();
        PUT_IMAGE(cell_x(text.size()), y, cursor, XORPUT);
      } while (!KEYPRESSED());
      const char K = READKEY();
      if (K == 13) break;
      if (K == 8) {
        if (!text.empty()) text.pop_back();
        const int16_t x = cell_x(text.size());
        IMAGEPTR copy = GET_IMAGE(x, y, static_cast<int16_t>(x + C - 1), static_cast<int16_t>(y + C - 1));
        PUT_IMAGE(x, y, copy, XORPUT);
        DISPOSEIMAGE(copy);
      } else if (static_cast<int16_t>(text.size()) < limit) {
        // Every other code is a character: Escape, Tab, and both halves of an extended key.
        OUTTEXTXY(cell_x(text.size()), y, std::string(1, K));
        text.push_back(K);
      }
    }
  } catch (...) {
    DISPOSEIMAGE(cursor);
    throw;
  }
  DISPOSEIMAGE(cursor);
  return text;
}
