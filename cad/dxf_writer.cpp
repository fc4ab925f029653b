/*
 * Turns drawing calls into DXF lines, a group code followed by its value, and works out the
 * drawing's extents on the way. Lines, arcs, texts and inserts widen a box, that of the open block
 * or of the drawing, before their groups go out. Header starts a drawing and makes Out collect the
 * lines; End adds the end mark, and Finish puts the extents into the collected header before
 * handing the lines to PutLine. So Header must come first and End last, and a block must be
 * finished before an insert of it can count. The current layer and text attributes come from the
 * shared CadOutputState.
 */
#include "cad/dxf_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/strutil.h"
#include "cad/cad_format.h"
#include "cad/cad_settings.h"
#include "cad/cad_text.h"

namespace {

// Text-style reals: about three significant digits with the "Dezimalstellen" shift, the
// point forced without touching the user's decimal-mark setting.
std::string StyleReal(long double x) {
  std::string s = FmtReal(x);
  CommaToDot(s);
  return s;
}

// Layers 1..5 whose configured name DXF refuses, told once per file.
void ReportRefusedLayerNames() {
  std::string refused;
  for (int n = 1; n <= 5; ++n) {
    const std::string name = CadSettings.LayerName[n].str();
    if (IsValidDxfLayerName(name)) continue;
    if (!refused.empty()) refused += ", ";
    // A name may have been refused for its control characters, so these are blanked before the
    // message shows it.
    refused += "Layer " + std::to_string(n) + " \"" + BlankControlChars(name) + "\"";
  }
  if (!refused.empty())
    ShowError("Layername in DXF nicht erlaubt, statt dessen wird die Layernummer geschrieben: " +
              refused);
}

}  // namespace

void DxfWriter::Group(std::int32_t code, std::string_view value) {
  WriteDxfGroupCode(code);
  WriteDxfString(value);
}

void DxfWriter::GroupReal(std::int32_t code, long double x) {
  WriteDxfGroupCode(code);
  WriteDxfReal(x);
}

void DxfWriter::GroupInt(std::int32_t code, std::int32_t n) {
  WriteDxfGroupCode(code);
  WriteDxfInt(n);
}

// The layer is read at the moment of the call, so SetDxfLayer must run before the entity it is
// meant for.
void DxfWriter::EntityHead(std::string_view name) {
  Group(0, name);
  Group(8, CadOutputState.DxfLayerName.str());
}

void DxfWriter::LayerEntry(std::string_view name, std::int32_t colour, std::string_view line_type) {
  Group(0, "LAYER");
  Group(2, name);
  Group(70, "0");
  GroupInt(62, CadSettings.MonochromeLayers ? 1 : colour);
  Group(6, line_type);
}

// A point with an infinite or NaN coordinate is dropped whole, so that one bad value cannot spoil
// the extents. The first good point sets both ends of both ranges; otherwise the fields' initial
// values would count as drawn.
void DxfWriter::Box::Add(long double x, long double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (empty) {
    xmin = xmax = x;
    ymin = ymax = y;
    empty = false;
    return;
  }
  xmin = std::min(xmin, x);
  xmax = std::max(xmax, x);
  ymin = std::min(ymin, y);
  ymax = std::max(ymax, y);
}

void DxfWriter::Box::Add(const Box& b) {
  // The fields of an empty box are no points of the drawing and must not be merged.
  if (b.empty) return;
  Add(b.xmin, b.ymin);
  Add(b.xmax, b.ymax);
}

// Coordinates inside a block definition are the block's own. They reach the drawing's box only
// through Insert, which knows where the block lands.
DxfWriter::Box& DxfWriter::Bounds() { return in_block_ ? block_ : drawing_; }

