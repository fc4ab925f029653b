// The replay of the display list: every record is drawn, from the form the list parsed when
// the record was added, with the window record before it and the zoom current now. Runs of
// lines go to the canvas together.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "base/mathx.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/readable_colour.h"
#include "cad/talvgraf.h"

namespace {

constexpr std::size_t kEventPassEvery = 50000;

// Paper width of one step of a layer's line width: 1, 2 and 3 print as the thin, wide and
// widest lines of a drawing (0.25, 0.5 and 0.75 mm).
constexpr long double kPaperMillimetresPerWidth = 0.25L;

// Toolkits draw with AVX and may return with the upper halves of the vector registers in
// use; the SSE arithmetic of the mapping then waits on those halves at every instruction
// (several times slower). Clearing them before a run of lines costs a cycle.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void ClearUpperHalvesAvx() { _mm256_zeroupper(); }
void ClearUpperHalves() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) ClearUpperHalvesAvx();
}
#else
void ClearUpperHalves() {}
#endif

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

// The window mapping of TGraphWindow::ScreenPoint with the view read once (again after
// anything that may change it) and the rounding done by the FPU's own round-to-even when
// that is the rounding mode in force.
class ScreenMapping {
 public:
  void Refresh() {
    const TZoomWindow& z = GraphicsDefaults.ZoomWindow;
    xmin_ = z.XMin;
    ymin_ = z.YMin;
    // The window's fit enters the scales and the viewport's corner as in ScreenPoint.
    sx_ = ScaleX * ScreenFit;
    sy_ = ScaleY * ScreenFit;
    left_ = RoundHalfEvenToInt32(Viewport.left * ScreenFit);
    bottom_ = RoundHalfEvenToInt32(Viewport.bottom * ScreenFit);
    fast_round_ = std::fegetround() == FE_TONEAREST;
    // The quick mapping from the reals rounded to floats, in doubles: for a real x of the
    // list, |u - L| <= |s| (|x| + |min| + 2^-126) 2^-22, where L is the value in long double
    // and u the one from the float, each rounding in whatever mode; the 2^-126 covers a real
    // below the floats' normal range, which rounds to a float at most 2^-150 off. Where u is
    // further than twice that from a half, both round alike.
    xmin_d_ = static_cast<double>(xmin_);
    ymin_d_ = static_cast<double>(ymin_);
    sx_d_ = static_cast<double>(sx_);
    sy_d_ = static_cast<double>(sy_);
    ex_ = std::fabs(sx_d_) * 0x1p-21;
    ey_ = std::fabs(sy_d_) * 0x1p-21;
    xabs_ = std::fabs(xmin_d_) + 0x1p-126;
    yabs_ = std::fabs(ymin_d_) + 0x1p-126;
    quick_ = std::isfinite(ex_) && std::isfinite(ey_) && std::isfinite(xabs_) &&
             std::isfinite(yabs_);
  }
  GraphPoint P(long double x, long double y) const {
    return {Clamped(std::int64_t{Round((x - xmin_) * sx_)} + left_),
            Clamped(std::int64_t{bottom_} - Round((y - ymin_) * sy_))};
  }
  // The point of the reals v[0], v[1] (their floats f[0], f[1]): the same as P.
  GraphPoint P(const long double* v, const float* f) const {
    std::int32_t rx = 0, ry = 0;
    if (!quick_ || !Quick(f[0], xmin_d_, xabs_, sx_d_, ex_, rx)) rx = Round((v[0] - xmin_) * sx_);
    if (!quick_ || !Quick(f[1], ymin_d_, yabs_, sy_d_, ey_, ry)) ry = Round((v[1] - ymin_) * sy_);
    return {Clamped(std::int64_t{rx} + left_), Clamped(std::int64_t{bottom_} - ry)};
  }

