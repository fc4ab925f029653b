/*
 * Records drawing calls in DisplayList and keeps the view through which world coordinates reach
 * the screen or the printed page. SetWindow sets Viewport and WorldWindow, and SetScale then
 * derives the zoom window and ScaleX/ScaleY from them and a zoom rectangle in virtual screen
 * pixels. Keys and mouse change the view through SetScale without adding a zoom record.
 * ScreenPoint and PrinterPoint read this shared state at the time of the call, so a window must
 * have been set before they are used.
 */
#include "cad/talvgraf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/mathx.h"
#include "base/settings.h"
#include "base/shared_state.h"

TFormVariables FormVariables;
// While this is null the recording methods drop their records, but the window still updates its
// remembered colour, style and width.
TDisplayList* DisplayList = nullptr;
std::uint8_t PrintToPrinter = 0;
TViewport Viewport;
TWorldWindow WorldWindow;
// One slot each for a saved viewport and saved limits: a second save overwrites the first, so
// saves do not nest.
TViewport SavedViewport;
TWorldWindow SavedLimits;
// Virtual screen pixels per world unit, set by SetScale; ScreenFit below then takes those pixels
// to client pixels.
long double ScaleX = 1.0L, ScaleY = 1.0L;
GraphPoint DragStart, DragEnd;
long double ScreenFit = 1.0L;

