// Colours on a light ground (white paper, a white window background): a colour too light
// to read there (yellow, white, light grey and the like) is drawn darker, its hue kept, so
// that lines and texts stand out as the dark colours do. On a dark ground every colour
// stays as it is.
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
