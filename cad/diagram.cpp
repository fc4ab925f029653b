/*
 * Maps diagram values linearly onto a rectangle of the sheet and passes the resulting millimetres
 * to the CAD output primitives. One global window holds the rectangle, the value bounds and the
 * diagram cursor; drawing calls read it as they run, so a change affects later output and not what
 * is already drawn. Size and origin must therefore be set first, then the bounds, either directly
 * or through DrawDiagramAxes, which rounds them. Curves go through the clipped calls, while axes,
 * ticks and numbers use unclipped ones because they lie partly outside the bounds.
 */
#include "cad/diagram.h"

#include <algorithm>
#include <cmath>

#include "base/geometry2d.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/dimension.h"

TDiagramWindow DiagramWindow;

namespace {

TDiagramWindow& W() { return DiagramWindow; }

// a / b, or 0 for b = 0 (an empty window or a zero size).
long double Ratio(long double a, long double b) { return b == 0 ? 0 : a / b; }

// Number of whole steps from lo to hi, or -1 when the step cannot give a sane scale (not
// positive, or more than limit steps).
std::int32_t StepCount(long double lo, long double hi, long double step,
                       long double limit = 1000) {
  // Written as a negation so that a NaN step is refused as well.
  if (!(step > 0)) return -1;
  // Rounding absorbs the error of steps such as 0.2 that have no exact binary form. From 0 to 10
  // by 2 gives 5 steps, hence 6 ticks in a loop that includes both ends.
  const long double n = std::round((hi - lo) / step);
  // The finiteness and limit tests must come before the cast, which is undefined for values
  // outside the integer's range.
  if (!std::isfinite(n) || n < 0 || n > limit) return -1;
  return static_cast<std::int32_t>(n);
}

bool InWidenedWindow(long double x, long double y) {
  const TDiagramWindow& w = W();
  const long double dx = 0.01L * w.XRange, dy = 0.01L * w.YRange;
  return w.XMin - dx < x && x < w.XMax + dx && w.YMin - dy < y && y < w.YMax + dy;
}

void MappedCadLine(long double x1, long double y1, long double x2, long double y2) {
  DrawCadLine(MapDiagramX(x1), MapDiagramY(y1), MapDiagramX(x2), MapDiagramY(y2));
}

}  // namespace

void ResetDiagramWindow() { DiagramWindow = TDiagramWindow{}; }

void SetDiagramSize(long double width, long double height) {
  W().Width = width;
  W().Height = height;
}

void SetDiagramOrigin(long double x, long double y) {
  W().OriginX = x;
  W().OriginY = y;
}

// The spans are stored beside the bounds, so bounds changed without this call leave the clipping
// margin and marker sizes at the old scale.
void SetDiagramWindow(long double xmin, long double ymin, long double xmax, long double ymax) {
  TDiagramWindow& w = W();
  w.XMin = xmin;
  w.YMin = ymin;
  w.XMax = xmax;
  w.YMax = ymax;
  w.XRange = xmax - xmin;
  w.YRange = ymax - ymin;
}

// With bounds 0 to 200, Width 160 and OriginX 20, x = 50 lies a quarter of the way along and maps
// to 0.25 * 160 + 20 = 60. UnmapDiagramX takes 60 back to 50.
long double MapDiagramX(long double x) {
  return Ratio(x - W().XMin, W().XMax - W().XMin) * W().Width + W().OriginX;
}

long double MapDiagramY(long double y) {
  return Ratio(y - W().YMin, W().YMax - W().YMin) * W().Height + W().OriginY;
}

// Scales a distance, so neither the lower bound nor the origin enters.
long double MapDiagramLengthY(long double length) {
  return Ratio(length, W().YMax - W().YMin) * W().Height;
}

long double UnmapDiagramX(long double sx) {
  return Ratio((sx - W().OriginX) * (W().XMax - W().XMin), W().Width) + W().XMin;
}

long double UnmapDiagramY(long double sy) {
  return Ratio((sy - W().OriginY) * (W().YMax - W().YMin), W().Height) + W().YMin;
}

void SetDiagramCursor(long double x, long double y) {
  SetCadCursor(MapDiagramX(x), MapDiagramY(y));
  W().CursorX = x;
  W().CursorY = y;
}

