// archive.h -- the picture files: pix.dat (many saved rectangles) and intro.dat (one).
#pragma once
#include <cstdint>
#include <string>
#include "images.h"

bool FILE_EXISTS(const std::string& FILENAME);
IMAGEPTR RETRIEVE_IMAGE(const std::string& ITS_NAME);
IMAGEPTR RETRIEVE_NEXT_IMAGE(const std::string& ITS_NAME, uint8_t NUM);