// Widens the box by the arc itself rather than by its full circle: both ends, plus those of the
// points at 0, 90, 180 and 270 degrees that lie on the sweep. Angles are in degrees, and r is
// expected without sign.
void DxfWriter::AddArc(long double x, long double y, long double r, long double start,
                       long double end) {
  constexpr long double kDeg = std::numbers::pi_v<long double> / 180;
  Box& b = Bounds();
  b.Add(x + r * std::cos(start * kDeg), y + r * std::sin(start * kDeg));
  b.Add(x + r * std::cos(end * kDeg), y + r * std::sin(end * kDeg));
  // The quadrant points the counter-clockwise sweep passes.
  long double sweep = std::fmod(end - start, 360.0L);
  // Equal angles give 0 here and so count as a full turn. An arc from 350 to 100 gives -250, hence
  // a sweep of 110.
  if (sweep <= 0) sweep += 360;
  if (!std::isfinite(sweep)) return;
  for (int q = 0; q < 4; ++q) {
    // The distance from the start to the quadrant point, counter-clockwise. For the arc from 350
    // to 100 these are 10, 100, 190 and 280, so only the points at 0 and 90 degrees lie within the
    // sweep of 110.
    long double d = std::fmod(90.0L * q - start, 360.0L);
    if (d < 0) d += 360;
    if (d <= sweep) b.Add(x + r * std::cos(90.0L * q * kDeg), y + r * std::sin(90.0L * q * kDeg));
  }
}

void DxfWriter::AddBulge(long double x1, long double y1, long double x2, long double y2,
                         long double bulge) {
  Box& b = Bounds();
  b.Add(x1, y1);
  b.Add(x2, y2);
  // A straight segment is covered by its two ends, and a bulge of 0 would divide by zero below.
  if (bulge == 0 || !std::isfinite(bulge)) return;
  // The arc of the bulge: included angle 4 atan(bulge), counter-clockwise when positive.
  const long double dx = x2 - x1, dy = y2 - y1, chord = std::hypot(dx, dy);
  // Coinciding ends have no chord direction from which a centre could be found.
  if (chord == 0) return;
  const long double angle = 4 * std::atan(bulge);
  // A bulge of 1 from (0, 0) to (2, 0) is a half turn: r is 1, d is practically 0 and the centre
  // is (1, 0). The arc then runs from 180 to 0 degrees through 270, so the box reaches down to y =
  // -1.
  const long double r = std::fabs(chord / (2 * std::sin(angle / 2)));
  // Centre: from the chord's middle along its left normal (negative beyond a half turn).
  const long double d = chord / 2 / std::tan(angle / 2);
  const long double cx = (x1 + x2) / 2 - dy / chord * d;
  const long double cy = (y1 + y2) / 2 + dx / chord * d;
  constexpr long double kToDeg = 180 / std::numbers::pi_v<long double>;
  long double a1 = std::atan2(y1 - cy, x1 - cx) * kToDeg, a2 = std::atan2(y2 - cy, x2 - cx) * kToDeg;
  // AddArc sweeps counter-clockwise only, so a clockwise arc is passed with its ends exchanged; it
  // covers the same points.
  if (angle < 0) std::swap(a1, a2);
  AddArc(cx, cy, r, a1, a2);
}

void DxfWriter::Out(std::string_view line) {
  if (holding_)
    held_.emplace_back(line);
  else
    PutLine(line);
}

// Ends the holding begun by Header. A second call does nothing, as holding_ is off by then.
void DxfWriter::Finish() {
  if (!holding_) return;
  // The extents cover the sheet even where nothing is drawn, and grow beyond it where the drawing
  // does.
  Box all = sheet_;
  all.Add(drawing_);
  // The offsets count held lines from the x value of $EXTMIN: its y is 2 further on (past the code
  // 20), the x of $EXTMAX 6 and its y 8. Another group written between the two points in Header
  // would shift them.
  if (extents_at_ + 8 < held_.size()) {
    held_[extents_at_] = FmtFixedDot(CadSettings.Decimals, all.xmin);
    held_[extents_at_ + 2] = FmtFixedDot(CadSettings.Decimals, all.ymin);
    held_[extents_at_ + 6] = FmtFixedDot(CadSettings.Decimals, all.xmax);
    held_[extents_at_ + 8] = FmtFixedDot(CadSettings.Decimals, all.ymax);
  }
  // From here on Out passes lines straight to PutLine.
  holding_ = false;
  for (const std::string& line : held_) PutLine(line);
  held_.clear();
}

void DxfWriter::WriteDxfGroupCode(std::int32_t code) {
  std::string s = std::to_string(code);
  // Short codes are padded on the left to a fixed width; a code already that wide or wider is kept
  // whole.
  if (static_cast<int>(s.size()) < kDxfGroupCodeWidth)
    s.insert(0, static_cast<std::size_t>(kDxfGroupCodeWidth) - s.size(), ' ');
  Out(s);
}

void DxfWriter::WriteDxfString(std::string_view s) { Out(s); }

void DxfWriter::WriteDxfReal(long double x) { Out(FmtFixedDot(CadSettings.Decimals, x)); }

