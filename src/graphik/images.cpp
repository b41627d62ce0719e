// images.cpp -- image handles over GETIMAGE and PUTIMAGE.
#include "images.h"
#include "graph.h"

// A rectangle too large for one saved buffer (IMAGESIZE 0) gives a handle that puts nothing.
IMAGEPTR GET_IMAGE(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  auto* p = new IMAGEREC;
  p->SIZE = IMAGESIZE(X1, Y1, X2, Y2);
  p->IMAGE = new uint8_t[p->SIZE > 0 ? p->SIZE : 1]();
  if (p->SIZE > 0) GETIMAGE(X1, Y1, X2, Y2, p->IMAGE);
  return p;
}

void PUT_IMAGE(int16_t X1, int16_t Y1, IMAGEPTR P, uint8_t HOW) {
  if (P && P->IMAGE && P->SIZE > 0) PUTIMAGE(X1, Y1, P->IMAGE, HOW);
}

void DISPOSEIMAGE(IMAGEPTR P) {
  if (!P || !P->IMAGE) return;
  delete[] P->IMAGE;
  delete P;
}
