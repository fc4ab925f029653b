/*
 * Draws one gear as front, side and section views into a CAD output that is already open. The
 * plain views share two helpers for the outline and the root lines and give their coordinates
 * directly in millimetres, while DrawSectionView first sets up a diagram box and window and then
 * draws through that mapping. Dimensions come from the global gear input and result records, which
 * must be filled beforehand. The layer is a state of the output: a helper switches it, and
 * whatever is drawn next lands on the helper's last layer.
 */
#include "cad/mfg_views.h"

#include <cmath>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "cad/cad_output.h"
#include "cad/diagram.h"
#include "cad/hatching.h"
#include "calc/gear_data.h"

namespace {

// The rectangle is one cursor chain, so its corners must stay in this order. The axis and the
// lines at d overhang the face by a tenth at both ends: b = 40 gives -4 to 44. A negative diameter
// merely swaps top and bottom, because both halves are drawn.
void DrawSideOutline(long double b, long double d, long double da0) {
  SetCadLayer(1);
  DrawCadLine(-b / 10, 0, 1.1L * b, 0);
  SetCadLayer(5);
  SetCadCursor(0, -da0 / 2);
  DrawCadLineTo(0, da0 / 2);
  DrawCadLineTo(b, da0 / 2);
  DrawCadLineTo(b, -da0 / 2);
  DrawCadLineTo(0, -da0 / 2);
  SetCadLayer(1);
  DrawCadLine(-0.1L * b, d / 2, 1.1L * b, d / 2);
  DrawCadLine(-0.1L * b, -d / 2, 1.1L * b, -d / 2);
}

void DrawRootLines(std::int32_t layer, long double b, long double df) {
  SetCadLayer(layer);
  DrawCadLine(0, df / 2, b, df / 2);
  DrawCadLine(0, -df / 2, b, -df / 2);
}

// Cut face of the rim between the root line at r_root and the break line at r_break.
void HatchRimFace(long double b, long double r_root, long double r_break, long double amplitude) {
  // Points of an earlier face must be cleared first. The outline then runs round in one direction:
  // along the left edge, along the root line, and back from x = b to 0 on the break line.
  ResetHatchPolygon();
  AddHatchPoint(MapDiagramX(0), MapDiagramY(r_break));
  AddHatchPoint(MapDiagramX(0), MapDiagramY(r_root));
  AddHatchPoint(MapDiagramX(b), MapDiagramY(r_root));
  DrawBreakLine(true, MapDiagramX(b), MapDiagramY(r_break), MapDiagramX(0), MapDiagramY(r_break),
                amplitude);
  HatchCollectedPolygon(0, 0, 45);
}

}  // namespace

void DrawGearFrontView(std::int32_t g) {
  // A radius needs fabs, since the diameters of an internal gear are negative.
  const long double r = std::fabs(GearResults.da0[g]) / 2;
  SetCadLayer(1);
  DrawCadLine(-1.1L * r, 0, 1.1L * r, 0);
  DrawCadLine(0, -1.1L * r, 0, 1.1L * r);
  DrawCadCircle(0, 0, std::fabs(GearResults.d[g]) / 2);
  SetCadLayer(3);
  DrawCadCircle(0, 0, std::fabs(GearResults.df[g]) / 2);
  SetCadLayer(5);
  DrawCadCircle(0, 0, r);
  if (GearInput.di[g] > 0) DrawCadCircle(0, 0, GearInput.di[g] / 2);
}

void DrawGearSideView(std::int32_t g) {
  const long double b = GearPairInput.b;
  DrawSideOutline(b, GearResults.d[g], GearResults.da0[g]);
  DrawRootLines(2, b, GearResults.df[g]);
}

void DrawGearSection(std::int32_t g) {
  const long double b = GearPairInput.b;
  const long double di = GearInput.di[g];
  DrawSideOutline(b, GearResults.d[g], GearResults.da0[g]);
  DrawRootLines(5, b, GearResults.df[g]);
  // s is the radial thickness between bore and root circle; the steps leave a stretch of the same
  // width centred in the face. With b = 40, df = 80 and di = 40, s is 20, c1 is 10 and c2 is 30.
  // Without a bore, or with a face no wider than s, they are left out.
  const long double s = (GearResults.df[g] - di) / 2;
  if (!(di > 0 && b > s)) return;
  const long double c1 = (b - s) / 2, c2 = (b + s) / 2;
  for (const long double side : {1.0L, -1.0L}) {
    const long double y2 = side * di / 2, y4 = side * di / 4;
    DrawCadLine(0, y2, c1, y2);
    DrawCadLine(c1, y2, c1, y4);
    DrawCadLine(b, y2, c2, y2);
    DrawCadLine(c2, y2, c2, y4);
  }
}

