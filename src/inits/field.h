// field.h -- the oblique projection and the drawing of the landscape, the tanks, the turn
// marker, the wire-frame map and the arrow buttons.
#pragma once
#include <cstdint>

int16_t SFX(int16_t X, int16_t Y);
int16_t SFY(int16_t Y, int16_t Z);
int16_t FX(int16_t X, int16_t Y);
int16_t FY(int16_t Y, int16_t Z);
// The landscape with its tanks in the field's frame. Only what changed since it was last
// drawn is drawn again (heights, tanks, and whatever else drew over it since), which gives
// the picture a whole redraw gives, pixel for pixel.
void SHOW_FIELD();
namespace rf {
// The next SHOW_FIELD draws the whole landscape, as the first one does.
void forget_field();
}
void SHOW_WHO();
void CONTOUR(int16_t SX, int16_t SY, uint8_t DX, uint8_t DY, uint8_t DZ);
void ARROW(int16_t X, int16_t Y, int16_t DIR);