namespace {

constexpr long double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr long double kInt32Max = std::numeric_limits<std::int32_t>::max();

// The virtual screen of the configured resolution.
long double ResX() { return BlockConfig.ResolutionHorizontal; }
long double ResY() { return BlockConfig.ResolutionVertical; }

std::int32_t Round(long double v) { return RoundHalfEvenToInt32(v); }

// Half-even rounding kept as a real, for results whose range is checked before use.
long double RoundReal(long double v) {
  // An infinity or NaN is handed back unchanged so that FitsInt32 can reject it afterwards.
  if (!std::isfinite(v)) return v;
  const long double f = std::floor(v);
  const long double d = v - f;
  // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, remainder 0.5,
  // odd floor) gives -2.
  if (d > 0.5L || (d == 0.5L && std::fmod(f, 2.0L) != 0)) return f + 1;
  return f;
}

// Must be asked before a cast to std::int32_t, because converting a real outside the integer's
// range is undefined behaviour.
bool FitsInt32(long double v) { return std::isfinite(v) && v >= kInt32Min && v <= kInt32Max; }

// Adding in 64 bits keeps the sum of two 32-bit values exact, and a result outside the 32-bit
// range stops at its limit instead of wrapping round.
std::int32_t ClampedSum(std::int64_t a, std::int64_t b) {
  const std::int64_t s = a + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      s, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A zero extent would make SetScale divide by zero. A reversed window, with its maximum below its
// minimum, is not degenerate here.
bool Degenerate(const TWorldWindow& w) { return w.XMax == w.XMin || w.YMax == w.YMin; }

// Scan codes of the kept pan and zoom commands.
constexpr char kScanF5 = 0x3F;
constexpr char kScanUp = 0x48;
constexpr char kScanDown = 0x50;
constexpr char kScanLeft = 0x4B;
constexpr char kScanRight = 0x4D;
constexpr char kScanPageUp = 0x49;
constexpr char kScanPageDown = 0x51;

}  // namespace

// Sets the shared view state back to its starting values, including the drag points, which
// FormCreate leaves alone. The colour, style and width remembered by a window are not touched.
void InitGraphicsWindow() {
  Viewport = TViewport{};
  SavedViewport = TViewport{};
  WorldWindow = TWorldWindow{};
  SavedLimits = TWorldWindow{};
  ScaleX = 1.0L;
  ScaleY = 1.0L;
  GraphicsDefaults.AspectFactor = 1.0L;
  GraphicsDefaults.ZoomFactor = 1.2L;
  GraphicsDefaults.PanFactor = 0.1L;
  PrintToPrinter = 0;
  DragStart = DragEnd = GraphPoint{};
}

void TGraphWindow::FormCreate() {
  Dragging = 0;
  DoubleClicked = 0;
  // Colour -1 and style 99 stand for "nothing set yet", so the first real colour and style differ
  // from them and get recorded. Width starts at 1, so a first SetLineWidth(1) adds no record.
  CurrentColour = -1;
  CurrentLineStyle = 99;
  CurrentLineWidth = 1;
  StepMode = 0;
  Viewport = TViewport{};
  SavedViewport = TViewport{};
  WorldWindow = TWorldWindow{};
  SavedLimits = TWorldWindow{};
  ScaleX = 1.0L;
  ScaleY = 1.0L;
  GraphicsDefaults.AspectFactor = 1.0L;
  GraphicsDefaults.ZoomFactor = 1.2L;
  GraphicsDefaults.PanFactor = 0.1L;
  PrintToPrinter = 0;
}

// --- Recording ---------------------------------------------------------------------------

void TGraphWindow::Record(std::string_view record) {
  if (DisplayList) DisplayList->push_back(record);
}

void TGraphWindow::RecordReals(DisplayListCode code, std::initializer_list<long double> reals) {
  if (DisplayList) DisplayList->AppendReals(code, reals);
}

void TGraphWindow::circle(long double x, long double y, long double r) {
  RecordReals(dlCircle, {x, y, r});
}

void TGraphWindow::line(long double x1, long double y1, long double x2, long double y2) {
  RecordReals(dlLine, {x1, y1, x2, y2});
}

// Stored as four separate line records running round the outline, so a replay needs no rectangle
// record.
void TGraphWindow::Rectangle(long double x1, long double y1, long double x2, long double y2) {
  line(x1, y1, x2, y1);
  line(x2, y1, x2, y2);
  line(x2, y2, x1, y2);
  line(x1, y2, x1, y1);
}

void TGraphWindow::Arc(long double x, long double y, long double a1, long double a2,
                       long double r) {
  const long double sweep = AngleDiffDeg(a1, a2);
  const long double r1 = DegreeToRad(a1), r2 = DegreeToRad(a2);
  const long double sx = x + r * std::cos(r1), sy = y + r * std::sin(r1);
  const long double ex = x + r * std::cos(r2), ey = y + r * std::sin(r2);
  // A sweep below 4 degrees is stored as its chord, which strays from the true arc by at most
  // about 0.0006 of the radius (1 - cos 2°).
  if (std::fabs(sweep) < 4) {
    line(sx, sy, ex, ey);
    return;
  }
  // The record holds two opposite corners of the circle's bounding box, then the start and end
  // points. Centre (0, 0), radius 10, from 0 to 90 degrees gives -10, -10, 10, 10, 10, 0, 0, 10.
  RecordReals(dlArc, {x - r, y - r, x + r, y + r, sx, sy, ex, ey});
}

void TGraphWindow::OutTextXY(std::string_view text, long double x, long double y) {
  if (DisplayList) DisplayList->AppendText(x, y, text);
}

void TGraphWindow::Solid(long double x1, long double y1, long double x2, long double y2,
                         long double x3, long double y3, long double x4, long double y4) {
  RecordReals(dlSolid, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TGraphWindow::SetColor(std::int32_t colour) {
  // A colour above the configured limit is ignored and the previous one stays in force. A repeated
  // colour is skipped too, which is why CurrentColour must match what the list last recorded.
  if (colour > static_cast<std::int32_t>(BlockConfig.GraphColourWord) || colour == CurrentColour)
    return;
  Record("8;" + std::to_string(colour));
  CurrentColour = colour;
}

void TGraphWindow::SetColorAcad(std::uint8_t acad_colour) { SetColor(GetColorTurbo(acad_colour)); }

void TGraphWindow::SetLineStyle(std::uint16_t style) {
  if (style == CurrentLineStyle) return;
  Record("11;" + std::to_string(style));
  CurrentLineStyle = style;
}

// The match is exact and case-sensitive; a name not listed here gives style 0.
void TGraphWindow::SetLineStyleName(std::string_view name) {
  std::uint16_t style = 0;
  if (name == "DOTTED" || name == "PUNKT") {
    style = 1;
  } else if (name == "CENTER" || name == "DASHDOT" || name == "STRICHPUNKT") {
    style = 2;
  } else if (name == "DASHED" || name == "HIDDEN" || name == "VERDECKT") {
    style = 3;
  }
  SetLineStyle(style);
}

void TGraphWindow::SetLineWidth(std::uint16_t width) {
  if (width == CurrentLineWidth) return;
  Record("12;" + std::to_string(width));
  CurrentLineWidth = width;
}

void TGraphWindow::SetTextStyle(std::int32_t font, long double angle, long double height,
                                long double width) {
  // The record's order is height, width, font, angle, which differs from the parameter order. No
  // text style is remembered, so a repeated one is recorded again.
  Record("9;" + FormatRecordReal(height) + ";" + FormatRecordReal(width) + ";" +
         std::to_string(font) + ";" + FormatRecordReal(angle));
}

// Does not wait here: the pause becomes a record among the drawing records.
void TGraphWindow::SleepMs(std::int32_t ms) { Record("13;" + std::to_string(ms)); }

void TGraphWindow::SetWindow(std::uint8_t keep_aspect, std::uint8_t inset, long double vx1,
                             long double vy1, long double vx2, long double vy2, long double xmin,
                             long double ymin, long double xmax, long double ymax) {
  TViewport v;
  v.left = Round(vx1 * ResX());
  v.right = Round(vx2 * ResX());
  // The viewport fractions count upwards while screen rows count downwards, so the top comes from
  // vy2. With a vertical resolution of 600, fractions 0 and 1 give top 0 and bottom 600, or 1 and
  // 599 with the inset.
  v.top = Round((1 - vy2) * ResY());
  v.bottom = Round((1 - vy1) * ResY());
  if (inset) {
    v.left = ClampedSum(v.left, 1);
    v.top = ClampedSum(v.top, 1);
    v.right = ClampedSum(v.right, -1);
    v.bottom = ClampedSum(v.bottom, -1);
  }
  Viewport = v;
  Record("10;" + std::to_string(v.left) + ";" + std::to_string(v.top) + ";" +
         std::to_string(v.right) + ";" + std::to_string(v.bottom) + ";" + FormatRecordReal(xmin) +
         ";" + FormatRecordReal(ymin) + ";" + FormatRecordReal(xmax) + ";" +
         FormatRecordReal(ymax));
  // The world window and KeepAspect must be in place before SetScale runs, since it reads both, as
  // well as the Viewport set above.
  WorldWindow = {xmin, ymin, xmax, ymax};
  GraphicsDefaults.KeepAspect = keep_aspect;
  // An empty world window raises the abort flag and leaves the zoom and scales as they were; the
  // viewport, world window and record have already changed by then.
  if (Degenerate(WorldWindow)) {
    RunFlags.AbortFlag = 1;
    return;
  }
  SetScale(v.left, v.top, v.right, v.bottom);
}

void TGraphWindow::Header(long double xmin, long double ymin, long double xmax, long double ymax) {
  // Screen aspect over world aspect (square pixels), from the window current before this
  // one; a degenerate window there keeps the factor it had.
  const long double w = WorldWindow.XMax - WorldWindow.XMin;
  const long double h = WorldWindow.YMax - WorldWindow.YMin;
  if (w != 0 && h != 0 && ResY() != 0) {
    // With a resolution of 1000 by 750 and an earlier window of 40 by 30 the factor is 1000 / 750
    // / 40 * 30 = 1. FormMouseUp applies it to the horizontal edges of a new zoom.
    const long double f = ResX() / ResY() / w * h;
    if (std::isfinite(f)) GraphicsDefaults.AspectFactor = f;
  }
  SetWindow(1, 1, 0, 0, 1, 1, xmin, ymin, xmax, ymax);
  SetLineStyle(0);
  // Has to follow SetWindow, because it copies the world window just set; RestoreLimit later
  // returns to these limits.
  SaveLimit();
}

// Goes through SetWindow, so it also appends a window record and drops the current zoom.
void TGraphWindow::RestoreLimit() {
  SetWindow(1, 1, 0, 0, 1, 1, SavedLimits.XMin, SavedLimits.YMin, SavedLimits.XMax,
            SavedLimits.YMax);
}

// Sets a unit world window, 0 to 1 both ways, over the full virtual screen with no inset and with
// independent x and y scales.
void TGraphWindow::ReSetWindow() {
  SetWindow(0, 0, 0, 0, 1, 1, 0, 0, 1, 1);
  ResetZoom();
}

void TGraphWindow::Regen() {
  RestoreLimit();
  SetWindow(1, 1, 0, 0, 1, 1, 0, 0, 1, 1);
  ResetZoom();
  SetScale(GraphicsDefaults.ZoomX1, GraphicsDefaults.ZoomY1, GraphicsDefaults.ZoomX2,
           GraphicsDefaults.ZoomY2);
  ClearViewPort();
}

// Draws in a world window 20 wide and 17.5 high. The Header call comes first because it sets that
// window; the figure is then built from filled four-corner solids, their corners given in order
// round the outline.
void TGraphWindow::DrawTalvornLogo() {
  // A toothed ring around a hexagonal hub with a keyway, on a segmented base.
  Header(-1, -1, 19, 16.5);
  SetLineStyle(0);
  SetColor(9);
  constexpr int kBaseBlocks = 13;
  const long double step = 18.0L / kBaseBlocks;
  for (int i = 0; i < kBaseBlocks; ++i) {
    // Each block fills 82 percent of its step, leaving a gap before the next. The 0.35 shift of
    // the upper corners slants it, and the last block ends at about 18.1, inside the right edge at
    // 19.
    const long double x0 = i * step, x1 = x0 + step * 0.82L;
    Solid(x0, 0, x1, 0, x1 + 0.35L, 1.4L, x0 + 0.35L, 1.4L);
  }
  // Each tooth spans its whole pitch at the rim, so the teeth join into a ring.
  SetColor(13);
  constexpr int kTeeth = 41;
  const long double cx = 9, cy = 9.2L, r_rim = 4.6L, r_tip = 6.6L;
  for (int i = 0; i < kTeeth; ++i) {
    const long double a = 2 * M_PIl * i / kTeeth;
    // Half a pitch is 180 / 41, about 4.39 degrees; the tip takes 0.4 of that, so the teeth taper
    // outwards.
    const long double half_pitch = M_PIl / kTeeth, half_tip = M_PIl / kTeeth * 0.4L;
    Solid(cx + r_rim * std::cos(a - half_pitch), cy + r_rim * std::sin(a - half_pitch),
          cx + r_rim * std::cos(a + half_pitch), cy + r_rim * std::sin(a + half_pitch),
          cx + r_tip * std::cos(a + half_tip), cy + r_tip * std::sin(a + half_tip),
          cx + r_tip * std::cos(a - half_tip), cy + r_tip * std::sin(a - half_tip));
  }
  // The hub: the lower half of a hexagon and the two upper quarters beside the keyway.
  SetColor(9);
  // The height 2.08 is close to 2.4 times the sine of 60 degrees, which makes the hexagon regular.
  // The keyway is twice key wide, 0.8.
  const long double r = 2.4L, h = 2.08L, key = 0.4L;
  Solid(cx - r, cy, cx - r / 2, cy - h, cx + r / 2, cy - h, cx + r, cy);
  Solid(cx - r, cy, cx - key, cy, cx - key, cy + h, cx - r / 2, cy + h);
  Solid(cx + key, cy, cx + r, cy, cx + r / 2, cy + h, cx + key, cy + h);
  MoveTo(0, 0);
}

// --- View ------------------------------------------------------------------------------

void TGraphWindow::SetScale(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // A rectangle without width or height is refused and the present zoom kept, so callers may pass
  // one without checking.
  if (x1 == x2 || y1 == y2) return;
  const TViewport& v = Viewport;
  const long double vw = static_cast<long double>(v.right) - v.left;
  const long double vh = static_cast<long double>(v.bottom) - v.top;
  if (vw == 0 || vh == 0) return;
  GraphicsDefaults.ZoomX1 = x1;
  GraphicsDefaults.ZoomX2 = x2;
  GraphicsDefaults.ZoomY1 = y1;
  GraphicsDefaults.ZoomY2 = y2;
  const TWorldWindow& w = WorldWindow;
  TZoomWindow& z = GraphicsDefaults.ZoomWindow;
  const long double left = v.left, top = v.top;
  // The rectangle is read as a part of the viewport. With a viewport from 0 to 800 over a world
  // from 0 to 40, x1 = 200 and x2 = 600 give 10 to 30, and ScaleX becomes 800 / 20 = 40.
  z.XMin = (x1 - left) / vw * (w.XMax - w.XMin) + w.XMin;
  z.XMax = (x2 - left) / vw * (w.XMax - w.XMin) + w.XMin;
  // Here y1 at the viewport's top value yields the world's lower edge: the rectangle's y counts
  // upwards, unlike screen rows. The pan commands and FormMouseUp depend on this.
  z.YMin = (y1 - top) / vh * (w.YMax - w.YMin) + w.YMin;
  z.YMax = (y2 - top) / vh * (w.YMax - w.YMin) + w.YMin;
  ScaleX = vw / (z.XMax - z.XMin);
  ScaleY = vh / (z.YMax - z.YMin);
  // Levelling changes the scales but not the zoom window, which keeps the edges asked for.
  if (GraphicsDefaults.KeepAspect == 1) {
    // The virtual screen is drawn 1:1 onto square pixels, so equal scales keep a circle
    // round on every screen size. The smaller scale wins, anchored at the lower left.
    ScaleX = ScaleY = std::min(ScaleX, ScaleY);
  }
}

void TGraphWindow::ResetZoom() {
  // A zoom rectangle equal to the viewport makes the zoom window equal to the whole world window.
  SetScale(Viewport.left, Viewport.top, Viewport.right, Viewport.bottom);
}

void TGraphWindow::SaveViewPort() { SavedViewport = Viewport; }
// Brings back the viewport alone; the zoom window and scales keep their values until SetScale runs
// again.
void TGraphWindow::RetrieveViewPort() { Viewport = SavedViewport; }
void TGraphWindow::SaveLimit() { SavedLimits = WorldWindow; }

void TGraphWindow::Clear() {
  if (DisplayList) DisplayList->clear();
  // The colour remembered belongs to the picture just emptied: the next picture records its
  // first colour, or it would draw with whatever pen a replay starts with.
  CurrentColour = -1;
  RequestRepaint();
}

// Removes no records, unlike Clear: it asks for a repaint and leaves the busy cursor on when it
// returns.
void TGraphWindow::ClearViewPort() {
  SetWaitCursor();
  RequestRepaint();
}

void TGraphWindow::MoveTo(long double x, long double y) {
  pen_x_ = x;
  pen_y_ = y;
}

// Draws through the overlay from the remembered pen position and adds no record to the display
// list.
void TGraphWindow::LineTo(long double x, long double y) {
  OverlayLine(ScreenPoint(pen_x_, pen_y_), ScreenPoint(x, y));
  MoveTo(x, y);
}

void TGraphWindow::DrawRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                 std::int32_t y2) {
  OverlayRectangle({x1, y1}, {x2, y2});
}

void TGraphWindow::SetWaitCursor() { SetBusyCursorShape(true); }
void TGraphWindow::SetOldCursor() { SetBusyCursorShape(false); }

// --- Queries -----------------------------------------------------------------------------

long double TGraphWindow::EinX(long double f) const {
  // Turns a share of the whole world window into a world length, whatever the zoom: 0.5 of a
  // window 40 wide gives 20.
  return f * (WorldWindow.XMax - WorldWindow.XMin);
}
long double TGraphWindow::EinY(long double f) const {
  return f * (WorldWindow.YMax - WorldWindow.YMin);
}

std::uint8_t TGraphWindow::GetColorTurbo(std::uint8_t acad_colour) {
  int n = acad_colour;
  // Numbers above 15 fold into 1..16: 16 becomes 1 and gives 12, 31 becomes 16 and gives 9. So 0
  // comes out for colour 0 alone, and the result stays within 0..15.
  if (n > 15) n = (n & 15) + 1;
  static constexpr std::uint8_t kLow[8] = {0, 12, 14, 10, 11, 9, 13, 15};
  if (n <= 7) return kLow[n];
  return static_cast<std::uint8_t>(n - 7);
}

std::int32_t TGraphWindow::GetDirection(long double angle) {
  // Gives 1 when the direction is nearer to vertical than to horizontal; exactly 45 degrees counts
  // as horizontal. The angle is not reduced to one turn first, and the ranges cover -180 to 360.
  return ((angle > 45 && angle < 135) || (angle > 225 && angle < 315) ||
          (angle > -135 && angle < -45))
             ? 1
             : 0;
}

GraphRgb TGraphWindow::BackgroundRgb() const {
  return RgbOfColourValue(GraphicsDefaults.BackgroundColour);
}

// --- Keys and mouse ----------------------------------------------------------------------

void TGraphWindow::processKey(GraphKey key) {
  // The command travels through these two shared characters, which CarryOutZoomCommand reads back
  // below. A first character of 0 says that the second is a scan code; otherwise the first is the
  // plus or minus sign.
  char& c1 = BlockConfig.GraphKeyCode1;
  char& c2 = BlockConfig.GraphKeyCode2;
  switch (key) {
    case GraphKey::Esc:
    case GraphKey::F5:
      c1 = 0, c2 = kScanF5;
      ResetZoom();
      break;
    case GraphKey::Up:
      c1 = 0, c2 = kScanUp;
      break;
    case GraphKey::Down:
      c1 = 0, c2 = kScanDown;
      break;
    case GraphKey::Left:
      c1 = 0, c2 = kScanLeft;
      break;
    case GraphKey::Right:
      c1 = 0, c2 = kScanRight;
      break;
    case GraphKey::PageUp:
      c1 = 0, c2 = kScanPageUp;
      break;
    case GraphKey::PageDown:
      c1 = 0, c2 = kScanPageDown;
      break;
    case GraphKey::KeypadPlus:
      c1 = '+', c2 = ' ';
      break;
    case GraphKey::KeypadMinus:
      c1 = '-', c2 = ' ';
      break;
    case GraphKey::Other:
      break;
  }
  ClearViewPort();
  CarryOutZoomCommand();
}

void TGraphWindow::CarryOutZoomCommand() {
  const TGraphicsDefaults& g = GraphicsDefaults;
  // Copied as long double so that sums and differences of the 32-bit edges cannot overflow before
  // they are checked.
  const long double x1 = g.ZoomX1, x2 = g.ZoomX2, y1 = g.ZoomY1, y2 = g.ZoomY2;
  // Every new rectangle is checked against the integer range: a step beyond it does nothing.
  auto apply = [this](long double a, long double b, long double c, long double d) {
    if (FitsInt32(a) && FitsInt32(b) && FitsInt32(c) && FitsInt32(d))
      SetScale(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b),
               static_cast<std::int32_t>(c), static_cast<std::int32_t>(d));
  };
  auto pan_y = [&](long double factor) { return RoundReal((y2 - y1) * factor); };
  auto pan_x = [&](long double factor) { return RoundReal((x2 - x1) * factor); };
  auto zoom = [&](long double factor) {
    // The centre stays put while the size changes. For 0 to 800 and a factor of 1 / 1.2 the width
    // rounds to 667, half of it truncates to 333, and the new edges are 67 and 733. A width of 1
    // shrinks to equal edges, which SetScale refuses, so zooming in stops there.
    const long double cx = std::trunc((x1 + x2) / 2), cy = std::trunc((y1 + y2) / 2);
    const long double hw = std::trunc(RoundReal((x2 - x1) * factor) / 2);
    const long double hh = std::trunc(RoundReal((y2 - y1) * factor) / 2);
    apply(cx - hw, cy - hh, cx + hw, cy + hh);
  };
  const char c1 = BlockConfig.GraphKeyCode1, c2 = BlockConfig.GraphKeyCode2;
  if (c1 == '+' && c2 == ' ') {
    // A smaller rectangle means a larger picture, so plus uses the reciprocal of the zoom factor
    // and minus the factor itself.
    zoom(1 / g.ZoomFactor);
  } else if (c1 == '-' && c2 == ' ') {
    zoom(g.ZoomFactor);
  } else if (c1 == 0) {
    switch (c2) {
      case kScanF5:
        ResetZoom();
        break;
      case kScanUp: {
        // The rectangle moves against the picture: lowering y1 and y2 shows lower world values, so
        // the picture moves up. At a pan factor of 0.1 a rectangle 600 high moves by 60.
        const long double dh = pan_y(g.PanFactor);
        apply(x1, y1 - dh, x2, y2 - dh);
        break;
      }
      case kScanDown: {
        const long double dh = pan_y(g.PanFactor);
        apply(x1, y1 + dh, x2, y2 + dh);
        break;
      }
      case kScanLeft: {
        // Adding to both x edges shows more of the world's right side, so the picture moves left;
        // the next case is its mirror.
        const long double dw = pan_x(g.PanFactor);
        apply(x1 + dw, y1, x2 + dw, y2);
        break;
      }
      case kScanRight: {
        const long double dw = pan_x(g.PanFactor);
        apply(x1 - dw, y1, x2 - dw, y2);
        break;
      }
      case kScanPageUp: {
        // Five times the arrow key's step, which is half the visible height at a pan factor of
        // 0.1.
        const long double dh = pan_y(5 * g.PanFactor);
        apply(x1, y1 - dh, x2, y2 - dh);
        break;
      }
      case kScanPageDown: {
        const long double dh = pan_y(5 * g.PanFactor);
        apply(x1, y1 + dh, x2, y2 + dh);
        break;
      }
      default:
        break;
    }
  }
}

void TGraphWindow::FormMouseDown(GraphMouseButton button, std::int32_t x, std::int32_t y) {
  // Right drops the zoom. Left after a double click restores the saved limits and then goes on to
  // the unit window. A plain left press starts a drag, unless one is already running.
  if (button == GraphMouseButton::Right) {
    ResetZoom();
    ClearViewPort();
  } else if (button == GraphMouseButton::Left && DoubleClicked == 1) {
    RestoreLimit();
    ResetZoom();
    ReSetWindow();
    ClearViewPort();
  } else if (button == GraphMouseButton::Left && !Dragging) {
    Dragging = 1;
    DragStart = DragEnd = {x, y};
    DragChanged();
  }
  // Cleared on every press, so a double click affects one press at most.
  DoubleClicked = 0;
}

void TGraphWindow::FormMouseMove(std::int32_t x, std::int32_t y) {
  if (!Dragging) return;
  DragEnd = {x, y};
  DragChanged();
}

void TGraphWindow::FormMouseUp(GraphMouseButton button, std::int32_t x, std::int32_t y) {
  if (button != GraphMouseButton::Left || !Dragging) return;
  DragEnd = {x, y};
  // Cleared before DragChanged, so that call already finds the drag finished.
  Dragging = 0;
  DragChanged();
  // A click, or a drag straight along one axis, spans no area and leaves the view as it is.
  if (DragStart.x == DragEnd.x || DragStart.y == DragEnd.y) return;
  const long double w = ClientWidth(), h = ClientHeight();
  if (w <= 0 || h <= 0) return;
  SetWaitCursor();
  const TGraphicsDefaults& g = GraphicsDefaults;
  const long double zw = static_cast<long double>(g.ZoomX2) - g.ZoomX1;
  const long double zh = static_cast<long double>(g.ZoomY2) - g.ZoomY1;
  const long double min_x = std::min(DragStart.x, DragEnd.x),
                    max_x = std::max(DragStart.x, DragEnd.x);
  const long double min_y = std::min(DragStart.y, DragEnd.y),
                    max_y = std::max(DragStart.y, DragEnd.y);
  // Client pixels become a share of the present zoom rectangle, so zooms can be nested. In a
  // client 800 wide, a drag from 200 to 400 over a rectangle from 0 to 1000 gives 250 to 500.
  long double nx1 = min_x / w * zw + g.ZoomX1;
  long double nx2 = max_x / w * zw + g.ZoomX1;
  if (g.KeepAspect == 1) {
    nx1 *= g.AspectFactor;
    nx2 *= g.AspectFactor;
  }
  const long double rx1 = RoundReal(nx1), rx2 = RoundReal(nx2);
  // Client rows count downwards and the zoom rectangle's y upwards, so the lowest dragged row
  // gives the first edge. With a height of 600 and a rectangle from 0 to 600, rows 100 to 200
  // become 400 to 500.
  const long double ry1 = RoundReal((h - max_y) / h * zh + g.ZoomY1);
  const long double ry2 = RoundReal((h - min_y) / h * zh + g.ZoomY1);
  if (FitsInt32(rx1) && FitsInt32(rx2) && FitsInt32(ry1) && FitsInt32(ry2))
    SetScale(static_cast<std::int32_t>(rx1), static_cast<std::int32_t>(ry1),
             static_cast<std::int32_t>(rx2), static_cast<std::int32_t>(ry2));
  ClearViewPort();
}

// --- Mapping -----------------------------------------------------------------------------

long double ClientFit(std::int32_t w, std::int32_t h) {
  // An empty client area gives 1, so the fit never becomes zero or negative.
  if (w <= 0 || h <= 0) return 1;
  // The smaller ratio lets the whole virtual screen fit. Coordinates run from 0 to the resolution
  // inclusive, hence the + 1: for 1999 by 1499, a client of 1000 by 750 gives 0.5.
  return std::min(w / (ResX() + 1), h / (ResY() + 1));
}

GraphPoint TGraphWindow::ScreenPoint(long double x, long double y) {
  const TZoomWindow& z = GraphicsDefaults.ZoomWindow;
  // At a fit of 1 exactly the virtual screen's pixels.
  const long double f = ScreenFit;
  // World y grows upwards and rows downwards, so the y distance is subtracted from the viewport's
  // bottom. It is negated in 64 bits because the lowest 32-bit value has no 32-bit opposite.
  return {ClampedSum(Round((x - z.XMin) * ScaleX * f), Round(Viewport.left * f)),
          ClampedSum(Round(Viewport.bottom * f),
                     -static_cast<std::int64_t>(Round((y - z.YMin) * ScaleY * f)))};
}

std::int32_t TGraphWindow::ScreenLength(long double length) { return Round(ScreenLengthReal(length)); }

// Uses the horizontal scale for a length in any direction, so with unequal scales a vertical
// length does not match the distance between two ScreenPoint results.
long double TGraphWindow::ScreenLengthReal(long double length) { return ScaleX * length * ScreenFit; }

namespace {
// The page shows the picture's world window, not the virtual screen: the smallest 4:3 box
// that holds the world window spans the page's width and height (the print scales, the
// sheet's x scale among them, are set for such a box), its top left corner at the page's
// origin. So a sheet prints at one size on the chosen paper from every screen. Its
// proportions hold (a circle prints round) only where the page itself is 4:3 and both
// print scales are equal; elsewhere heights grow by the page's height over three quarters
// of its width. A zoomed view prints its zoom rectangle, enlarged as on the screen.
struct PageFrame {
  long double left = 0, top = 0;  // world point at the page's origin
  long double zoom_x = 1, zoom_y = 1;  // the view's scales over those of the whole window
  long double width = 1, height = 1;   // of the 4:3 box, in world units
};

// Puts 1 in place of a zero, negative or non-finite value, so that the divisions below keep a
// usable divisor.
long double Usable(long double v) { return std::isfinite(v) && v > 0 ? v : 1; }

PageFrame CurrentPageFrame() {
  const TZoomWindow& z = GraphicsDefaults.ZoomWindow;
  const TWorldWindow& w = WorldWindow;
  const long double ww = Usable(std::fabs(w.XMax - w.XMin));
  const long double wh = Usable(std::fabs(w.YMax - w.YMin));
  // The scales of the whole world window, as SetScale gives them without a zoom.
  const long double vw = static_cast<long double>(Viewport.right) - Viewport.left;
  const long double vh = static_cast<long double>(Viewport.bottom) - Viewport.top;
  // With a viewport 800 wide over a world 40 wide the unzoomed scale is 20; a current ScaleX of 40
  // then gives zoom_x = 2. KeepAspect is applied as in SetScale, or an unzoomed view would not
  // come out as 1.
  long double sx = Usable(vw / ww), sy = Usable(vh / wh);
  if (GraphicsDefaults.KeepAspect == 1) sx = sy = std::min(sx, sy);
  PageFrame f;
  f.left = z.XMin;
  f.top = z.YMax;
  f.zoom_x = Usable(std::fabs(ScaleX) / sx);
  f.zoom_y = Usable(std::fabs(ScaleY) / sy);
  // A world of 40 by 20 keeps its width and gets a box of 40 by 30; one of 30 by 30 is widened to
  // 40 by 30.
  f.width = std::max(ww, wh * 4 / 3);
  f.height = f.width * 3 / 4;
  return f;
}
}  // namespace

GraphPoint TGraphWindow::PrinterPoint(long double x, long double y, std::int32_t pw,
                                      std::int32_t ph) {
  const PageFrame f = CurrentPageFrame();
  // Both origins are in 1/210 of the page width.
  const std::int32_t ox = Round(static_cast<long double>(pw) * PrintDefaults.PrintOriginX / 210);
  const std::int32_t oy = Round(static_cast<long double>(pw) * PrintDefaults.PrintOriginY / 210);
  // On a page 2100 wide with a box width of 40 and no enlargement, a point 10 units right of the
  // frame's left edge lands at 525, plus the origin.
  const std::int32_t px =
      Round(pw * (x - f.left) * f.zoom_x * PrintDefaults.PrintScaleX / f.width);
  // Measured down from the frame's top, since page rows grow downwards.
  const std::int32_t py =
      Round(ph * (f.top - y) * f.zoom_y * PrintDefaults.PrintScaleY / f.height);
  return {ClampedSum(ox, px), ClampedSum(oy, py)};
}

std::int32_t TGraphWindow::PrinterLength(long double length, std::int32_t pw) {
  return Round(PrinterLengthReal(length, pw));
}

// Scales by the page width and the x factors alone, whatever the direction of the length. The
// unrounded result keeps fractions of a pixel that PrinterLength rounds away.
long double TGraphWindow::PrinterLengthReal(long double length, std::int32_t pw) {
  const PageFrame f = CurrentPageFrame();
  return pw * length * f.zoom_x * PrintDefaults.PrintScaleX / f.width;
}
