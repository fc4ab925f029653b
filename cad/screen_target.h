// The screen as a CAD target: every call goes through GraphDevice into the display list of
// the main window, which replays it. Layers map to line styles, colours (AutoCAD colour
// numbers through the palette) and line widths; solids arrive in DXF corner order and are
// drawn 1, 2, 4, 3.
#pragma once

#include "cad/cad_target.h"

class ScreenTarget : public CadTarget {
 public:
  void Begin() override;
  void Header(long double xmin, long double ymin, long double xmax, long double ymax) override;
  void BeginEntities() override;
  void Layer(std::int32_t layer) override;
  void LineStyle(std::uint16_t style) override;
  void TextStyle(std::int32_t font, long double angle, long double height,
                 long double width) override;
  void Line(long double x1, long double y1, long double x2, long double y2) override;
  void Circle(long double x, long double y, long double r) override;
  void Arc(long double x, long double y, long double start, long double end,
           long double r) override;
  void Text(std::string_view text, long double x, long double y) override;
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4) override;
  void End() override;
};

// The window line width of a layer: layers 1..5 their configured width, 16..31 theirs when it
// lies in 2..50, every other layer 1.
std::uint16_t ScreenLayerWidth(std::int32_t layer);
