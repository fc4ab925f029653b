/*
 * Composes the pictures of a gear pair from named CAD blocks, arcs, lines and texts: single gears
 * with their diameters, the enlarged mesh and the arrangement with planets. Dimensions come from
 * the shared GearInput, GearResults, GearPairResults and CadDrawingData; the blocks EVOLV, ZAHN
 * and RAD with the gear number are inserted by name and must have been defined before. Layer and
 * text style are state of the CAD output, so they are set ahead of the elements they apply to. In
 * the mesh picture gear 1 is centred on the origin and gear 2 at (0, a), and MeshWindow supplies
 * the section that DrawMeshPicture fills. With AbortFlag set the drawing functions return at once.
 */
#include "cad/gear_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/codepage.h"
#include "base/geometry2d.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/tooth_form.h"

namespace {

constexpr Real kPi = std::numbers::pi_v<Real>;
Real Rad(Real deg) { return deg * kPi / 180; }
Real Deg(Real rad) { return rad * 180 / kPi; }

bool Aborted() { return RunFlags.AbortFlag != 0; }
Real Mn() { return GearPairInput.mn; }
std::string GearText(int gear) { return std::to_string(gear); }
std::string BlockName(std::string_view stem, int gear) { return std::string(stem) + GearText(gear); }

void Insert(const std::string& name, Real x, Real y, Real angle) {
  InsertCadBlock(name, static_cast<double>(x), static_cast<double>(y), static_cast<double>(angle),
                 1.0, 1.0);
}

void SetTextStyle(Real angle, Real height, Real width) {
  SetCadTextStyle(2, static_cast<double>(angle), static_cast<double>(height),
                  static_cast<double>(width));
}

// Half sweep of an arc that shares its label corner with a close neighbour: a little
// longer, so the two labels do not overlap.
Real Widened(Real c, bool close) { return close ? Real(1.2) * c : c; }

// The limit is a difference of diameters: with mn = 2, dNf counts as near below 0.3.
bool NearDnf(int i) {
  const TGearResults& g = GearResults;
  return std::fabs(g.db[i] - g.dNf[i]) < Real(0.15) * Mn() ||
         std::fabs(g.d[i] - g.dNf[i]) < Real(0.15) * Mn();
}

}  // namespace

TMeshWindow MeshWindow() {
  const Real z1 = std::abs(GearInput.z[1]), z2 = std::abs(GearInput.z[2]);
  const Real mn = Mn();
  const Real u1 = (1 - std::cos(Rad(540 / z1))) * std::fabs(GearInput.da[1]) / 2 + 2 * mn;
  const Real u2 = (1 - std::cos(Rad(720 / z2))) * std::fabs(GearInput.da[2]) / 2 + Real(0.5) * mn;
  const Real s2 = std::sin(Rad(720 / z2)) * std::fabs(GearInput.da[2]) / 2;
  TMeshWindow w;
  w.W = (GearInput.z[2] < 0 ? Real(1.3) : Real(1.1)) * s2;
  w.yb = GearInput.da[1] / 2 - Real(1.2) * u1;
  w.yt = GearInput.da[1] / 2 + Real(1.2) * u2;
  return w;
}

void DrawLabelledArc(std::string_view text, bool inside, Real cx, Real cy, Real halfSweep,
                     Real diameter, Real direction) {
  if (Aborted()) return;
  const Real mn = Mn();
  SetTextStyle(-halfSweep, Real(0.15) * mn, Real(0.12) * mn);
  // A negative diameter puts the arc on the opposite side of the centre. The ends are swapped
  // because the sweep is negative as well for a negative tooth count, so the start angle stays
  // below the end angle.
  if (diameter >= 0)
    DrawCadArc(cx, cy, direction - halfSweep, direction + halfSweep, diameter / 2);
  else
    DrawCadArc(cx, cy, direction + 180 + halfSweep, direction + 180 - halfSweep, -diameter / 2);
  // theta is counted clockwise from the upward y axis. Direction 90 with a half sweep of 10 gives
  // 8°, near the right end of the upper arc; direction 270 gives 188°, near the left end of the
  // lower one.
  const Real theta = Rad(direction - 90 + Real(0.8) * halfSweep);
  // r keeps the diameter's sign, which mirrors the label through the centre together with the arc.
  // With mn = 2, a diameter of 60 puts the label at 30.16, or at 29.76 when inside is set.
  const Real r = diameter / 2 + (inside ? Real(-0.12) * mn : Real(0.08) * mn);
  DrawCadText(text, cx + r * std::sin(theta), cy + r * std::cos(theta));
}