 private:
  static bool Quick(float f, double min, double min_abs, double scale, double eps,
                    std::int32_t& out) {
    const double x = f;
    const double u = (x - min) * scale;
    if (!(std::fabs(u) < 2147483647.0)) return false;
    // u rounded to an integer (1.5 * 2^52 leaves no fraction bits); the margin check below
    // holds only for the nearest one, whatever the rounding mode. 2^-50 covers the
    // rounding of the margin itself.
    const double r = (u + 0x1.8p52) - 0x1.8p52;
    const double margin = (std::fabs(x) + min_abs) * eps + 0x1p-50;
    if (!(std::fabs(u - r) <= 0.5 - margin)) return false;
    out = static_cast<std::int32_t>(r);
    return true;
  }
  static std::int32_t Clamped(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  }
  std::int32_t Round(long double v) const {
    // Inside this range half-even rounding to an integer never needs the clamping. Adding
    // 1.5 * 2^63 rounds v to an integer in the FPU's mode (to even) and leaves that integer
    // in the low bits of the 64-bit mantissa.
    if (fast_round_ && std::fabs(v) < 2147483647.0L) {
      static_assert(std::numeric_limits<long double>::digits == 64);
      const long double shifted = v + kRoundShift;
      std::uint64_t mantissa = 0;
      std::memcpy(&mantissa, &shifted, sizeof mantissa);
      return static_cast<std::int32_t>(static_cast<std::int64_t>(mantissa - kShiftMantissa));
    }
    return RoundHalfEvenToInt32(v);
  }
  static constexpr long double kRoundShift = 0x1.8p63L;
  static constexpr std::uint64_t kShiftMantissa = 0xC000000000000000u;
  long double xmin_ = 0, ymin_ = 0, sx_ = 1, sy_ = 1;
  std::int32_t left_ = 0, bottom_ = 0;
  bool fast_round_ = false;
  bool quick_ = false;
  double xmin_d_ = 0, ymin_d_ = 0, sx_d_ = 1, sy_d_ = 1;
  double ex_ = 0, ey_ = 0, xabs_ = 0, yabs_ = 0;  // per unit of |x| + |min|, and |min|
};

// One canvas with its mapping, and the lines waiting to be drawn on it: a short batch, so
// that the points stay in the cache between their mapping and their drawing.
struct Target {
  static constexpr std::size_t kBatch = 1024;  // lines

  GraphCanvas* canvas = nullptr;
  bool printer = false;
  const ScreenMapping* screen = nullptr;
  std::vector<GraphPoint> ends = std::vector<GraphPoint>(2 * kBatch);  // two a line
  std::size_t used = 0;                                                  // of ends

