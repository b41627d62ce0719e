// lineinput.h -- a text field typed on the graphics screen, with a cursor and Backspace.
#pragma once
#include <cstdint>
#include <string>

std::string GRAPHREADLN(int16_t AAA, int16_t BBB, int16_t LIMITIZER);