void DrawClippedLabelledArc(std::string_view text, bool inside, Real cx, Real cy, Real halfSweep,
                            Real diameter, Real direction, Real limitY) {
  if (Aborted()) return;
  const Real ratio = (limitY - cy) / (diameter / 2);
  // Beyond ±1 the line misses the circle and nothing is drawn. The negated test also catches the
  // NaN of 0/0, which a plain > 1 would let through.
  if (!(std::fabs(ratio) <= 1)) return;
  // The arc's middle points up (direction 90°) or down (270°); the points at t degrees
  // from the middle lie at cy ± r·cos t, so the line cuts the arc at t = arccos(±ratio).
  // (A negative diameter turns both the arc and the ratio round: the product stays.)
  const Real limit =
      Deg(std::acos(std::clamp(ratio * std::sin(Rad(direction)), Real(-1), Real(1))));
  // Shortens the sweep but keeps its sign, which DrawLabelledArc needs. With cy = 0, diameter 40
  // and limitY = 17.32 the ratio is 0.866 and the limit 30°, so 45 becomes 30 and -45 becomes -30.
  const Real sweep = halfSweep < 0 ? -std::min(-halfSweep, limit) : std::min(halfSweep, limit);
  DrawLabelledArc(text, inside, cx, cy, sweep, diameter, direction);
}

void DrawDiameterCircles(int i, Real direction, Real x, Real y) {
  if (Aborted() || (i != 1 && i != 2)) return;
  const TGearResults& g = GearResults;
  const TCadDrawingData& cad = CadDrawingData;
  const Real mn = Mn();
  // Half the arc's sweep, so the arc spans 1.5 pitches: 13.5° to each side for z = 20. A negative
  // tooth count makes it negative, as DrawLabelledArc expects together with negative diameters.
  const Real c = Real(1.5) * 180 / GearInput.z[i];
  const std::string n = GearText(i);
  const Real dFf = FilletEndDiameter(i);
  auto arc = [&](std::int32_t layer, const std::string& label, Real diameter, Real sweep) {
    SetCadLayer(layer);
    DrawLabelledArc(label, false, x, y, sweep, diameter, direction);
  };
  arc(18, "dw" + n, cad.CadDw[i], c);
  // With d within 0.1 mn of dw the two labels would meet; the longer arc moves this one on, from
  // 13.5° to 16.2° for z = 20.
  arc(17, "d" + n, g.d[i], Widened(c, std::fabs(g.d[i] - cad.CadDw[i]) < Real(0.1) * mn));
  arc(25, "db" + n, g.db[i], c);
  arc(19, "df" + n, cad.CadDf[i], c);
  arc(21, "da" + n, GearInput.da[i], c);
  arc(20, "dFf" + n, dFf, Widened(c, std::fabs(dFf - g.db[i]) < Real(0.1) * mn));
  if (g.dFa[i] != GearInput.da[i]) arc(29, "dFa" + n, g.dFa[i], c);
  arc(24, "dNf" + n, g.dNf[i], Widened(c, NearDnf(i)));
  SetCadLayer(0);
}

void DrawDiameterLegend(int i, Real x, Real y) {
  if (Aborted() || (i != 1 && i != 2)) return;
  const TGearResults& g = GearResults;
  const TCadDrawingData& cad = CadDrawingData;
  const Real size = std::fabs(cad.CadDf[i]) / 25;
  // The cursor is set once and the text lines carry no position of their own, so the order of the
  // entries below is the order of the legend. A root diameter of 100 gives text of size 4,
  // starting 25 left of and 25 above the centre.
  SetCadCursor(x - std::fabs(cad.CadDf[i]) / 4, y + std::fabs(cad.CadDf[i]) / 4);
  SetTextStyle(0, size, size);
  auto entry = [&](std::int32_t layer, std::string_view label, Real circle, Real value) {
    SetCadLayer(layer);
    DrawCadCircle(x, y, std::fabs(circle) / 2);
    DrawCadTextLine(std::string(label) + FmtRealD(3, value));
  };
  entry(18, "dw = ", cad.CadDw[i], cad.CadDw[i]);
  entry(17, "d = ", g.d[i], g.d[i]);
  entry(29, "db = ", g.db[i], g.db[i]);
  // The circle is the drawn root, the text the calculated one.
  entry(19, "df = ", cad.CadDf[i], g.df[i]);
  entry(21, "da = ", GearInput.da[i], GearInput.da[i]);
  const Real dFf = FilletEndDiameter(i);
  if (dFf != g.db[i]) entry(20, "dFf = ", dFf, dFf);
  if (g.dFa[i] != GearInput.da[i]) entry(29, "dFa = ", g.dFa[i], g.dFa[i]);
  entry(24, "dNf = ", g.dNf[i], g.dNf[i]);
  SetCadLayer(0);
}