  GraphPoint P(long double x, long double y) const {
    return printer ? TGraphWindow::PrinterPoint(x, y, canvas->Width(), canvas->Height())
                   : screen->P(x, y);
  }
  void Add(GraphPoint a, GraphPoint b) {
    ends[used] = a;
    ends[used + 1] = b;
    used += 2;
    if (used == ends.size()) Flush();
  }
  void Flush() {
    if (used == 0) return;
    canvas->Lines(ends.data(), used / 2);
    used = 0;
  }
  // What the target draws on: the page is white paper.
  GraphRgb Ground(GraphRgb background) const { return printer ? kWhitePaper : background; }
  // A colour as it reads on the target.
  GraphRgb Readable(GraphRgb colour, GraphRgb background) const {
    return ReadableOn(colour, Ground(background));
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

// What a replay carries from record to record: the canvases with their mappings, and the
// text style and colour the list set last.
struct TGraphWindow::ReplayPass {
  ReplayPass(GraphCanvas& window_canvas, GraphCanvas* printer_canvas)
      : window(window_canvas), printing(printer_canvas != nullptr), count(printing ? 2 : 1) {
    screen.Refresh();
    targets[0].canvas = &window;
    targets[0].screen = &screen;
    targets[1].canvas = printer_canvas;
    targets[1].printer = true;
    targets[1].screen = &screen;
    // A layer's width is a number of pen steps; on paper a step is a fixed length, so a
    // print looks the same from every screen and window, and a line type's pattern
    // (counted in pen widths) never shrinks to the printer's finest dot.
    if (printing) {
      const long double ppm = printer_canvas->PixelsPerMillimetre();
      page_unit = kPaperMillimetresPerWidth * (std::isfinite(ppm) && ppm > 0 ? ppm : 1);
    }
  }
  GraphCanvas* Printer() const { return targets[1].canvas; }
  // What a picture draws before its first colour, it draws with the canvas's black pen and
  // font: on a dark ground in a shade that reads there.
  void Ink(GraphRgb background) {
    inked = true;
    for (int k = 0; k < count; ++k) {
      const GraphRgb start = targets[k].Readable(kBlack, background);
      if (start == kBlack) continue;
      targets[k].canvas->SetPenColour(start);
      targets[k].canvas->SetFontColour(start);
    }
  }
  // Texts go on the page only while printing.
  Target& TextTarget() { return targets[count - 1]; }
  void Flush() {
    for (int k = 0; k < count; ++k) targets[k].Flush();
  }
  std::int32_t PrinterWidth(std::int32_t n) const {
    const long double w = std::max<std::int32_t>(1, n) * page_unit;
    return static_cast<std::int32_t>(std::clamp<long double>(std::round(w), 1, 1000000));
  }

  GraphCanvas& window;
  const bool printing;
  const int count;  // of targets: the window, and the page while printing
  ScreenMapping screen;
  Target targets[2];
  long double page_unit = 1;
  std::int32_t text_colour = 1;
  long double text_height = 3.5L;
  long double text_width_factor = 1;  // width over height of the text style
  long double text_angle = 0;         // degrees counter-clockwise, of the text style
  bool inked = false;                 // pen and font set by a colour or for the first drawing
};

void TGraphWindow::Replay(GraphCanvas& window, GraphCanvas* printer_canvas) {
  SetWaitCursor();
  ReplayPass pass(window, PrintToPrinter == 1 ? printer_canvas : nullptr);
  CurrentLineStyle = 99;
  CurrentLineWidth = 1;
  if (pass.printing)
    pass.Printer()->SetPenWidth(pass.PrinterWidth(1));
  else
    window.SetPenWidth(1);

  if (pass.printing && PrintDefaults.PrintBorder) {
    GraphCanvas& page = *pass.Printer();
    if (BlockConfig.ColourGraphics == 1)
      page.SetPenColour(ReadableOn(GraphicsPalette[11], kWhitePaper));
    const Target& t = pass.targets[1];
    const TWorldWindow w = WorldWindow;
    page.MoveTo(t.P(w.XMin, w.YMin));
    page.LineTo(t.P(w.XMin, w.YMax));
    page.LineTo(t.P(w.XMax, w.YMax));
    page.LineTo(t.P(w.XMax, w.YMin));
    page.LineTo(t.P(w.XMin, w.YMin));
  }

  std::size_t i = 0;
  while (DisplayList && i < DisplayList->size()) {
    if (i % kEventPassEvery == 0) {
      pass.Flush();
      ProcessPendingEvents();
      if (ReplayTakenOver()) {
        SetOldCursor();
        return;
      }
      if (!DisplayList || i >= DisplayList->size()) break;
      pass.screen.Refresh();
    }
    const std::int32_t code = DisplayList->Item(i).code;
    if (!pass.inked && code >= dlMoveTo && code <= dlSolid) pass.Ink(BackgroundRgb());
    if (code == dlLine) {
      i = ReplayLineRun(pass, i);
      continue;
    }
    pass.Flush();
    if (!ReplayRecord(pass, i)) {
      SetOldCursor();
      return;
    }
    ++i;
  }
  pass.Flush();
  SetOldCursor();
}

std::size_t TGraphWindow::ReplayLineRun(ReplayPass& pass, std::size_t i) {
  // The bulk of every picture: a run of lines, up to the next pass of events, kept until
  // something else is drawn or changed.
  const TDisplayList& list = *DisplayList;
  const std::size_t stop = std::min(list.size(), (i / kEventPassEvery + 1) * kEventPassEvery);
  std::size_t j = i;
  if (pass.count == 2) {
    for (; j < stop && list.Item(j).code == dlLine; ++j) {
      const long double* w = list.Reals(list.Item(j));
      for (Target& t : pass.targets) t.Add(t.P(w[0], w[1]), t.P(w[2], w[3]));
    }
    return j;
  }
  // A run's reals follow one another: read as one stream, not record by record.
  Target& t = pass.targets[0];
  while (j < stop && list.Item(j).code == dlLine) {
    const DisplayItem& line = list.Item(j);
    const std::size_t run = line.n > 0 ? std::min(static_cast<std::size_t>(line.n), stop - j) : 1;
    const long double* w = list.Reals(line);
    const float* f = list.Floats(line);
    ClearUpperHalves();
    for (std::size_t k = 0; k < run; ++k, w += 4, f += 4)
      t.Add(pass.screen.P(w, f), pass.screen.P(w + 2, f + 2));
    j += run;
  }
  return j;
}

bool TGraphWindow::ReplayRecord(ReplayPass& pass, std::size_t i) {
  const DisplayItem& item = DisplayList->Item(i);
  const long double* v = DisplayList->Reals(item);
  const int count = pass.count;
  Target* targets = pass.targets;
  switch (item.code) {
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
    case dlArc:
      for (int k = 0; k < count; ++k)
        targets[k].canvas->Arc(targets[k].P(v[0], v[1]), targets[k].P(v[2], v[3]),
                               targets[k].P(v[4], v[5]), targets[k].P(v[6], v[7]));
      break;
    case dlText:
      ReplayText(pass, i);
      break;
    case dlSolid:
      for (int k = 0; k < count; ++k) {
        GraphCanvas& c = *targets[k].canvas;
        if (BlockConfig.ColourGraphics == 0)
          c.SetBrushColour(targets[k].Readable(kBlack, BackgroundRgb()));
        c.Polygon({targets[k].P(v[0], v[1]), targets[k].P(v[2], v[3]), targets[k].P(v[4], v[5]),
                   targets[k].P(v[6], v[7])});
      }
      break;
    case dlColor:
      ReplayColour(pass, item.n);
      break;
    case dlTextStyle:
      pass.text_height = v[0] * 1.6L * GraphicsDefaults.TextHeightFactor;
      // Whole turns draw as unturned; a value that is no angle leaves the text unturned.
      pass.text_angle = std::isfinite(v[3]) ? std::fmod(v[3], 360.0L) : 0;
      // A style without a usable width keeps the font's own proportions.
      pass.text_width_factor = v[0] > 0 && v[1] > 0 ? v[1] / v[0] : 1;
      break;
    case dlWindow:
      Viewport = {RoundHalfEvenToInt32(v[0]), RoundHalfEvenToInt32(v[1]),
                  RoundHalfEvenToInt32(v[2]), RoundHalfEvenToInt32(v[3])};
      WorldWindow = {v[4], v[5], v[6], v[7]};
      if (WorldWindow.XMax == WorldWindow.XMin || WorldWindow.YMax == WorldWindow.YMin) {
        RunFlags.AbortFlag = 1;
        return false;
      }
      SetScale(GraphicsDefaults.ZoomX1, GraphicsDefaults.ZoomY1, GraphicsDefaults.ZoomX2,
               GraphicsDefaults.ZoomY2);
      pass.screen.Refresh();
      break;
    case dlLineStyle:
      for (int k = 0; k < count; ++k) targets[k].canvas->SetPenStyle(PenStyleOf(item.n));
      break;
    case dlLineWidth:
      pass.window.SetPenWidth(item.n);
      if (pass.printing) pass.Printer()->SetPenWidth(pass.PrinterWidth(item.n));
      break;
    case dlSleep:
      if (!pass.printing && item.n > 0) PauseMs(item.n);
      break;
    default:
      break;
  }
  return true;
}

void TGraphWindow::ReplayText(ReplayPass& pass, std::size_t i) {
  Target& t = pass.TextTarget();
  GraphCanvas& c = *t.canvas;
  const long double* v = DisplayList->Reals(DisplayList->Item(i));
  const long double wanted = TextLengthOf(t, 0.68L * pass.text_height);
  const std::int32_t size = std::max(8, t.L(0.68L * pass.text_height));
  c.SetFont(GraphicsDefaults.GraphicsTextStyle.str(), size);
  if (pass.text_colour == 0) {
    c.SetFontColour(BackgroundRgb());
  } else if (BlockConfig.ColourGraphics == 0 ||
             (pass.printing && BlockConfig.WindowsPrintMode == 1)) {
    c.SetFontColour(t.Readable(kBlack, BackgroundRgb()));
  } else if (pass.text_colour >= 1 && pass.text_colour <= 15) {
    c.SetFontColour(t.Readable(GraphicsPalette[pass.text_colour], BackgroundRgb()));
  }
  const GraphPoint p = t.P(v[0], v[1]);
  const std::int32_t rise = RoundHalfEvenToInt32(0.8L * c.TextHeight("x"));
  // A text keeps the width its style gives it (the CAD width factor), also where the
  // smallest readable font is larger than the text: never wider than the font.
  const long double squeeze = std::clamp<long double>(
      pass.text_width_factor * std::max<long double>(wanted, 0) / size, 0.01L, 1.0L);
  // A turned text (a vertical dimension's) turns about its world point, as in the file.
  if (pass.text_angle != 0)
    c.TurnedTextOut(p, rise, DisplayList->Text(i), static_cast<double>(squeeze),
                    static_cast<double>(pass.text_angle));
  else
    c.TextOut({p.x, static_cast<std::int32_t>(
                        std::max<std::int64_t>(static_cast<std::int64_t>(p.y) - rise, INT32_MIN))},
              DisplayList->Text(i), static_cast<double>(squeeze));
}

void TGraphWindow::ReplayColour(ReplayPass& pass, std::int32_t n) {
  pass.text_colour = n;
  if (n == 0 && StepMode == 1) {
    if (ShowStepForm()) StepMode = 0;
    pass.screen.Refresh();
  }
  if (n != 0 && (n < 1 || n > 15)) return;
  pass.inked = true;
  for (int k = 0; k < pass.count; ++k) {
    const Target& t = pass.targets[k];
    GraphCanvas& c = *t.canvas;
    const bool colour =
        t.printer ? BlockConfig.WindowsPrintMode == 2 : BlockConfig.ColourGraphics == 1;
    if (n == 0) {
      c.SetPenColour(BackgroundRgb());
      c.SetBrushColour(BackgroundRgb());
      c.SetFontColour(BackgroundRgb());
    } else if (colour) {
      const GraphRgb rgb = t.Readable(GraphicsPalette[n], BackgroundRgb());
      c.SetPenColour(rgb);
      c.SetBrushColour(rgb);
      c.SetFontColour(rgb);
    } else {
      const GraphRgb ink = t.Readable(kBlack, BackgroundRgb());
      c.SetPenColour(ink);
      c.SetFontColour(ink);
      c.SetBrushColour(BackgroundRgb());
    }
  }
}
