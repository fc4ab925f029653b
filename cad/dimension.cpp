/*
 * Builds dimensions out of plain lines, solids and texts, sized by the scale in the shared CAD
 * output state. DrawDimensionX and DrawDimensionY draw the extension lines, then hand over to
 * DrawDimLineX or DrawDimLineY for the texts, the line and its two arrows. Those functions also
 * set the text style and leave the tolerance style in force. The width factor is read after each
 * style call, so the order of style, measuring and drawing matters.
 */
#include "cad/dimension.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"

namespace {

long double S() { return CadOutputState.DimScale; }

// Short dimensions get their arrows outside: the ends are put in descending order.
void OrderEnds(long double& a, long double& b) {
  if (b < a) std::swap(a, b);
  // The callers give the first end a fixed arrow direction and the second the opposite one, so
  // swapping the ends turns both arrows outside. At scale 1, ends 0 and 50 stay as they are, while
  // 0 and 8 become 8 and 0. A zero scale skips the division and keeps ascending order.
  if (S() != 0 && (b - a) / S() <= 10) std::swap(a, b);
}

// Width of the tolerance block at the current (value) text width factor f.
long double ToleranceWidth(std::string_view upper, std::string_view lower, long double f) {
  // The rows are stacked, so the longer text sets the width. One extra character is added even
  // without a tolerance, which leaves 1.98 for f = S = 1.
  const std::size_t chars = std::max(upper.size(), lower.size());
  return (static_cast<long double>(chars) + 1) * 1.8L * f * S() * 1.1L;
}

// The tolerance texts of the three rows (lower, upper, symmetric); keep_zero writes a
// deviation that reads as 0 as it is.
struct ToleranceRows {
  std::string lower, upper, symmetric;
};

std::string SignedDeviation(std::string_view text, bool keep_zero) {
  const long double v = StrToRealOrZero(text);
  // The sign goes in front of the original text, so the caller's digits and decimals are kept.
  if (v > 0) return std::string(1, '+').append(text);
  if (v < 0 || keep_zero) return std::string(text);
  return {};
}

ToleranceRows Rows(std::string_view upper, std::string_view lower, bool keep_zero) {
  ToleranceRows r;
  // A lone deviation is copied as it stands, with no sign added and a zero kept. If both are
  // empty, all rows stay empty.
  if (upper.empty()) {
    r.lower = lower;
  } else if (lower.empty()) {
    r.upper = upper;
  } else {
    const long double u = StrToRealOrZero(upper);
    // Compared as numbers, so "0.1" and "-0.10" also merge into "±0.1". The pair "0.2" and "-0.1"
    // becomes "+0.2" and "-0.1" on separate rows.
    if (u == -StrToRealOrZero(lower) && u != 0) {
      r.symmetric = std::string("±"_cp437).append(upper);
    } else {
      r.lower = SignedDeviation(lower, keep_zero);
      r.upper = SignedDeviation(upper, keep_zero);
    }
  }
  return r;
}

}  // namespace

void DrawArrowHead(long double px, long double py, long double d, long double h, long double l,
                   long double s) {
  const long double a = DegreeToRad(d), a1 = DegreeToRad(d + h), a2 = DegreeToRad(d - h);
  // The last corner lies on the axis at the full length l, slightly behind the line between the
  // two flank corners, so the back of the head bulges outwards.
  DrawCadSolid(static_cast<double>(px), static_cast<double>(py),
               static_cast<double>(px + l * std::cos(a1)),
               static_cast<double>(py + l * std::sin(a1)),
               static_cast<double>(px + l * std::cos(a2)),
               static_cast<double>(py + l * std::sin(a2)),
               static_cast<double>(px + l * std::cos(a)), static_cast<double>(py + l * std::sin(a)));
  DrawCadLine(px, py, px + s * std::cos(a), py + s * std::sin(a));
}

void DrawDimArrow(long double x, long double y, long double direction) {
  DrawArrowHead(x, y, direction, 5, 3.5L * S(), 3.5L * S());
}

