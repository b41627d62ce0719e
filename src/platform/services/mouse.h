// mouse.h -- the mouse services: pointer cells of 8 x 8 pixels counted from 1, press and
// release counts per button kept as events arrive.
#pragma once
#include <cstdint>

void INITIALIZEMOUSE();
void ENABLEEVENTHANDLING();
extern bool MOUSE_INSTALLED;  // INITIALIZEMOUSE found a mouse
void SHOWMOUSE();
void HIDEMOUSE();
uint8_t MOUSEWHEREX();
uint8_t MOUSEWHEREY();
bool MOUSEINWINDOW(uint8_t col1, uint8_t row1, uint8_t col2, uint8_t row2);
bool MOUSEPRESSED();          // any button held
uint8_t MOUSEKEYWORD();       // waits for a press, then for release; the buttons' code
// Button 1 left, 2 right. True when pressed (released) since the last query; the count of
// such events and the pointer cell at the last one come back through the references.
bool MOUSEBUTTONPRESSED(uint8_t button, uint16_t& count, uint8_t& col, uint8_t& row);
bool MOUSEBUTTONRELEASED(uint8_t button, uint16_t& count, uint8_t& col, uint8_t& row);

namespace rf {
// What the input sink stored: the pointer in screen pixels, the buttons held.
bool mouse_visible();
int mouse_x();
int mouse_y();
unsigned mouse_buttons();  // bit 0 left, bit 1 right, set while held
void reset_mouse();
}  // namespace rf