void DxfWriter::WriteDxfInt(std::int32_t n) { Out(std::to_string(n)); }

// Scales line patterns in proportion to the longer side, so that dashes keep their look relative
// to the sheet: twice kDxfLtScaleA4Width gives twice kDxfLtScaleA4. A size of zero or one that is
// not finite falls back to the A4 scale.
long double DxfLineTypeScale(long double width, long double height) {
  const long double size = std::max(std::fabs(width), std::fabs(height));
  if (!std::isfinite(size) || size <= 0) return kDxfLtScaleA4;
  return kDxfLtScaleA4 * size / kDxfLtScaleA4Width;
}

void DxfWriter::Header(long double xmin, long double ymin, long double xmax,
                               long double ymax) {
  // A new drawing: its header waits for the drawing's end, which knows the extents.
  held_.clear();
  holding_ = true;
  // Boxes and blocks of an earlier drawing must go, or they would widen the extents of this one.
  sheet_ = drawing_ = block_ = Box{};
  sheet_.Add(xmin, ymin);
  sheet_.Add(xmax, ymax);
  blocks_.clear();
  in_block_ = vertex_pending_ = false;
  Group(0, "SECTION");
  Group(2, "HEADER");
  // Without the version, readers ignore the code page.
  Group(9, "$ACADVER");
  Group(1, kDxfVersion);
  // Readers decode the texts by it; Latin-1 and ASCII texts read the same as ANSI_1252.
  Group(9, "$DWGCODEPAGE");
  Group(3, NumberFormatSettings.CadTextMode == 2 || NumberFormatSettings.CadTextMode == 3
               ? kDxfCodePageAnsi
               : kDxfCodePageDos);
  const auto point = [this](std::string_view name, long double x, long double y) {
    Group(9, name);
    GroupReal(10, x);
    GroupReal(20, y);
  };
  // These values and those of $EXTMAX only hold the place until Finish overwrites them; the limits
  // below stay at the sheet's size.
  point("$EXTMIN", xmin, ymin);
  // The point has just added six lines: code and name, code and x, code and y. Its x value is
  // therefore the third from the end.
  extents_at_ = held_.size() - 3;
  point("$EXTMAX", xmax, ymax);
  point("$LIMMIN", xmin, ymin);
  point("$LIMMAX", xmax, ymax);
  Group(9, "$LTSCALE");
  GroupReal(40, DxfLineTypeScale(xmax - xmin, ymax - ymin));
  Group(0, "ENDSEC");
}

void DxfWriter::Tables(std::uint16_t kind) {
  ReportRefusedLayerNames();
  Group(0, "SECTION");
  Group(2, "TABLES");

  Group(0, "TABLE");
  Group(2, "LTYPE");
  Group(70, kind == kDxfLayerTableFull ? kDxfLtypeCountFull : kDxfLtypeCountSmall);
  for (const DxfLineType& lt : kDxfLineTypes) {
    Group(0, "LTYPE");
    Group(2, lt.name);
    Group(70, "64");
    Group(3, lt.description);
    Group(72, "65");
    Group(73, lt.elements);
    Group(40, lt.length);
    for (std::string_view dash : lt.dashes)
      if (!dash.empty()) Group(49, dash);
  }
  Group(0, "ENDTAB");

  Group(0, "TABLE");
  Group(2, "LAYER");
  // The entries below come to 1 + 5 + 16 = 22; this count is a constant of its own and does not
  // follow the loops.
  GroupInt(70, kDxfLayerCount);
  LayerEntry("0", 1, kDxfLayerLineType[0]);
  for (int n = 1; n <= 5; ++n)
    LayerEntry(DxfLayerName(n), CadSettings.LayerColour[n], kDxfLayerLineType[n]);
  // Every drawing may draw on 16 to 31 (the sheet's tables on 17 and 18): all are defined,
  // so that no reader falls back to an undefined layer's colour.
  for (int n = 16; n <= 31; ++n)
    LayerEntry(std::to_string(n), CadSettings.HighLayerColour[n], "CONTINUOUS");
  Group(0, "ENDTAB");

  Group(0, "TABLE");
  Group(2, "STYLE");
  Group(70, "1");
  Group(0, "STYLE");
  Group(2, kDxfStyleName);
  Group(70, "0");
  Group(40, "0.0");
  Group(41, "1.0");
  Group(50, "0.0");
  Group(71, "0");
  Group(42, "3.5");
  Group(3, UpperStr(CadSettings.TextStyleName.str()));
  Group(4, "");
  // This table's end is read with an unpadded group code.
  Out("0");
  Out("ENDTAB");
  Group(0, "ENDSEC");
}

