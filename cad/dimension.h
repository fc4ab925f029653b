// Dimensioning: extension lines, a dimension line with an arrow at each end, the value above
// the line and its tolerance behind it, built from lines, solids and texts of the CAD output
// library so that a dimension looks the same on every target. Every size is a multiple of
// the dimension scale S (CadOutputState.DimScale, SetDimScale).
//
// Tolerance texts: an empty text means there is no such deviation. Both given and equal
// but for the sign (and not 0) they are written once as "±" + upper; otherwise each is
// written on its own row, a positive one with "+" in front and a zero one left out (the
// vertical dimension writes a zero as it is).
#pragma once

#include <string_view>

// Filled head pointing to the tip, its body lying in direction d (degrees) from the tip,
// half angle h, length l, and a shaft of length s.
void DrawArrowHead(long double px, long double py, long double d, long double h, long double l,
                   long double s);
// DrawArrowHead with half angle 5 and length and shaft 3.5 x S.
void DrawDimArrow(long double x, long double y, long double direction);

// Horizontal dimension line at height y between xa and xb. A dimension of 10 x S or less
// gets its arrows outside, pointing inwards.
void DrawDimLineX(std::string_view value, std::string_view upper, std::string_view lower,
                  long double xa, long double xb, long double y);
// Vertical dimension line at x between ya and yb, texts turned by 90 degrees on its left.
void DrawDimLineY(std::string_view value, std::string_view upper, std::string_view lower,
                  long double ya, long double yb, long double x);

// Dimension of (x1, y1)-(x2, y2) with its line at height yd (layer 3). The extension lines
// overshoot the line by S on the side away from the first point.
void DrawDimensionX(std::string_view value, std::string_view upper, std::string_view lower,
                    long double x1, long double y1, long double x2, long double y2,
                    long double yd);
// Vertical counterpart with the line at x = xd.
void DrawDimensionY(std::string_view value, std::string_view upper, std::string_view lower,
                    long double x1, long double y1, long double x2, long double y2,
                    long double xd);
