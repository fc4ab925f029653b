// The replay of the display list: every record is parsed again and drawn with the window
// record before it and the zoom current now.
#include <algorithm>
#include <cstdint>

#include "base/mathx.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/talvgraf.h"

namespace {

constexpr std::size_t kEventPassEvery = 50000;

GraphPenStyle PenStyleOf(std::int32_t n) {
  switch (n) {
    case 1:
      return GraphPenStyle::Dotted;
    case 2:
      return GraphPenStyle::DashDot;
    case 3:
      return GraphPenStyle::Dashed;
    default:
      return GraphPenStyle::Solid;
  }
}

// One canvas with its mapping.
struct Target {
  GraphCanvas* canvas = nullptr;
  bool printer = false;

  GraphPoint P(long double x, long double y) const {
    return printer ? TGraphWindow::PrinterPoint(x, y, canvas->Width(), canvas->Height())
                   : TGraphWindow::ScreenPoint(x, y);
  }
  std::int32_t L(long double length) const {
    return printer ? TGraphWindow::PrinterLength(length, canvas->Width())
                   : TGraphWindow::ScreenLength(length);
  }
};

// A length on the target as a real, before rounding.
long double TextLengthOf(const Target& t, long double length) {
  return t.printer ? TGraphWindow::PrinterLengthReal(length, t.canvas->Width())
                   : TGraphWindow::ScreenLengthReal(length);
}

}  // namespace

