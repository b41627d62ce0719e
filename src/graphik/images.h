// images.h -- image handles: a saved screen rectangle on the heap, owned by whoever holds it.
#pragma once
#include <cstdint>

struct IMAGEREC {
  int32_t SIZE;    // bytes of IMAGE, as IMAGESIZE reported them
  uint8_t* IMAGE;  // the saved rectangle, as GETIMAGE leaves it
};
using IMAGEPTR = IMAGEREC*;

IMAGEPTR GET_IMAGE(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
void PUT_IMAGE(int16_t X1, int16_t Y1, IMAGEPTR P, uint8_t HOW);
// Frees the buffer and the record; a nil handle or one without a buffer is left alone.
void DISPOSEIMAGE(IMAGEPTR P);
