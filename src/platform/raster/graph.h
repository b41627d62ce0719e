// graph.h -- the BGI-style raster: a 640 x 480 screen of colour indices 0..15 with
// viewports, lines, circles, bars, polygons, flood fill, the 8 x 8 font and saved rectangles.
#pragma once
#include <cstdint>
#include <string>

// Result codes of INITGRAPH / GRAPHRESULT.
constexpr int16_t GROK = 0;
constexpr int16_t GRNOINITGRAPH = -1;

// Put modes of PUTIMAGE.
constexpr uint8_t COPYPUT = 0, XORPUT = 1, ORPUT = 2, ANDPUT = 3, NOTPUT = 4;
// Fill patterns the game uses.
constexpr uint16_t EMPTYFILL = 0, SOLIDFILL = 1, LTSLASHFILL = 3;

struct VIEWPORTTYPE { int16_t X1, Y1, X2, Y2; bool CLIP; };
struct FILLSETTINGSTYPE { uint16_t PATTERN; uint16_t COLOR; };
struct TEXTSETTINGSTYPE { uint16_t FONT, DIRECTION, CHARSIZE, HORIZ, VERT; };
struct POINTTYPE { int16_t X, Y; };

void INITGRAPH(int16_t& driver, int16_t& mode, const std::string& path);
int16_t GRAPHRESULT();
void RESTORECRTMODE();
int16_t GETMAXX();
int16_t GETMAXY();
uint16_t GETMAXCOLOR();

void SETVIEWPORT(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip);
void GETVIEWSETTINGS(VIEWPORTTYPE& vp);
void CLEARDEVICE();
void SETCOLOR(uint16_t c);
uint16_t GETCOLOR();
void SETFILLSTYLE(uint16_t pattern, uint16_t color);
void GETFILLSETTINGS(FILLSETTINGSTYPE& fs);

void LINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void CIRCLE(int16_t x, int16_t y, uint16_t r);
void PUTPIXEL(int16_t x, int16_t y, uint16_t c);
uint16_t GETPIXEL(int16_t x, int16_t y);
void BAR(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void BAR3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top);
void FILLPOLY(uint16_t n, const POINTTYPE* points);
void FLOODFILL(int16_t x, int16_t y, uint16_t border);

void SETTEXTSTYLE(uint16_t font, uint16_t direction, uint16_t size);
void GETTEXTSETTINGS(TEXTSETTINGSTYPE& ts);
void OUTTEXTXY(int16_t x, int16_t y, const std::string& s);

// Saved rectangles: 6-byte header (width - 1, height - 1, 0; little-endian words), then per
// pixel row four bit planes of (width + 7) div 8 bytes, plane k holding bit k of the colour.
uint16_t IMAGESIZE(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Refuses (writes nothing) when IMAGESIZE of the rectangle is 0.
void GETIMAGE(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer);
void PUTIMAGE(int16_t x, int16_t y, const void* buffer, uint8_t mode);

namespace rf {
constexpr int SCREEN_W = 640, SCREEN_H = 480;
// The standard 16 colours as 0xRRGGBB: the one palette every backend and picture shows.
inline constexpr uint32_t PALETTE_RGB[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// The screen itself: row-major colour indices. Backends present it; tests read it.
uint8_t* framebuffer();
// Bumped by every drawing operation that may have changed a pixel; backends present
// when it moves.
uint64_t frame_version();
// A rectangle of the screen, both corners inclusive; empty when x1 > x2 or y1 > y2.
struct ScreenBox {
  int x1 = SCREEN_W, y1 = SCREEN_H, x2 = -1, y2 = -1;  // empty
  bool empty() const { return x1 > x2 || y1 > y2; }
};
// The bounding box of every pixel written since the last call (written, not necessarily
// changed), and a fresh start. Backends use it to look at and show only that part. The box
// is kept from the first call on; that call answers the whole screen.
ScreenBox take_drawn_box();
// The screen in tiles of 16 x 16 pixels: bit x of row y is the tile whose corner is
// (16 x, 16 y).
struct TileRows {
  static constexpr int SIZE = 16, COLS = SCREEN_W / SIZE, ROWS = SCREEN_H / SIZE;
  uint64_t row[ROWS] = {};
  // Every tile that meets the rectangle (screen coordinates, inclusive, on the screen).
  void mark(int x1, int y1, int x2, int y2) {
    const uint64_t bits = (~0ull >> (63 - x2 / SIZE)) & (~0ull << (x1 / SIZE));
    for (int y = y1 / SIZE; y <= y2 / SIZE; ++y) row[y] |= bits;
  }
  bool has(int tx, int ty) const { return (row[ty] >> tx) & 1; }
};
// The tiles every pixel written since the last call lies in (written, not necessarily
// changed), and a fresh start: the field is redrawn where something else drew over it. Kept
// from the first call on; that call answers every tile.
TileRows take_touched_tiles();
// What the viewport clips (every operation but CLEARDEVICE) clipped to the box as well,
// whichever viewports are set, until the next call; the whole screen lifts the limit.
// Reads are not limited.
void limit_drawing(const ScreenBox& box);
// Drawing switched off, for a run that nobody looks at (a league, a replay that takes no
// picture): the operations keep the drawing state (viewport, colours, styles, text) as
// ever but leave the screen as it is, and GETIMAGE saves a black rectangle. Nothing the
// game decides depends on a pixel it reads back, so the run plays as it would with
// drawing on. On until switched off; reset_raster switches it on again.
void set_drawing(bool on);
bool drawing();
// Back to the state INITGRAPH leaves, screen black (tests call it between cases).
void reset_raster();
// For tests: the next INITGRAPH fails, reporting GRNOINITGRAPH through GRAPHRESULT.
void fail_next_initgraph();
}  // namespace rf
