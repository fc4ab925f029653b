// The generated root fillet: where the tool tip rounding touches the gear while the rack
// rolls on the reference circle.
//
// Rack frame of the unturned fillet: the rolling line at y = r, the rounding centre at
// (0, r − b), b = haP0 − xe·mn − rhoaP0. In the transverse section of a helical gear the
// rounding is an ellipse with the half axes rho / cos beta (x) and rho (y). Its point at
// the direction tau has the normal (cos beta·cos tau, sin tau); it cuts the gear at the
// rolling angle phi at which that normal passes through the pitch point (0, r) of the rack
// shifted by r·phi, and the gear sees it turned by phi. Walking tau over the rounding arc,
// from the bottom (phi = 0, the root circle) to the flank tangent point (where the tool
// flank takes over), gives every fillet point on every side of b = 0 with one formula.
// Points are kept while their unturned height stays below the active root circle.
#include <algorithm>
#include <cmath>

#include "base/mathx.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/tooth_form.h"

void DrawRootFillet(int gear, int side) {
  if (RunFlags.AbortFlag || (gear != 1 && gear != 2) || (side != 1 && side != 2)) return;
  const std::int32_t z = GearInput.z[gear];
  if (z <= 0) return;
  const Real mn = GearPairInput.mn;
  const Real r = GearResults.d[gear] / 2;
  const Real rho = GearResults.rhoaP0[gear];
  const Real alphaN = GearPairResults.alphaRad;
  const Real cb = std::cos(GearPairResults.betaRad);
  if (!(r > 0) || !(cb > 0)) return;
  const Real b = GearResults.haP0[gear] - CadDrawingData.xee[gear] * mn - rho;
  const bool protuberance = GearInput.prP0_mn[gear] != 0;
  // The rounding ends where the (protuberance) flank leaves it; a flank angle of 0 would
  // never leave it, so it is kept off the vertical.
  const Real flankAngle =
      std::clamp(protuberance ? DegreeToRad(GearInput.alprP0[gear]) : alphaN, Real(1e-6),
                 kPiHalf - Real(1e-6));
  // Rounding centre across the rack (normal section, from the tool tooth's middle).
  const Real xc = (protuberance ? GearResults.prP0[gear] / std::cos(alphaN) : 0) + kPi * mn / 4 -
                  std::tan(alphaN) * (GearResults.haP0[gear] - rho) - rho / std::cos(alphaN);
  // Angle of the rounding centre from the tooth axis on the reference circle.
  const Real theta0 = (kPi * mn / 2 - xc) / cb / r;

  const std::int32_t steps = std::clamp<std::int32_t>(GearGraphicsSettings.FilletResolution, 2, 200);
  const Real tauStart = 3 * kPiHalf;
  const Real tauEnd = 2 * kPi - flankAngle;
  const Real yMax = GearResults.dNf[gear] / 2;
  // Returns the unturned y (the height compared with the active root circle).
  const auto fillet = [&](Real tau, Real& x, Real& y) {
    const Real s = std::sin(tau), c = std::cos(tau);
    const Real phi = -(b * cb * c / s + rho * c * (1 / cb - cb)) / r;
    const Real qx = rho * c / cb + r * phi;
    const Real qy = r - b + rho * s;
    Real ux, uy;
    RotatePoint(ux, uy, qx, qy, phi);
    RotatePoint(x, y, ux, uy, theta0);
    return uy;
  };

  BeginCadPolyline(0);
  if (side == 1) {
    // The bottom of the neighbouring space's other fillet: the root circle runs from it.
    Real x, y, nx, ny;
    fillet(tauStart, x, y);
    RotatePoint(nx, ny, -x, y, 2 * kPi / static_cast<Real>(z));
    AddCadVertex(nx, ny, 0);
  }
  // Above the active root circle the flank is the involute's (a protuberance or an
  // undercut would carry the fillet on across it).
  for (std::int32_t k = 0; k <= steps; ++k) {
    Real x, y;
    const Real tau = tauStart + (tauEnd - tauStart) * static_cast<Real>(k) / static_cast<Real>(steps);
    if (fillet(tau, x, y) >= yMax && k > 0) break;
    AddCadVertex(side == 1 ? x : -x, y, 0);
  }
  EndCadPolyline();
}
