/*
 * Passes drawing calls on to GraphDevice and does nothing while that pointer is null. Layer turns
 * a layer number into line style, colour and width; style and colour go to GraphDevice, while the
 * width goes straight to the main form. Begin sets the wait cursor and End puts back the normal
 * one, so the two belong together around a drawing.
 */
#include "cad/screen_target.h"

#include <algorithm>

#include "cad/cad_settings.h"
#include "cad/dxf_writer.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"

namespace {

// Clamping before the cast keeps an out-of-range setting from wrapping: 300 becomes 255, not 44.
std::uint8_t AcadColour(std::int32_t colour) {
  return static_cast<std::uint8_t>(std::clamp(colour, 0, 255));
}

}  // namespace

std::uint16_t ScreenLayerWidth(std::int32_t layer) {
  if (layer >= 1 && layer <= 5)
    return static_cast<std::uint16_t>(std::clamp(CadSettings.LayerWidth[layer], 0, 65535));
  if (layer >= 16 && layer <= 31) {
    // A width outside 2..50 falls back to 1 and is not pulled to the nearest limit: 60 gives 1,
    // not 50.
    const std::int32_t w = CadSettings.HighLayerWidth[layer];
    return w >= 2 && w <= 50 ? static_cast<std::uint16_t>(w) : 1;
  }
  return 1;
}

void ScreenTarget::Begin() {
  if (!GraphDevice) return;
  GraphDevice->ClearDevice();
  GraphDevice->SetWaitCursor();
}

void ScreenTarget::Header(long double xmin, long double ymin, long double xmax, long double ymax) {
  if (GraphDevice) GraphDevice->Header(xmin, ymin, xmax, ymax);
}

void ScreenTarget::BeginEntities() {
  if (!GraphDevice) return;
  GraphDevice->ClearViewPort();
  GraphDevice->SetLineStyle(0);
}

void ScreenTarget::Layer(std::int32_t layer) {
  if (!GraphDevice) return;
  if (layer >= 0 && layer <= 5) {
    GraphDevice->SetLineStyle(layer == 1 ? 2 : layer == 2 ? 3 : 0);
    GraphDevice->SetColorAcad(AcadColour(CadSettings.LayerColour[layer]));
  } else {
    GraphDevice->SetLineStyle(0);
    // A layer outside 0..5 and 16..31 leaves the current colour as it is.
    if (layer >= 16 && layer <= 31)
      GraphDevice->SetColorAcad(AcadColour(CadSettings.HighLayerColour[layer]));
  }
  // The width goes to the window itself.
  if (FormVariables.MainForm) FormVariables.MainForm->SetLineWidth(ScreenLayerWidth(layer));
}

void ScreenTarget::LineStyle(std::uint16_t style) {
  if (GraphDevice) GraphDevice->SetLineStyle(style);
}

void ScreenTarget::TextStyle(std::int32_t font, long double angle, long double height,
                             long double width) {
  // The width is narrowed by 5 percent on the way to the device; height and angle pass unchanged.
  if (GraphDevice) GraphDevice->SetTextStyle(font, angle, height, 0.95L * width);
}

void ScreenTarget::Line(long double x1, long double y1, long double x2, long double y2) {
  if (GraphDevice) GraphDevice->Line(x1, y1, x2, y2);
}

void ScreenTarget::Circle(long double x, long double y, long double r) {
  if (GraphDevice) GraphDevice->Circle(x, y, r);
}

void ScreenTarget::Arc(long double x, long double y, long double start, long double end,
                       long double r) {
  if (!GraphDevice) return;
  // A full turn is a circle, as the files have it (an arc from 360 to 0 would sweep nothing).
  if (IsFullTurnArc(start, end))
    GraphDevice->Circle(x, y, r);
  else
    GraphDevice->Arc(x, y, start, end, r);
}

void ScreenTarget::Text(std::string_view text, long double x, long double y) {
  if (GraphDevice) GraphDevice->OutTextXY(text, x, y);
}

void ScreenTarget::Solid(long double x1, long double y1, long double x2, long double y2,
                         long double x3, long double y3, long double x4, long double y4) {
  // The last two corners change places so that the points run round the outline instead of
  // crossing it.
  if (GraphDevice) GraphDevice->Solid(x1, y1, x2, y2, x4, y4, x3, y3);
}

void ScreenTarget::End() {
  if (!GraphDevice) return;
  GraphDevice->ClearViewPort();
  GraphDevice->SetNormalCursor();
}