void TGraphWindow::Replay(GraphCanvas& window, GraphCanvas* printer_canvas) {
  SetWaitCursor();
  const bool printing = PrintToPrinter == 1 && printer_canvas != nullptr;
  Target targets[2] = {{&window, false}, {printer_canvas, true}};
  const int count = printing ? 2 : 1;
  const Target& text_target = targets[count - 1];

  std::int32_t text_colour = 1;
  long double text_height = 3.5L;
  long double text_width_factor = 1;  // width over height of the text style
  CurrentLineStyle = 99;
  CurrentLineWidth = 1;
  (printing ? *printer_canvas : window).SetPenWidth(1);

  if (printing && PrintDefaults.PrintBorder) {
    if (BlockConfig.ColourGraphics == 1) printer_canvas->SetPenColour(GraphicsPalette[11]);
    const Target& t = targets[1];
    const TWorldWindow w = WorldWindow;
    printer_canvas->MoveTo(t.P(w.XMin, w.YMin));
    printer_canvas->LineTo(t.P(w.XMin, w.YMax));
    printer_canvas->LineTo(t.P(w.XMax, w.YMax));
    printer_canvas->LineTo(t.P(w.XMax, w.YMin));
    printer_canvas->LineTo(t.P(w.XMin, w.YMin));
  }

  for (std::size_t i = 0; DisplayList && i < DisplayList->size(); ++i) {
    if (i % kEventPassEvery == 0) {
      ProcessPendingEvents();
      if (!DisplayList || i >= DisplayList->size()) break;
    }
    const ParsedRecord r = ParseDisplayRecord((*DisplayList)[i]);
    const long double* v = r.v;
    switch (r.code) {
      case dlMoveTo:
        for (int k = 0; k < count; ++k) targets[k].canvas->MoveTo(targets[k].P(v[0], v[1]));
        break;
      case dlLineTo:
        for (int k = 0; k < count; ++k) targets[k].canvas->LineTo(targets[k].P(v[0], v[1]));
        break;
      case dlCircle:
        for (int k = 0; k < count; ++k)
          targets[k].canvas->Ellipse(targets[k].P(v[0] - v[2], v[1] - v[2]),
                                     targets[k].P(v[0] + v[2], v[1] + v[2]));
        break;
      case dlLine:
        for (int k = 0; k < count; ++k) {
          targets[k].canvas->MoveTo(targets[k].P(v[0], v[1]));
          targets[k].canvas->LineTo(targets[k].P(v[2], v[3]));
        }
        break;
      case dlArc:
        for (int k = 0; k < count; ++k)
          targets[k].canvas->Arc(targets[k].P(v[0], v[1]), targets[k].P(v[2], v[3]),
                                 targets[k].P(v[4], v[5]), targets[k].P(v[6], v[7]));
        break;
      case dlText: {
        // Texts go on the page only while printing.
        GraphCanvas& c = *text_target.canvas;
        const long double wanted = TextLengthOf(text_target, 0.68L * text_height);
        const std::int32_t size = std::max(8, text_target.L(0.68L * text_height));
        c.SetFont(GraphicsDefaults.GraphicsTextStyle.str(), size);
        if (text_colour == 0) {
          c.SetFontColour(BackgroundRgb());
        } else if (BlockConfig.ColourGraphics == 0 ||
                   (printing && BlockConfig.WindowsPrintMode == 1)) {
          c.SetFontColour(kBlack);
        } else if (text_colour >= 1 && text_colour <= 15) {
          c.SetFontColour(GraphicsPalette[text_colour]);
        }
        const GraphPoint p = text_target.P(v[0], v[1]);
        const std::int32_t rise = RoundHalfEvenToInt32(0.8L * c.TextHeight("x"));
        // A text keeps the width its style gives it (the CAD width factor), also where the
        // smallest readable font is larger than the text: never wider than the font.
        const long double squeeze =
            std::clamp<long double>(text_width_factor * std::max<long double>(wanted, 0) / size,
                                    0.01L, 1.0L);
        c.TextOut({p.x, static_cast<std::int32_t>(std::max<std::int64_t>(
                            static_cast<std::int64_t>(p.y) - rise, INT32_MIN))},
                  r.text, static_cast<double>(squeeze));
        break;
      }
      case dlSolid:
        for (int k = 0; k < count; ++k) {
          GraphCanvas& c = *targets[k].canvas;
          if (BlockConfig.ColourGraphics == 0) c.SetBrushColour(kBlack);
          c.Polygon({targets[k].P(v[0], v[1]), targets[k].P(v[2], v[3]), targets[k].P(v[4], v[5]),
                     targets[k].P(v[6], v[7])});
        }
        break;
      case dlColor: {
        const std::int32_t n = r.n;
        text_colour = n;
        if (n >= 1 && n <= 15) {
          for (int k = 0; k < count; ++k) {
            GraphCanvas& c = *targets[k].canvas;
            const bool colour = targets[k].printer ? BlockConfig.WindowsPrintMode == 2
                                                   : BlockConfig.ColourGraphics == 1;
            if (colour) {
              c.SetPenColour(GraphicsPalette[n]);
              c.SetBrushColour(GraphicsPalette[n]);
              c.SetFontColour(GraphicsPalette[n]);
            } else {
              c.SetPenColour(kBlack);
              c.SetFontColour(kBlack);
              c.SetBrushColour(BackgroundRgb());
            }
          }
        } else if (n == 0) {
          if (StepMode == 1 && ShowStepForm()) StepMode = 0;
          for (int k = 0; k < count; ++k) {
            GraphCanvas& c = *targets[k].canvas;
            c.SetPenColour(BackgroundRgb());
            c.SetBrushColour(BackgroundRgb());
            c.SetFontColour(BackgroundRgb());
          }
        }
        break;
      }
      case dlTextStyle:
        text_height = v[0] * 1.6L * GraphicsDefaults.TextHeightFactor;
        // A style without a usable width keeps the font's own proportions.
        text_width_factor = v[0] > 0 && v[1] > 0 ? v[1] / v[0] : 1;
        break;
      case dlWindow: {
        Viewport = {RoundHalfEvenToInt32(v[0]), RoundHalfEvenToInt32(v[1]),
                    RoundHalfEvenToInt32(v[2]), RoundHalfEvenToInt32(v[3])};
        WorldWindow = {v[4], v[5], v[6], v[7]};
        if (WorldWindow.XMax == WorldWindow.XMin || WorldWindow.YMax == WorldWindow.YMin) {
          RunFlags.AbortFlag = 1;
          SetOldCursor();
          return;
        }
        SetScale(GraphicsDefaults.ZoomX1, GraphicsDefaults.ZoomY1, GraphicsDefaults.ZoomX2,
                 GraphicsDefaults.ZoomY2);
        break;
      }
      case dlLineStyle:
        for (int k = 0; k < count; ++k) targets[k].canvas->SetPenStyle(PenStyleOf(r.n));
        break;
      case dlLineWidth:
        window.SetPenWidth(r.n);
        if (printing)
          printer_canvas->SetPenWidth(
              static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{r.n} - 1)));
        break;
      case dlSleep:
        if (!printing && r.n > 0) PauseMs(r.n);
        break;
      default:
        break;
    }
  }
  SetOldCursor();
}