// The cursor moves to the requested point even when the line was clipped or dropped, so a curve
// that leaves the window and comes back continues from its true last point.
void DrawDiagramLineTo(long double x, long double y) {
  DrawDiagramClippedLine(W().CursorX, W().CursorY, x, y);
  W().CursorX = x;
  W().CursorY = y;
}

void DrawDiagramClippedLine(long double x1, long double y1, long double x2, long double y2) {
  const TDiagramWindow& w = W();
  // The margin lets points that overshoot the border slightly pass unclipped. In a window of 0 to
  // 100 both ways, a line from (50, 50) to (100.5, 50) is drawn whole, while one to (150, 50) goes
  // on to the clipper.
  if (InWidenedWindow(x1, y1) && InWidenedWindow(x2, y2)) {
    MappedCadLine(x1, y1, x2, y2);
    return;
  }
  if (!PointInBox(x1, y1, w.XMin, w.YMin, w.XMax, w.YMax) &&
      !PointInBox(x2, y2, w.XMin, w.YMin, w.XMax, w.YMax))
    return;
  // The coordinates are by-value copies, so clipping cannot alter the cursor that
  // DrawDiagramLineTo passed in.
  if (ClipSegmentToBox(x1, y1, x2, y2, w.XMin, w.YMin, w.XMax, w.YMax))
    MappedCadLine(x1, y1, x2, y2);
}

// Unclipped on purpose: DrawDiagramAxes uses it for ticks below the lower bound and for axes that
// run 5 % past the upper one.
void DrawDiagramLine(long double x1, long double y1, long double x2, long double y2) {
  MappedCadLine(x1, y1, x2, y2);
}

void DrawDiagramRect(long double x1, long double y1, long double x2, long double y2) {
  DrawCadRectangle(static_cast<double>(MapDiagramX(x1)), static_cast<double>(MapDiagramY(y1)),
                   static_cast<double>(MapDiagramX(x2)), static_cast<double>(MapDiagramY(y2)));
}

// The radius is in y units and is scaled by the y mapping alone, so the circle stays round on the
// sheet even when the x and y scales differ.
void DrawDiagramCircle(long double x, long double y, long double r) {
  DrawCadCircle(MapDiagramX(x), MapDiagramY(y), MapDiagramLengthY(r));
}

void DrawDiagramText(std::string_view text, long double x, long double y) {
  DrawCadText(text, MapDiagramX(x), MapDiagramY(y));
}

void SetDiagramTextStyle(std::int32_t font, long double angle, long double height,
                         long double width) {
  // The larger ratio wins: a diagram of 160 by 120 gives max(1, 1.2) = 1.2, so a height of 3.5
  // becomes 4.2 on the sheet.
  const long double k = std::max(W().Width / 160, W().Height / 100);
  SetCadTextStyle(font, static_cast<double>(angle), static_cast<double>(height * k),
                  static_cast<double>(width * k));
}

void DrawDiagramMarker(std::int32_t kind, long double x, long double y) {
  // Sizes are fractions of the spans, which makes the symbols independent of the data's units. The
  // circle's radius is 1.5 / 150 of the y span, or 1.2 mm at a Height of 120.
  const long double sx = W().XRange / 150, sy = W().YRange / 150;
  switch (kind) {
    case 1:
      DrawDiagramCircle(x, y, 1.5L * sy);
      break;
    case 2:
      DrawDiagramRect(x - sx, y - sy, x + sx, y + sy);
      break;
    // The fourth line returns to the starting corner to close the outline. Near the border its
    // sides can be clipped or dropped, whereas the circle and square are drawn unclipped.
    case 3: {
      const long double dx = 1.2L * sx, dy = 1.5L * sy;
      SetDiagramCursor(x - dx, y);
      DrawDiagramLineTo(x, y + dy);
      DrawDiagramLineTo(x + dx, y);
      DrawDiagramLineTo(x, y - dy);
      DrawDiagramLineTo(x - dx, y);
      break;
    }
    case 4:
      SetDiagramCursor(x - sx, y - sy);
      DrawDiagramLineTo(x, y + sy);
      DrawDiagramLineTo(x + sx, y - sy);
      DrawDiagramLineTo(x - sx, y - sy);
      break;
    default:
      break;
  }
}