void DxfWriter::BeginBlocks() {
  Group(0, "SECTION");
  Group(2, "BLOCKS");
}

void DxfWriter::BeginBlock(std::string_view name) {
  in_block_ = true;
  block_ = Box{};
  block_name_ = std::string(name);
  EntityHead("BLOCK");
  Group(2, name);
  Group(70, "0");
  // The base point is the origin, which is why Insert can scale and turn the block's box about (0,
  // 0) without subtracting anything.
  Group(10, "0.0");
  Group(20, "0.0");
}

void DxfWriter::EndBlock() {
  // Kept by name for later inserts; a second definition of the same name replaces the box.
  if (in_block_) blocks_[block_name_] = block_;
  in_block_ = false;
  Group(0, "ENDBLK");
}

void DxfWriter::EndSection() { Group(0, "ENDSEC"); }

void DxfWriter::BeginEntities() {
  Group(0, "SECTION");
  Group(2, "ENTITIES");
}

void SetDxfLayer(std::int32_t layer) {
  std::string name = DxfLayerName(layer);
  if (name.size() > 32) name.resize(32);
  // Entities take this name until the next call. It lives outside the writer, so Header does not
  // reset it.
  CadOutputState.DxfLayerName = name;
}

void DxfWriter::Line(long double x1, long double y1, long double x2, long double y2) {
  Bounds().Add(x1, y1);
  Bounds().Add(x2, y2);
  EntityHead("LINE");
  GroupReal(10, x1);
  GroupReal(20, y1);
  GroupReal(11, x2);
  GroupReal(21, y2);
}

void DxfWriter::Circle(long double x, long double y, long double r) {
  Bounds().Add(x - std::fabs(r), y - std::fabs(r));
  Bounds().Add(x + std::fabs(r), y + std::fabs(r));
  EntityHead("CIRCLE");
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(40, r);
}

bool IsFullTurnArc(long double start, long double end) {
  return start == end || (SameExt(start, 0) && SameExt(end, 360)) ||
         (SameExt(start, 360) && SameExt(end, 0));
}

void DxfWriter::Arc(long double x, long double y, long double start, long double end,
                            long double r) {
  // The ends of a full turn fall on the same point, so it is written as a circle, which needs no
  // angles.
  if (IsFullTurnArc(start, end)) {
    Circle(x, y, r);
    return;
  }
  AddArc(x, y, std::fabs(r), start, end);
  EntityHead("ARC");
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(40, r);
  GroupReal(50, start);
  GroupReal(51, end);
}

void DxfWriter::Text(std::string_view text, long double x, long double y) {
  const std::string written = CadFileText(text);
  {
    // The text's box as readers estimate it: a cell as wide as high (by the width factor)
    // per character, with descenders, turned about the insertion point.
    const long double h = std::fabs(CadOutputState.TextHeight);
    // The length is that of the converted text, as it stands in the file. Four characters at
    // height 2.5 and width factor 0.8 give 4 * 2.5 * 0.8 = 8.
    const long double w =
        static_cast<long double>(written.size()) * h * std::fabs(CadOutputState.TextWidthFactor);
    const long double a = CadOutputState.TextAngle * std::numbers::pi_v<long double> / 180;
    const long double c = std::cos(a), s = std::sin(a);
    // All four corners are needed, since any of them may be outermost once the text is turned: at
    // 90 degrees the width runs along y and the height towards negative x.
    for (const auto& [u, v] : {std::pair{0.0L, -0.4L * h}, std::pair{w, -0.4L * h},
                               std::pair{w, h}, std::pair{0.0L, h}})
      Bounds().Add(x + u * c - v * s, y + u * s + v * c);
  }
  EntityHead("TEXT");
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(40, CadOutputState.TextHeight);
  Group(1, written);
  Group(7, kDxfStyleName);
  Group(41, StyleReal(CadOutputState.TextWidthFactor));
  Group(50, StyleReal(CadOutputState.TextAngle));
  Group(51, StyleReal(CadOutputState.TextObliqueAngle));
}