namespace {
// The section view's box on the sheet, and the room right of its left edge up to the
// frame (x 205) less the dimension texts' height.
constexpr long double kSectionLeft = 60;
constexpr long double kSectionWidth = 200;
// Comes to 137 mm. The box itself would reach x 260, beyond the frame, so its full width is no
// measure for the dimensions.
constexpr long double kSectionRoom = 205 - 8 - kSectionLeft;
}  // namespace

void DrawSectionView(std::int32_t g) {
  const long double b = GearInput.b[g];
  const long double d = GearResults.d[g], da0 = GearResults.da0[g], da = GearInput.da[g];
  const long double df = GearResults.df[g], dfq = GearResults.df_xeminq[g];
  const bool external = GearInput.z[g] > 0;
  SetDiagramSize(kSectionWidth, 100);
  SetDiagramOrigin(kSectionLeft, 190);
  // The window holds the dimensions as well: a face wide against the tip diameter shrinks
  // the view (about its axis) until the outer dimension stays inside the sheet's frame.
  const long double xmin = -0.2L * b, xmax = external ? 3 * da : -3 * df;
  const long double half = external ? 0.75L * da : -0.75L * df;
  const long double outer = b + 0.4L * std::fabs(d);
  // Millimetres from the box's left edge to the outer dimension line. With z > 0, b = 200, d = 90
  // and da = 100 this is 276 / 340 * 200 = 162, so f becomes 1.185 and the line moves back to 137.
  // Both directions are stretched by the same f, which keeps the proportions. A window of zero
  // width gives no finite value, and f stays 1.
  const long double at = (outer - xmin) / (xmax - xmin) * kSectionWidth;
  const long double f = std::isfinite(at) && at > kSectionRoom ? at / kSectionRoom : 1;
  SetDiagramWindow(xmin, -half * f, xmin + (xmax - xmin) * f, half * f);
  const auto line = [](long double x1, long double y1, long double x2, long double y2) {
    DrawDiagramClippedLine(x1, y1, x2, y2);
  };

  SetCadLayer(1);
  line(-b / 10, 0, 1.1L * b, 0);
  line(-0.1L * b, d / 2, 1.1L * b, d / 2);
  line(-0.1L * b, -d / 2, 1.1L * b, -d / 2);
  SetCadLayer(5);
  if (external) {
    SetDiagramCursor(0, -da0 / 2);
    DrawDiagramLineTo(0, da0 / 2);
    DrawDiagramLineTo(b, da0 / 2);
    DrawDiagramLineTo(b, -da0 / 2);
    DrawDiagramLineTo(0, -da0 / 2);
    SetCadLayer(2);
    line(0, df / 2, b, df / 2);
    line(0, -df / 2, b, -df / 2);
    SetCadLayer(0);
    DrawDiagramDimensionY(FmtRealD(3, df), "", FmtRealD(3, dfq - df), b, -df / 2, b, df / 2,
                          b + 0.2L * d);
    DrawDiagramDimensionY(FmtRealD(3, da), "", "", b, -da / 2, b, da / 2, b + 0.4L * d);
    DrawDiagramDimensionX(FmtReal(b), "", "", 0, -da / 2, b, -da / 2, -0.7L * da);
    return;
  }
  SetCadLayer(3);
  const long double amplitude = MapDiagramLengthY(0.01L * df);
  // In an internal gear the material lies outside the root circle, so each rim face reaches from
  // df / 2 out to 0.55 df. The end faces drawn below go on to 0.6 df, past the break line.
  HatchRimFace(b, df / 2, 0.55L * df, amplitude);
  HatchRimFace(b, -df / 2, -0.55L * df, amplitude);
  SetCadLayer(5);
  line(0, 0.6L * df, 0, -0.6L * df);
  line(b, 0.6L * df, b, -0.6L * df);
  line(0, da / 2, b, da / 2);
  line(0, -da / 2, b, -da / 2);
  line(0, df / 2, b, df / 2);
  line(0, -df / 2, b, -df / 2);
  SetCadLayer(0);
  // The signs are turned round so that the texts show positive diameters: df = -100 is written as
  // 100, and dfq = -100.2 gives a deviation of 0.2 with the plus sign put in front.
  DrawDiagramDimensionY(FmtRealD(3, -df), FmtRealD(3, df - dfq).insert(0, 1, '+'), "", b, -df / 2,
                        b, df / 2, b - 0.4L * d);
  DrawDiagramDimensionY(FmtRealD(3, -da), "", "", b, -da / 2, b, da / 2, b - 0.2L * d);
  DrawDiagramDimensionX(FmtReal(b), "", "", 0, 0.6L * df, b, 0.6L * df, 0.6L * df + 0.2L * d);
}

std::string GearTypeText(std::int32_t g) {
  std::string s(GearPairInput.beta == 0 ? "Stirnrad, gerade" : "Stirnrad, schräg"_cp437);
  s += ", ";
  s += GearInput.z[g] >= 0 ? "außenverzahnt"_cp437 : "innenverzahnt";
  return s;
}