void DrawDiagramLegendLine(std::string_view text, std::int32_t kind) {
  // Position and height are copied before the marker is drawn, because kinds 3 and 4 move the CAD
  // cursor; it is put back below so that the text starts where the caller left it. The marker's
  // centre is converted to diagram units since DrawDiagramMarker maps it again.
  const long double cx = CadOutputState.CursorX, cy = CadOutputState.CursorY;
  const long double h = CadOutputState.TextHeight;
  DrawDiagramMarker(kind, UnmapDiagramX(cx - h), UnmapDiagramY(cy + h / 2));
  SetCadCursor(cx, cy);
  DrawCadTextLine(text);
}

void DrawDiagramMarkedLine(std::int32_t kind, long double x1, long double y1, long double x2,
                           long double y2) {
  DrawDiagramClippedLine(x1, y1, x2, y2);
  const TDiagramWindow& w = W();
  const long double step = w.MarkerStep;
  // The positions run up to the first one beyond XMax - step; a step too fine for the
  // window would never get there.
  if (StepCount(w.XMin, w.XMax, step, 1e6L) < 0) return;
  // Positions are counted from XMin and not from x1, so the segments of one curve share a single
  // grid. Multiplying by k avoids the rounding error that repeated addition would pile up.
  for (std::int32_t k = 1;; ++k) {
    const long double t = w.XMin + k * step;
    // Passing this test implies x2 > x1, so the division below cannot be by zero. With XMin 0 and
    // step 20, the segment (30, 0) to (70, 40) gets markers at (40, 10) and (60, 30).
    if (x1 < t && t < x2) {
      const long double y = y1 + (t - x1) * (y2 - y1) / (x2 - x1);
      if (w.YMin <= y && y <= w.YMax) DrawDiagramMarker(kind, t, y);
    }
    // Tested after drawing, so the last grid position is still served: with XMax 100 and step 20,
    // 80 does not exceed 80, and the loop ends after 100.
    if (t > w.XMax - step) break;
  }
}

// Position and length are sheet values, so callers map the tip themselves. The base is a quarter
// of the length wide: a length of 6.4 gives 0.8 to each side of the axis.
void DrawDiagramArrowHead(std::int32_t direction, long double x, long double y,
                          long double length) {
  const long double l = length, wd = length / 8;
  // The solid takes four corners; repeating the tip as the last one makes it a triangle.
  auto solid = [&](long double x2, long double y2, long double x3, long double y3) {
    DrawCadSolid(static_cast<double>(x), static_cast<double>(y), static_cast<double>(x2),
                 static_cast<double>(y2), static_cast<double>(x3), static_cast<double>(y3),
                 static_cast<double>(x), static_cast<double>(y));
  };
  switch (direction) {
    case 0:
    case 1:
      solid(x - l, y + wd, x - l, y - wd);
      break;
    case 2:
      solid(x - wd, y - l, x + wd, y - l);
      break;
    case 3:
      solid(x + l, y - wd, x + l, y + wd);
      break;
    case 4:
      solid(x + wd, y + l, x - wd, y + l);
      break;
    default:
      break;
  }
}

// Only the geometry is mapped. The value and tolerance texts pass through unchanged, so the caller
// must supply the numbers in diagram units or whatever else is to be shown.
void DrawDiagramDimensionX(std::string_view value, std::string_view upper,
                           std::string_view lower, long double x1, long double y1,
                           long double x2, long double y2, long double yd) {
  DrawDimensionX(value, upper, lower, MapDiagramX(x1), MapDiagramY(y1), MapDiagramX(x2),
                 MapDiagramY(y2), MapDiagramY(yd));
}

void DrawDiagramDimensionY(std::string_view value, std::string_view upper,
                           std::string_view lower, long double x1, long double y1,
                           long double x2, long double y2, long double xd) {
  DrawDimensionY(value, upper, lower, MapDiagramX(x1), MapDiagramY(y1), MapDiagramX(x2),
                 MapDiagramY(y2), MapDiagramX(xd));
}