void DxfWriter::Solid(long double x1, long double y1, long double x2, long double y2,
                              long double x3, long double y3, long double x4, long double y4) {
  for (const auto& [px, py] : {std::pair{x1, y1}, std::pair{x2, y2}, std::pair{x3, y3},
                               std::pair{x4, y4}})
    Bounds().Add(px, py);
  // Corners go out in the order given. A solid fills 1-2-3 and 2-3-4, so a square is passed as (0,
  // 0), (1, 0), (0, 1), (1, 1); going round the edge instead would give a bow tie.
  EntityHead("SOLID");
  GroupReal(10, x1);
  GroupReal(20, y1);
  GroupReal(11, x2);
  GroupReal(21, y2);
  GroupReal(12, x3);
  GroupReal(22, y3);
  GroupReal(13, x4);
  GroupReal(23, y4);
}

void DxfWriter::Insert(std::string_view name, long double x, long double y,
                               long double angle, long double sx, long double sy) {
  // An insert of a block that is unknown or drew nothing is still written, but adds nothing to the
  // extents.
  if (const auto it = blocks_.find(name); it != blocks_.end() && !it->second.empty) {
    // The block's box, scaled, turned and moved as the insert places it.
    const Box& b = it->second;
    const long double a = angle * std::numbers::pi_v<long double> / 180;
    const long double c = std::cos(a), s = std::sin(a);
    // Scaling comes before turning. A box from (0, 0) to (10, 5), inserted at (100, 50) with scale
    // 2 and angle 90, sends its corner (10, 5) to (90, 70). Negative scales need no care, as Add
    // sorts the corners out.
    for (const auto& [u, v] : {std::pair{b.xmin, b.ymin}, std::pair{b.xmax, b.ymin},
                               std::pair{b.xmax, b.ymax}, std::pair{b.xmin, b.ymax}})
      Bounds().Add(x + sx * u * c - sy * v * s, y + sx * u * s + sy * v * c);
  }
  EntityHead("INSERT");
  Group(2, name);
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(41, sx);
  GroupReal(42, sy);
  GroupReal(50, angle);
}

void DxfWriter::PolylineBegin(std::uint8_t flags) {
  // Otherwise the first vertex would be joined to the last one of an earlier polyline.
  vertex_pending_ = false;
  EntityHead("POLYLINE");
  GroupInt(66, 1);
  if (flags > 0) GroupInt(70, flags);
}

// A bulge belongs to the segment that starts at its vertex. The arc can therefore be added to the
// box only when the next vertex brings its far end, and until then the point and bulge are kept.
void DxfWriter::WriteDxfVertex(long double x, long double y, long double bulge) {
  if (vertex_pending_)
    AddBulge(vx_, vy_, x, y, vbulge_);
  else
    Bounds().Add(x, y);
  vertex_pending_ = true;
  vx_ = x;
  vy_ = y;
  vbulge_ = bulge;
  EntityHead("VERTEX");
  GroupReal(10, x);
  GroupReal(20, y);
  if (bulge != 0) GroupReal(42, bulge);
}

void DxfWriter::PolylineEnd() {
  vertex_pending_ = false;
  EntityHead("SEQEND");
}

void DxfWriter::End() {
  // Goes through Out like the other lines, so it is held behind them and comes last when Finish
  // passes them on.
  Group(0, "EOF");
  Finish();
}

// The reverse of the 4 atan(bulge) in AddBulge: a half turn gives 1, a straight segment 0, for
// which WriteDxfVertex leaves out group 42.
long double BulgeFromAngle(long double angle) { return TanChecked(angle / 4); }

bool IsValidDxfLayerName(std::string_view name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, bytes above 0x7F are negative and would pass for control characters;
    // as unsigned they are accepted.
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || kDxfBadLayerChars.find(c) != std::string_view::npos;
  });
}

// Only layers 1 to 5 have configured names. Other layers, and those whose name is refused, go by
// their number, so a refused name on layer 3 gives "3".
std::string DxfLayerName(std::int32_t layer) {
  if (layer >= 1 && layer <= 5) {
    std::string name = CadSettings.LayerName[layer].str();
    if (IsValidDxfLayerName(name)) return name;
  }
  return std::to_string(layer);
}

void DxfWriter::Layer(std::int32_t layer) { SetDxfLayer(layer); }

void DxfWriter::Vertex(long double x, long double y, long double included_angle) {
  WriteDxfVertex(x, y, BulgeFromAngle(included_angle));
}

bool DxfWriter::TakesPolylines() const { return CadOutputState.PolylineOption != 0; }