void InsertGearTeeth(int i, bool envelopes) {
  if (Aborted() || (i != 1 && i != 2)) return;
  SetCadLayer(0);
  const std::int32_t z = GearInput.z[i];
  // Signed like z, so a negative tooth count steps round the other way. For z = 20 the pitch is
  // 18°: the EVOLV blocks stand at 369, 351 and so on, and the ZAHN blocks half a pitch off at
  // 360, 342 and so on.
  const Real p = Real(360) / z;
  const std::string tooth = BlockName("EVOLV", i), gap = BlockName("ZAHN", i);
  for (std::int32_t k = 0; k < std::abs(z); ++k) {
    Insert(tooth, 0, 0, 360 - k * p + p / 2);
    if (envelopes) Insert(gap, 0, 0, 360 - k * p);
  }
}

namespace {

void MeshTeeth(Real phi) {
  SetCadLayer(0);
  const Real a = CadDrawingData.CadCentreDistance;
  const Real z1 = GearInput.z[1], z2 = GearInput.z[2];
  const Real p1 = 360 / z1;
  for (Real turn : {phi, phi + p1, phi - p1}) Insert("EVOLV1", 0, 0, turn);
  // Gear 2 turns by the tooth ratio, against gear 1 when external and with it when z2 is negative.
  // For z = 20 and 40 and phi = 4 it is -2°, and the four blocks below stand at 182.5, 173.5,
  // 191.5 and 164.5.
  const Real phi2 = -phi * z1 / z2;
  const Real p2 = 360 / z2;
  for (int k = 0; k <= 1; ++k) {
    Insert("EVOLV2", 0, a, 180 + p2 / 2 + k * p2 + phi2);
    Insert("EVOLV2", 0, a, 180 - p2 / 2 - k * p2 + phi2);
  }
}

void MeshLegend(const TMeshWindow& w, Real phi) {
  const TGearResults& g = GearResults;
  const TCadDrawingData& cad = CadDrawingData;
  SetCadLayer(3);
  DrawCadRectangle(static_cast<double>(-w.W), static_cast<double>(w.yb),
                   static_cast<double>(w.W), static_cast<double>(w.yt));
  const Real h = w.W / 22;
  SetTextStyle(0, h, Real(0.8) * h);
  DrawCadRectangle(static_cast<double>(-w.W), static_cast<double>(w.yb),
                   static_cast<double>(w.W), static_cast<double>(w.yb - Real(9.5) * h));
  auto column = [&](Real x, const std::string (&lines)[6]) {
    for (int n = 0; n < 6; ++n) DrawCadText(lines[n], x, w.yb - Real(1.5) * h * (n + 1));
  };
  const std::string pair[6] = {
      "mn = " + FmtReal(GearPairInput.mn),
      "alpha= " + FmtReal(GearPairInput.alpha_n),
      "beta = " + FmtReal(GearPairInput.beta),
      "a = " + FmtRealD(3, cad.CadCentreDistance),
      "eps.al. = " + FmtRealD(3, GearPairResults.epsAlpha),
      "phi = " + FmtRealD(2, phi) + std::string("°"_cp437)};
  column(-w.W + h, pair);
  for (int k = 1; k <= 2; ++k) {
    const std::string n = GearText(k);
    const std::string gear[6] = {"z" + n + "  = " + IntStr(GearInput.z[k]),
                                 "dw" + n + " = " + FmtRealD(2, cad.CadDw[k]),
                                 "df" + n + " = " + FmtRealD(2, cad.CadDf[k]),
                                 "da" + n + " = " + FmtRealD(2, GearInput.da[k]),
                                 "db" + n + " = " + FmtRealD(2, g.db[k]),
                                 "xe" + n + " = " + RealToStr(1, 3, cad.xee[k])};
    column(-w.W + 2 * w.W * k / 3, gear);
  }
}

// Base and root circle arcs where they cross into the window.
void MeshCircleArcs(const TMeshWindow& w) {
  const TGearResults& g = GearResults;
  const TCadDrawingData& cad = CadDrawingData;
  const Real a = cad.CadCentreDistance;
  // Two pitches to each side, at most a quarter turn: z = 6 would give 120° and is held at 90. A
  // negative z2 makes h2 negative, so the internal branch below passes -h2 with absolute
  // diameters.
  const Real h1 = std::min(Real(720) / GearInput.z[1], Real(90));
  const Real h2 = std::min(Real(720) / GearInput.z[2], Real(90));
  SetCadLayer(1);
  DrawCadLine(0, w.yb, 0, w.yt);
  // An arc is worth drawing once its top lies above the window's lower edge; the clipped version
  // then ends it at that edge. Gear 2 is tested the same way against the upper edge.
  if (w.yb < g.db[1] / 2) DrawClippedLabelledArc("db1", false, 0, 0, h1, g.db[1], 90, w.yb);
  if (w.yb < cad.CadDf[1] / 2 && InvoluteStartsAtBaseCircle(1))
    DrawClippedLabelledArc("df1", false, 0, 0, h1, cad.CadDf[1], 90, w.yb);
  if (GearInput.z[2] > 0) {
    if (w.yt > a - g.db[2] / 2) DrawClippedLabelledArc("db2", false, 0, a, h2, g.db[2], 270, w.yt);
    if (w.yt > a - cad.CadDf[2] / 2 && InvoluteStartsAtBaseCircle(2))
      DrawClippedLabelledArc("df2", false, 0, a, h2, cad.CadDf[2], 270, w.yt);
  } else {
    // The internal gear's root lies outside its teeth: its arc is always shown.
    DrawClippedLabelledArc("db2", false, 0, a, -h2, std::fabs(g.db[2]), 90, w.yb);
    DrawClippedLabelledArc("df2", false, 0, a, -h2, std::fabs(cad.CadDf[2]), 90, w.yb);
  }
  if (GearGraphicsSettings.DrawingMode == 2) {
    for (int k = 1; k <= 2; ++k) {
      const Real hk = k == 1 ? h1 : h2;
      // 270 serves an internal gear 2 as well: with a negative diameter and the negative h2,
      // DrawLabelledArc turns the arc round to the top.
      const Real dir = k == 1 ? 90 : 270;
      const Real cy = k == 1 ? 0 : a;
      if (g.dFa[k] != GearInput.da[k]) {
        SetCadLayer(29);
        DrawLabelledArc("dFa" + GearText(k), false, 0, cy, hk, g.dFa[k], dir);
      }
      SetCadLayer(24);
      DrawLabelledArc("dNf" + GearText(k), false, 0, cy, Widened(hk, NearDnf(k)), g.dNf[k], dir);
    }
  }
}

struct TPoint {
  Real x = 0, y = 0;
};

// The line of action: tangent to both base circles.
void LineOfAction(TPoint& t1, TPoint& t2) {
  // In radians, unlike the degrees used for the block and text angles. Example: 20°, db = 40 and
  // 80, a = 63.85 give t1 = (-6.84, 18.79) and t2 = (13.68, 26.26), a line rising at 20°.
  const Real awt = GearPairResults.alphaWt;
  const Real db1 = GearResults.db[1], db2 = GearResults.db[2];
  t1 = {-std::sin(awt) * db1 / 2, std::cos(awt) * db1 / 2};
  t2 = {std::sin(awt) * db2 / 2, CadDrawingData.CadCentreDistance - std::cos(awt) * db2 / 2};
}

// Its start moved to the bottom edge (or the left one), its end to the top (or the right).
void DrawLineOfAction(const TMeshWindow& w) {
  TPoint t1, t2;
  LineOfAction(t1, t2);
  TPoint s, e;
  // The line rises to the right, so it enters through the bottom or the left edge. The bottom is
  // tried first; a crossing left of -W lies outside the window and is replaced by that with the
  // left edge. The end is found likewise at the top and the right.
  LineIntersect(t1.x, t1.y, t2.x, t2.y, -w.W, w.yb, w.W, w.yb, s.x, s.y);
  if (s.x < -w.W) LineIntersect(t1.x, t1.y, t2.x, t2.y, -w.W, w.yb, -w.W, w.yt, s.x, s.y);
  LineIntersect(t1.x, t1.y, t2.x, t2.y, -w.W, w.yt, w.W, w.yt, e.x, e.y);
  if (e.x > w.W) LineIntersect(t1.x, t1.y, t2.x, t2.y, w.W, w.yb, w.W, w.yt, e.x, e.y);
  SetCadLayer(0);
  DrawCadLine(s.x, s.y, e.x, e.y);
}

void MeshPoint(std::string_view letter, TPoint p, Real h) {
  const Real mn = Mn();
  DrawCadCircle(p.x, p.y, mn / 15);
  // Tilts the letter parallel to the line of action; the text style takes degrees, hence the
  // conversion.
  SetTextStyle(Deg(GearPairResults.alphaWt), Real(0.6) * h, Real(0.5) * h);
  DrawCadText(letter, p.x - mn / 10, p.y + mn / 8);
}

// E where gear 1's active tip circle cuts the line of action, A where gear 2's does.
void DrawContactPoints(const TMeshWindow& w) {
  TPoint t1, t2;
  LineOfAction(t1, t2);
  TPoint p1, p2;
  bool missed = false;
  SetCadLayer(3);
  CircleLineIntersect(0, 0, GearResults.dNa[1] / 2, t1.x, t1.y, t2.x, t2.y, p1.x, p1.y, p2.x,
                      p2.y, missed);
  const Real h = w.W / 22;
  if (!missed) MeshPoint("E", p1, h);
  CircleLineIntersect(0, CadDrawingData.CadCentreDistance, GearResults.dNa[2] / 2, t1.x, t1.y,
                      t2.x, t2.y, p1.x, p1.y, p2.x, p2.y, missed);
  // The line cuts the circle twice, and the point in the mesh is the second hit for an external
  // gear 2 but the first for an internal one. This depends on the order in which
  // CircleLineIntersect returns its hits.
  if (!missed) MeshPoint("A", GearInput.z[2] > 0 ? p2 : p1, h);
  SetCadLayer(0);
}

}  // namespace

