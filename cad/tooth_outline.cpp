// The drawn tooth: involute points and the outline polyline with its root part.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/geometry2d.h"
#include "base/mathx.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/tooth_form.h"

namespace {

bool ValidGear(int gear) { return gear == 1 || gear == 2; }

struct Vertex {
  Real x, y, angle;
};

// The fillet of radius r inside the turn of a path that arrives at corner k along d_in and
// leaves along d_out (unit vectors): tangent points t1 (incoming line), t2 (outgoing
// line) and the signed included angle of the arc from t1 to t2.
void InsideCornerFillet(Real kx, Real ky, Real inx, Real iny, Real outx, Real outy, Real r,
                        Real& t1x, Real& t1y, Real& t2x, Real& t2y, Real& turn) {
  turn = std::atan2(inx * outy - iny * outx, inx * outx + iny * outy);
  const Real t = r * std::tan(std::fabs(turn) / 2);
  t1x = kx - t * inx;
  t1y = ky - t * iny;
  t2x = kx + t * outx;
  t2y = ky + t * outy;
}

void Unit(Real& x, Real& y) {
  const Real l = std::hypot(x, y);
  if (l > 0) {
    x /= l;
    y /= l;
  }
}

}  // namespace

TFlankPoint InvolutePoint(int gear, Real D) {
  if (!ValidGear(gear)) return {};
  const Real db = GearResults.db[gear];
  // No context: a point inside the base circle is a radial flank, not an error.
  const Real alphaY = D == 0 ? 0 : ArcCosCtx("", db / D);
  const Real cosBeta = std::cos(GearPairResults.betaRad);
  TFlankPoint p;
  p.psi = (CadDrawingData.CadSn[gear] / cosBeta) / GearResults.d[gear] +
          Involute(GearPairResults.alphaT) - Involute(alphaY);
  p.x = (D / 2) * std::sin(p.psi);
  p.y = (D / 2) * std::cos(p.psi);
  return p;
}

Real ToolRoundingEndDiameter(int gear) {
  if (!ValidGear(gear)) return 0;
  return CadDrawingData.CadDf[gear] +
         2 * GearResults.rhoaP0[gear] * (1 - std::sin(GearPairResults.alphaRad));
}

bool InvoluteStartsAtBaseCircle(int gear) {
  if (!ValidGear(gear)) return false;
  return GearResults.db[gear] >= ToolRoundingEndDiameter(gear) && GearInput.z[gear] >= 0;
}

Real FilletEndDiameter(int gear) {
  return InvoluteStartsAtBaseCircle(gear) ? GearResults.db[gear] : ToolRoundingEndDiameter(gear);
}

void DrawToothOutline(int gear) {
  if (RunFlags.AbortFlag || !ValidGear(gear)) return;
  const std::int32_t z = GearInput.z[gear];
  if (z == 0) return;
  const Real df = CadDrawingData.CadDf[gear];
  const Real da = GearInput.da[gear];
  const Real rho = GearResults.rhoaP0[gear];
  const bool trueFillet = GearGraphicsSettings.DrawRootFillet != 0;
  // One point per flank would divide by zero below: it is drawn like two.
  const std::int32_t n = std::max<std::int32_t>(GearGraphicsSettings.InvolutePoints, 2);
  const Real spaceAngle = kPi / static_cast<Real>(z);
  const Vertex spaceMiddle{std::sin(spaceAngle) * df / 2, std::cos(spaceAngle) * df / 2, 0};

  std::vector<Vertex> root;  // the vertices before the first flank point, in drawing order
  Real d0 = 0;
  Real firstAngle = 0;
  if (z > 0) {
    const bool atBase = InvoluteStartsAtBaseCircle(gear);
    d0 = atBase ? GearResults.db[gear] : ToolRoundingEndDiameter(gear);
    if (!atBase && !trueFillet) {
      // An arc of the tool tip radius, tangent to the root circle, through the first
      // involute point.
      const TFlankPoint p0 = InvolutePoint(gear, d0);
      const Real thetaP = std::atan(p0.x / p0.y);
      const Real p0Len = std::hypot(p0.x, p0.y);
      const Real gamma = AngleFromSides(df / 2 + rho, p0Len, rho);
      const Real tx = (df / 2) * std::sin(thetaP + gamma);
      const Real ty = (df / 2) * std::cos(thetaP + gamma);
      const Real eps = AngleFromSides(rho, rho, std::hypot(p0.x - tx, p0.y - ty));
      root.push_back({spaceMiddle.x, spaceMiddle.y, spaceAngle - thetaP - gamma});
      root.push_back({tx, ty, -eps});
    }
  } else {
    // Internal gear: the fillet of the tool radius between the chord to the middle of the
    // space and the flank's direction at the root circle.
    const TFlankPoint k = InvolutePoint(gear, df);
    const TFlankPoint f = InvolutePoint(gear, Real(0.99) * df);
    Real inx = k.x - spaceMiddle.x, iny = k.y - spaceMiddle.y;
    Real outx = f.x - k.x, outy = f.y - k.y;
    Unit(inx, iny);
    Unit(outx, outy);
    Real t1x, t1y, t2x, t2y, turn;
    InsideCornerFillet(k.x, k.y, inx, iny, outx, outy, rho, t1x, t1y, t2x, t2y, turn);
    root.push_back({spaceMiddle.x, spaceMiddle.y, 0});
    root.push_back({t1x, t1y, turn});
    root.push_back({t2x, t2y, 0});
    d0 = -2 * std::hypot(t2x, t2y);
  }
  // The mirrored P0 starts the mirrored fillet arc, which keeps the arc's angle.
  if (root.size() == 2) firstAngle = root[1].angle;
  const Real step = (da - d0) / static_cast<Real>(n - 1);

  std::vector<Vertex> v = root;
  for (std::int32_t k = 0; k <= n - 2; ++k) {
    const TFlankPoint p = InvolutePoint(gear, d0 + static_cast<Real>(k) * step);
    v.push_back({p.x, p.y, 0});
  }
  const TFlankPoint tip = InvolutePoint(gear, da);
  v.push_back({tip.x, tip.y, 2 * tip.psi});
  v.push_back({-tip.x, tip.y, 0});
  for (std::int32_t k = n - 2; k >= 1; --k) {
    const TFlankPoint p = InvolutePoint(gear, d0 + static_cast<Real>(k) * step);
    v.push_back({-p.x, p.y, 0});
  }
  const TFlankPoint p0 = InvolutePoint(gear, d0);
  if (z > 0) {
    v.push_back({-p0.x, p0.y, root.empty() ? 0 : firstAngle});
    if (!root.empty()) {
      v.push_back({-root[1].x, root[1].y, root[0].angle});
      v.push_back({-root[0].x, root[0].y, 0});
    }
  } else {
    v.push_back({-p0.x, p0.y, 0});
    v.push_back({-root[2].x, root[2].y, root[1].angle});
    v.push_back({-root[1].x, root[1].y, 0});
    v.push_back({-root[0].x, root[0].y, 0});
  }

  SetCadLayer(5);
  BeginCadPolyline(0);
  for (const Vertex& p : v) AddCadVertex(p.x, p.y, p.angle);
  EndCadPolyline();

  if (trueFillet && z > 0) {
    if (GearGraphicsSettings.DrawingMode == 2) {
      const Real h = (da - df) / 2;
      SetCadLayer(1);
      DrawCadLine(0, da / 2 + Real(0.2) * h, 0, df / 2 - Real(0.2) * h);
      SetCadLayer(5);
    }
    DrawRootFillet(gear, 1);
    DrawRootFillet(gear, 2);
  }
}
