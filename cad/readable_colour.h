// Colours on the ground they are drawn on: a colour too close to the ground to read (yellow,
// white or light grey on white paper; black, navy, blue or dark red on a black window) is
// drawn darker on a light ground and lighter on a dark one, its hue kept, so that every line
// and text of a picture stands out. A colour that reads stays as it is.
#pragma once

#include <cstdint>

#include "cad/graph_canvas.h"

inline constexpr GraphRgb kWhitePaper{0xFF, 0xFF, 0xFF};

GraphRgb ReadableOn(GraphRgb colour, GraphRgb ground);

// Contrast of two colours as the readability guidelines count it: 1 (equal) to 21.
double ContrastRatio(GraphRgb a, GraphRgb b);

// How many pairs of colour and ground this thread has worked out so far: each pair once,
// however the pairs alternate.
std::uint64_t ReadablePairsWorkedOut();
