// Generating envelopes: the rack rolled over an external gear, and the pinion rolled
// inside an internal gear. Both are block inserts (the blocks are the caller's).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/mathx.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/tooth_form.h"

void DrawRolledTool(int gear) {
  if (RunFlags.AbortFlag || (gear != 1 && gear != 2)) return;
  const std::int32_t z = GearInput.z[gear];
  if (z <= 0) return;
  const Real r = GearResults.d[gear] / 2;
  const Real phiMax = Real(4.5) / static_cast<Real>(z) + Real(0.3);
  const std::int32_t n = std::max<std::int32_t>(GearGraphicsSettings.EnvelopesExternal, 1);
  const std::string block = "WERKZS" + std::to_string(gear);
  SetCadLayer(0);
  // Counted, not summed, so rounding never adds or drops a position.
  for (std::int32_t k = -n; k < n; ++k) {
    const Real phi = phiMax * static_cast<Real>(k) / static_cast<Real>(n);
    // The rack's reference point rolled on the reference circle.
    const Real u = r * (phi - std::sin(phi));
    const Real w = r * (1 - std::cos(phi));
    const Real x = u * std::cos(phi) - w * std::sin(phi);
    const Real y = w * std::cos(phi) + u * std::sin(phi) + r;
    InsertCadBlock(block, static_cast<double>(x), static_cast<double>(y),
                   static_cast<double>(RadToDegree(phi)), 1, 1);
  }
}

void DrawInternalGearGenerated() {
  if (RunFlags.AbortFlag) return;
  const std::int32_t z2 = GearInput.z[2];
  const Real dw1 = CadDrawingData.CadDw[1], dw2 = CadDrawingData.CadDw[2];
  if (z2 >= 0 || dw1 == 0) return;
  SetCadLayer(0);
  for (std::int32_t k = 0; k < std::abs(z2); ++k)
    InsertCadBlock("EVOLV2", 0, 0,
                   static_cast<double>(180 + static_cast<Real>(k) * 360 / static_cast<Real>(z2)),
                   1, 1);
  SetCadLayer(1);
  DrawCadCircle(0, 0, std::fabs(dw2) / 2);
  const std::int32_t n = std::max<std::int32_t>(GearGraphicsSettings.EnvelopesInternal, 1);
  const Real c = (-dw1 - dw2) / 2;
  SetCadLayer(0);
  for (std::int32_t k = 0; k < n; ++k) {
    const Real phi = 2 * kPi * static_cast<Real>(k) / static_cast<Real>(n);
    const Real turn = -(-phi * (1 + dw2 / dw1) + kPiHalf);
    InsertCadBlock("RAD1", static_cast<double>(c * std::cos(phi)),
                   static_cast<double>(c * std::sin(phi)), static_cast<double>(RadToDegree(turn)),
                   1, 1);
  }
}
