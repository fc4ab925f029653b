// Diagram kit: an x-y diagram placed in a rectangle of the sheet and drawn into the current
// CAD output, so that a diagram reaches every target alike. The one diagram window maps
// diagram values to sheet millimetres and back; lines are clipped to it, curves carry
// marker symbols on the x grid, and DrawDiagramAxes draws a complete pair of axes with
// rounded scales, ticks, numbers, labels and grid.
//
// A caller sets size and origin, then DrawDiagramAxes (which sets the window from the data
// range) or SetDiagramWindow, then draws; the CAD output must be open with its entities
// begun. The window keeps what the last drawing set.
#pragma once

#include <cstdint>
#include <string_view>

struct TDiagramWindow {
  long double Width = 160, Height = 120;  // sheet mm
  long double OriginX = 0, OriginY = 0;   // lower left corner on the sheet
  long double XMin = 0, XMax = 160;
  long double YMin = 100, YMax = 120;
  // Spans as last set by SetDiagramWindow (tolerances, offsets, marker sizes).
  long double XRange = 1, YRange = 1;
  long double CursorX = 0, CursorY = 0;  // diagram units
  long double MarkerStep = 0;            // x spacing of markers; DrawDiagramAxes sets it
};

extern TDiagramWindow DiagramWindow;

// Defaults; also the module start.
void ResetDiagramWindow();
void SetDiagramSize(long double width, long double height);
void SetDiagramOrigin(long double x, long double y);
void SetDiagramWindow(long double xmin, long double ymin, long double xmax, long double ymax);

// An empty window or a zero size maps everything onto the origin (and back onto the lower
// bound) instead of dividing by zero.
long double MapDiagramX(long double x);
long double MapDiagramY(long double y);
long double MapDiagramLengthY(long double length);
long double UnmapDiagramX(long double sx);
long double UnmapDiagramY(long double sy);

// Moves the CAD current point to the mapped point and the diagram one to (x, y).
void SetDiagramCursor(long double x, long double y);
// Clipped line from the diagram current point; the CAD current point stays.
void DrawDiagramLineTo(long double x, long double y);
// Both ends within the window widened by 1 %: drawn as it is. Neither end in the window:
// nothing, even when the segment crosses it. Otherwise clipped to the window.
void DrawDiagramClippedLine(long double x1, long double y1, long double x2, long double y2);
void DrawDiagramLine(long double x1, long double y1, long double x2, long double y2);
void DrawDiagramRect(long double x1, long double y1, long double x2, long double y2);
void DrawDiagramCircle(long double x, long double y, long double r);
void DrawDiagramText(std::string_view text, long double x, long double y);
// Heights and widths grow with the diagram: k = max(Width / 160, Height / 100).
void SetDiagramTextStyle(std::int32_t font, long double angle, long double height,
                         long double width);

// 1 circle, 2 square, 3 diamond, 4 triangle, other kinds nothing. The outlines of 3 and 4
// are clipped lines and move the diagram current point.
void DrawDiagramMarker(std::int32_t kind, long double x, long double y);
// Marker left of the CAD current point, then the text there; the point moves one line down.
void DrawDiagramLegendLine(std::string_view text, std::int32_t kind);
// Clipped segment with a marker at every x grid position strictly between its ends (left to
// right only) inside the window. A MarkerStep of 0 or below draws no markers.
void DrawDiagramMarkedLine(std::int32_t kind, long double x1, long double y1, long double x2,
                           long double y2);
// Filled head with its tip at the sheet point (x, y): 0 or 1 right, 2 up, 3 left, 4 down.
void DrawDiagramArrowHead(std::int32_t direction, long double x, long double y,
                          long double length);
void DrawDiagramDimensionX(std::string_view value, std::string_view upper,
                           std::string_view lower, long double x1, long double y1,
                           long double x2, long double y2, long double yd);
void DrawDiagramDimensionY(std::string_view value, std::string_view upper,
                           std::string_view lower, long double x1, long double y1,
                           long double x2, long double y2, long double xd);

// Title, rounded scales (6 divisions), the x axis when 0 lies in the y range, the y axis at
// x = 0, ticks, numbers, labels and grid. Label placement: below 2 the x label right of the
// numbers, 2 above the axis end, above 2 none. Leaves the window, marker step, layer 17,
// text style, screen line style 1 and SheetFrameKind 1 set.
void DrawDiagramAxes(std::string_view x_label, std::string_view y_label, std::string_view title,
                     long double xmin, long double ymin, long double xmax, long double ymax,
                     std::int32_t label_placement);