void DrawDimLineX(std::string_view value, std::string_view upper, std::string_view lower,
                  long double xa, long double xb, long double y) {
  const long double s = S();
  const long double k = CadOutputState.CadCode == kCadScreen
                            ? GraphicsDefaults.GraphicsTextWidthFactor
                            : CadSettings.TextWidthFactor;
  OrderEnds(xa, xb);
  SetCadTextStyle(2, 0, static_cast<double>(3.5L * s), static_cast<double>(2.5L * s));
  const long double f = CadOutputState.TextWidthFactor;
  const long double chars = static_cast<long double>(value.size());
  const long double w = chars * 2.5L * k * s * 1.2L + ToleranceWidth(upper, lower, f);
  // Value and tolerance are centred as one block. Four characters without a tolerance, all factors
  // 1, take 12 + 1.98 = 13.98, so the text starts 6.99 before the middle.
  const long double tx = (xa + xb) / 2 - w / 2;
  DrawCadText(value, tx, y + s);

  SetCadTextStyle(2, 0, static_cast<double>(2.5L * s), static_cast<double>(1.8L * s));
  // The tolerance begins one value character after the value's end: 15 from its start for four
  // characters with factors of 1.
  const long double tol_x = tx + (chars + 1) * 2.5L * CadOutputState.TextWidthFactor * s * 1.2L;
  const ToleranceRows r = Rows(upper, lower, false);
  // The three rows are all passed on, unused ones as empty strings; the symmetric row sits between
  // the heights of the other two.
  DrawCadText(r.lower, tol_x, y + 0.5L * s);
  DrawCadText(r.upper, tol_x, y + 2.5L * s);
  DrawCadText(r.symmetric, tol_x, y + 1.25L * s);

  DrawCadLine(xa, y, xb, y);
  // Direction 0 puts the arrow's body to the right of xa, which is inside the dimension unless
  // OrderEnds swapped the ends.
  DrawDimArrow(xa, y, 0);
  DrawDimArrow(xb, y, 180);
}

void DrawDimLineY(std::string_view value, std::string_view upper, std::string_view lower,
                  long double ya, long double yb, long double x) {
  const long double s = S();
  OrderEnds(ya, yb);
  SetCadTextStyle(2, 90, static_cast<double>(3.5L * s), static_cast<double>(2.5L * s));
  const long double f = CadOutputState.TextWidthFactor;
  const long double chars = static_cast<long double>(value.size());
  const long double w = chars * 2.5L * f * s * 1.2L + ToleranceWidth(upper, lower, f);
  const long double ty = (ya + yb) / 2 - w / 2;
  // Turned by 90 degrees, the text runs along +y, so the offsets that lift it off the line go
  // towards -x.
  DrawCadText(value, x - s, ty);

  SetCadTextStyle(2, 90, static_cast<double>(2.5L * s), static_cast<double>(1.8L * s));
  const long double tol_y = ty + (chars + 1) * 2.5L * CadOutputState.TextWidthFactor * s * 1.2L;
  const ToleranceRows r = Rows(upper, lower, true);
  DrawCadText(r.lower, x - 0.5L * s, tol_y);
  DrawCadText(r.upper, x - 2.5L * s, tol_y);
  DrawCadText(r.symmetric, x - 1.25L * s, tol_y);

  DrawCadLine(x, ya, x, yb);
  DrawDimArrow(x, ya, 90);
  DrawDimArrow(x, yb, 270);
}

void DrawDimensionX(std::string_view value, std::string_view upper, std::string_view lower,
                    long double x1, long double y1, long double x2, long double y2,
                    long double yd) {
  // The layer is set here and not in DrawDimLineX, which draws on the current layer when called
  // directly.
  SetCadLayer(3);
  // The first point decides the side for both extension lines. With yd = 20 and scale 1, y1 = 0
  // ends them at 21 and y1 = 40 at 19.
  const long double end = y1 > yd ? yd - S() : yd + S();
  DrawCadLine(x1, y1, x1, end);
  DrawCadLine(x2, y2, x2, end);
  DrawDimLineX(value, upper, lower, x1, x2, yd);
}

void DrawDimensionY(std::string_view value, std::string_view upper, std::string_view lower,
                    long double x1, long double y1, long double x2, long double y2,
                    long double xd) {
  SetCadLayer(3);
  const long double end = x1 > xd ? xd - S() : xd + S();
  DrawCadLine(x1, y1, end, y1);
  DrawCadLine(x2, y2, end, y2);
  DrawDimLineY(value, upper, lower, y1, y2, xd);
}
