#include <cmath>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"

namespace {

int Mate(int i) { return 3 - i; }

}  // namespace

bool CalcWorkingPressureAngle() {
  if (RunFlags.CalcErrorFlag) return false;
  TGearPairInput& in = GearPairInput;
  TGearPairResults& pr = GearPairResults;
  if (in.a == 0) {
    pr.alphaWt = 0;
    pr.xSum = 0;
    return true;
  }
  const Real d1 = GearResults.d[1];
  const Real d2 = GearResults.d[2];
  const Real cosAlphaT = std::cos(pr.alphaT);
  Real c = (d1 + d2) * cosAlphaT / 2 / in.a;
  if (c > 1 || c < 0) {
    AddCalcMessage("Achsabstand angepaßt !"_cp437);
    const std::int64_t zSum = ToothSum();
    pr.a0 = zSum * in.mn / (2 * std::cos(pr.betaRad));
    // The deviation is taken relative to the size of a0, so an internal pair (negative a0)
    // entered with a positive centre distance is adapted like an external one.
    if (pr.a0 != 0 && std::fabs(in.a - pr.a0) / std::fabs(pr.a0) > 0.2L) in.a = pr.a0;
    c = (d1 + d2) * cosAlphaT / 2 / in.a;
  }
  const bool derived = std::fabs(c) <= 1;
  pr.alphaWt = ArcCosChecked(c);
  const std::int64_t zSum = ToothSum();
  pr.xSum = zSum * (Involute(pr.alphaWt) - Involute(pr.alphaT)) / (2 * TanChecked(pr.alphaRad));
  return derived;
}

void ApplyTipInputMode() {
  const Real a = GearPairInput.a;
  for (int i = 1; i <= 2; ++i) {
    const int j = Mate(i);
    const Real dfj = GearResults.df[j];
    const Real da0 = GearResults.da0[i];
    switch (TipInputMode[i]) {
      case 1:
        GearInput.da[i] = 2 * (a - GearInput.c[i]) - dfj;
        GearInput.kmn[i] = (da0 - GearInput.da[i]) / 2;
        break;
      case 2:
        if (std::fabs(GearInput.kmn[i]) < 0.005L) GearInput.kmn[i] = 0;
        GearInput.da[i] = da0 - 2 * GearInput.kmn[i];
        GearInput.c[i] = a - (GearInput.da[i] + dfj) / 2;
        break;
      case 3:
        GearInput.kmn[i] = (da0 - GearInput.da[i]) / 2;
        GearInput.c[i] = a - (GearInput.da[i] + dfj) / 2;
        break;
      default:
        break;
    }
  }
  if (RunFlags.CalcErrorFlag) return;
  for (int i = 1; i <= 2; ++i) {
    const std::string gear = std::to_string(i);
    if (!PrintableLength(GearInput.da[i])) {
      AddCalcMessage("Fatal  : da" + gear + " > 100000!");
      RunFlags.CalcErrorFlag = 1;
      return;
    }
    // Signed diameters: for an internal gear too the root lies below the tip.
    if (!(GearResults.df[i] < GearInput.da[i])) {
      AddCalcMessage("Fatal  : df >= da (" + gear + ")");
      RunFlags.CalcErrorFlag = 1;
      return;
    }
  }
}

void ProposeTipValues() {
  TGearPairInput& in = GearPairInput;
  const std::int64_t zSum = ToothSum();
  if (in.a == 0) in.a = zSum * in.mn / 2;
  const Real a = in.a;
  const Real mn = in.mn;
  for (int i = 1; i <= 2; ++i) {
    if (!(std::fabs(GearInput.c[i]) < 0.01L * mn)) continue;
    const int j = Mate(i);
    const Real dfj = GearResults.df[j];
    const Real da0 = GearResults.da0[i];
    Real kmn = GearPairResults.mt * zSum / 2 + (GearInput.x[1] + GearInput.x[2]) * mn - a;
    if (kmn < 0) kmn = 0;
    Real da = da0 - 2 * kmn;
    Real c = a - (da + dfj) / 2;
    if (c < 0.12L * mn) {
      c = 0.12L * mn;
      da = 2 * (a - c) - dfj;
      kmn = (da0 - da) / 2;
    }
    GearInput.kmn[i] = kmn;
    GearInput.da[i] = da;
    GearInput.c[i] = c;
  }
}