void DrawMeshPicture(bool legend, const TMeshWindow& w, Real phi) {
  if (Aborted()) return;
  MeshTeeth(phi);
  if (legend) MeshLegend(w, phi);
  MeshCircleArcs(w);
  DrawLineOfAction(w);
  DrawContactPoints(w);
}

void DrawGearPairPicture(int planets, int constellation, Real phi) {
  if (Aborted()) return;
  // Constellation 1 puts gear 2 in the middle with gear 1 as the planets; other values do the
  // reverse. The central gear turns against the planets by the tooth ratio.
  const int sun = constellation == 1 ? 2 : 1;
  const int planet = 3 - sun;
  const Real base = constellation == 1 ? 0 : 180;
  const Real zs = GearInput.z[sun], zp = GearInput.z[planet];
  const Real dws = CadDrawingData.CadDw[sun], dwp = CadDrawingData.CadDw[planet];
  SetCadLayer(0);
  const Real phiSun = -phi * zp / zs;
  // Turns the central gear by half a pitch where an even tooth count needs it. With sun 20, planet
  // 40 and dw 40 and 80 both terms are 9°, together one full pitch; with 41 planet teeth only the
  // second 9° remains.
  Real delta = GearInput.z[planet] % 2 == 0 ? 180 / zp * dwp / dws : 0;
  if (GearInput.z[sun] % 2 == 0) delta += 180 / zs;
  Insert(BlockName("RAD", sun), 0, 0, base + delta + phiSun);
  const Real r = (dws + dwp) / 2;
  for (int k = 0; k < planets; ++k) {
    const Real theta = k * 2 * kPi / planets;
    // theta starts at the bottom, so the first planet sits at (0, -r). Besides its place, each
    // planet is turned as if it had rolled there round the central gear: with dws = 40, dwp = 80
    // and theta = 120° that is 180°, which keeps its teeth in mesh.
    Insert(BlockName("RAD", planet), r * std::sin(theta), -r * std::cos(theta),
           base + Deg((dws / dwp + 1) * theta) + 180 - 180 / zp + phi);
  }
}