void DrawDiagramAxes(std::string_view x_label, std::string_view y_label, std::string_view title,
                     long double xmin, long double ymin, long double xmax, long double ymax,
                     std::int32_t label_placement) {
  TDiagramWindow& w = W();
  PrintDefaults.SheetFrameKind = 1;

  SetCadLayer(4);
  SetDiagramTextStyle(2, 0, 3.5L, 2.5L);
  // The title needs just size and origin, so it can precede the window setup. Centring reckons 3.5
  // mm per byte: 20 bytes in a Width of 160 start 80 - 35 = 45 mm from the origin, and a long
  // title starts at the origin instead of left of it.
  DrawCadText(title,
              std::max(w.OriginX,
                       w.OriginX + w.Width / 2 - static_cast<long double>(title.size()) * 3.5L / 2),
              w.OriginY + w.Height + 3);

  SetCadLayer(17);
  long double x_lo, x_hi, x_step, y_lo, y_hi, y_step;
  NiceAxis(x_lo, x_hi, x_step, xmin, xmax, 6);
  NiceAxis(y_lo, y_hi, y_step, ymin, ymax, 6);
  // This must come before any mapped drawing below, which would otherwise use the previous bounds.
  SetDiagramWindow(x_lo, y_lo, x_hi, y_hi);
  // Sharing the tick step puts curve markers on the vertical grid lines.
  w.MarkerStep = x_step;
  // A count of -1 makes the tick and grid loops for that axis run zero times.
  const std::int32_t x_ticks = StepCount(w.XMin, w.XMax, x_step);
  const std::int32_t y_ticks = StepCount(w.YMin, w.YMax, y_step);

  if (w.YMin <= 0 && 0 <= w.YMax) {
    DrawDiagramLine(w.XMin, 0, w.XMax + 0.05L * w.XRange, 0);
    DrawDiagramArrowHead(1, MapDiagramX(w.XMax + 0.05L * w.XRange), MapDiagramY(0),
                         0.04L * w.Width);
  }

  SetDiagramTextStyle(2, 0, 2.5L, 2.2L);
  for (std::int32_t i = 0; i <= x_ticks; ++i) {
    const long double v = w.XMin + i * x_step;
    DrawDiagramLine(v, w.YMin, v, w.YMin - 0.01L * w.YRange);
    DrawDiagramText(FmtRealAuto(v), v - 0.03L * w.XMax, w.YMin - 0.07L * w.YRange);
  }
  if (label_placement < 2)
    DrawDiagramText(x_label, 1.06L * w.XMax, w.YMin - 0.07L * w.YRange);
  else if (label_placement == 2)
    DrawDiagramText(x_label, 1.01L * w.XMax, w.YMin + 0.03L * w.YRange);

  DrawDiagramLine(0, w.YMin, 0, w.YMax + 0.05L * w.YRange);
  DrawDiagramArrowHead(2, MapDiagramX(0), MapDiagramY(w.YMax + 0.05L * w.YRange),
                       0.04L * w.Height);

  SetDiagramTextStyle(2, 0, 2.5L, 2.0L);
  for (std::int32_t i = 0; i <= y_ticks; ++i) {
    const long double v = w.YMin + i * y_step;
    DrawDiagramLine(w.XMin, v, w.XMin - 0.01L * w.XRange, v);
    DrawDiagramText(FmtRealAuto(v), w.XMin - 0.1L * w.XRange, v - 0.01L * w.YRange);
  }
  DrawDiagramText(y_label, w.XMin - 0.1L * w.XRange, w.YMax + 0.07L * w.YRange);

  SetCadLayer(17);
  SetCadLineStyle(1);
  // Reusing the tick counts and steps makes the grid meet the ticks. Both ends are included, so
  // the grid also draws the frame of the window.
  for (std::int32_t i = 0; i <= x_ticks; ++i) {
    const long double v = w.XMin + i * x_step;
    DrawDiagramLine(v, w.YMin, v, w.YMax);
  }
  for (std::int32_t i = 0; i <= y_ticks; ++i) {
    const long double v = w.YMin + i * y_step;
    DrawDiagramLine(w.XMin, v, w.XMax, v);
  }
}
