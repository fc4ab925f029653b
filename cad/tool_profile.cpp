// One tooth of the generating rack (the tool reference profile).
#include <cmath>

#include "base/geometry2d.h"
#include "base/mathx.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/tooth_form.h"

namespace {

// Draws in the normal section and scales x on the way out (transverse section).
struct ProfilePen {
  Real fx = 1;
  bool ellipses = false;  // arcs as polylines on the stretched ellipse

  void Line(Real x1, Real y1, Real x2, Real y2, bool mirrored) const {
    const Real s = mirrored ? -fx : fx;
    DrawCadLine(x1 * s, y1, x2 * s, y2);
  }
  // Counter-clockwise from start to end (degrees); mirrored about x = 0 it runs from
  // 180° − end to 180° − start.
  void Arc(Real cx, Real cy, Real start, Real end, Real r, bool mirrored) const {
    if (mirrored) {
      const Real s = 180 - end;
      end = 180 - start;
      start = s;
      cx = -cx;
    }
    if (ellipses)
      DrawCadArcPolyline(cx * fx, cy, start, end, r, fx, 1, 5);
    else
      DrawCadArc(cx * fx, cy, start, end, r);
  }
};

}  // namespace

void DrawToolProfile(int gear, bool transverse, std::uint16_t annotate) {
  if (RunFlags.AbortFlag || (gear != 1 && gear != 2)) return;
  const Real mn = GearPairInput.mn;
  const Real alphaN = GearPairResults.alphaRad;
  const Real alphaDeg = RadToDegree(alphaN);
  const Real beta = GearPairResults.betaRad;
  const TGearResults& g = GearResults;
  const Real h = (g.d[gear] - CadDrawingData.CadDf[gear]) / 2;
  const Real haP0 = g.haP0[gear], hfP0 = g.hfP0[gear];
  const Real rho = g.rhoaP0[gear], rhoF = g.rhofP0[gear], hFf = g.hFfP0[gear];
  const bool protuberance = GearInput.prP0_mn[gear] != 0;
  const Real alprDeg = GearInput.alprP0[gear];
  const Real chamferDeg =
      ChamferFlank[gear] != 0 && GearInput.alkP0[gear] != 0 ? GearInput.alkP0[gear] : alphaDeg;

  ProfilePen pen;
  if (transverse && beta != 0) {
    pen.fx = 1 / std::cos(beta);
    pen.ellipses = true;
  }

  const Real yd = haP0 - h;          // datum line
  const Real yr = haP0 + hfP0 - h;   // tool root line
  const Real yk = yd + hFf;          // chamfer start
  const Real quarter = kPi * mn / 4;  // half tooth width on the datum line
  const Real xk = quarter + hFf * std::tan(alphaN);
  const Real xr = xk + (hfP0 - hFf) * std::tan(DegreeToRad(chamferDeg));

  // Tool tip rounding and where the flank leaves it.
  const Real xc = (protuberance ? g.prP0[gear] / std::cos(alphaN) : 0) + quarter -
                  std::tan(alphaN) * (haP0 - rho) - rho / std::cos(alphaN);
  const Real yc = rho - h;
  const Real leaveDeg = protuberance ? alprDeg : alphaDeg;
  const Real leave = DegreeToRad(leaveDeg);
  const Real ex = xc + rho * std::cos(leave), ey = yc - rho * std::sin(leave);
  Real qx = ex, qy = ey;  // lower end of the main flank
  if (protuberance)
    RayIntersect(ex, ey, kPiHalf - leave, quarter, yd, kPiHalf - alphaN, qx, qy);

  SetCadLayer(3);
  for (bool mirrored : {false, true}) {
    if (GearInput.rhofP0_mn[gear] > 0) {
      const Real cx = xr + rhoF * (1 - std::sin(alphaN)) / std::cos(alphaN);
      const Real cy = yr - rhoF;
      pen.Line(kPi * mn / 2, yr, cx, yr, mirrored);
      pen.Arc(cx, cy, 90, 180 - alphaDeg, rhoF, mirrored);
      pen.Line(cx - rhoF * std::cos(alphaN), cy + rhoF * std::sin(alphaN), qx, qy, mirrored);
    } else {
      pen.Line(kPi * mn / 2, yr, xr, yr, mirrored);
      pen.Line(xr, yr, xk, yk, mirrored);
      pen.Line(xk, yk, qx, qy, mirrored);
    }
    if (protuberance) pen.Line(qx, qy, ex, ey, mirrored);
    pen.Arc(xc, yc, 270, 360 - leaveDeg, rho, mirrored);
  }
  pen.Line(xc, -h, -xc, -h, false);

  if (annotate == 1) {
    SetCadLayer(1);
    DrawCadLine(0, -h - Real(0.1) * mn, 0, yr + Real(0.1) * mn);
    pen.Line(-mn, yd, mn, yd, false);
    SetCadLayer(4);
    SetCadTextStyle(0, 0, static_cast<double>(Real(0.08) * mn), static_cast<double>(Real(0.06) * mn));
    SetCadCursor(Real(0.05) * mn * pen.fx, yd + Real(0.03) * mn);
    DrawCadTextLine(ProjectTexts.DrawingNo[gear]);
    DrawCadTextLine(ProjectTexts.DrawingName[gear]);
    DrawCadTextLine("(Tool)");
  }
}
