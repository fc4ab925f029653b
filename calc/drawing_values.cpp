#include "calc/drawing_values.h"

#include <cmath>

#include "base/mathx.h"
#include "base/shared_state.h"
#include "calc/fatal_math.h"
#include "calc/geometry_chain.h"
#include "calc/tooth_geometry.h"

namespace {

struct KeptInputs {
  PerGear<Real> x, c, da, kmn;
  Real a;
};

KeptInputs Keep() {
  return {GearInput.x, GearInput.c, GearInput.da, GearInput.kmn, GearPairInput.a};
}

void RestoreExactly(const KeptInputs& k) {
  GearInput.x = k.x;
  GearInput.c = k.c;
  GearInput.da = k.da;
  GearInput.kmn = k.kmn;
  GearPairInput.a = k.a;
}

// Shifts and clearances as kept; the tip diameters follow the clearances at the present
// centre distance and root diameters.
void RestoreWithClearances(const KeptInputs& k) {
  GearInput.x = k.x;
  GearInput.c = k.c;
  for (int i = 1; i <= 2; ++i) {
    const int j = 3 - i;
    GearInput.da[i] = 2 * (GearPairInput.a - GearInput.c[i]) - GearResults.df[j];
    GearInput.kmn[i] = (GearResults.da0[i] - GearInput.da[i]) / 2;
  }
}

// Tip values of a trial: tip shortening for the centre distance, clearance at least 0.12 mn.
void TrialTipValues() {
  const Real mn = GearPairInput.mn;
  const Real a = GearPairInput.a;
  const std::int64_t zSum = ToothSum();
  for (int i = 1; i <= 2; ++i) {
    const int j = 3 - i;
    Real kmn = GearPairResults.mt * zSum / 2 + (GearInput.x[1] + GearInput.x[2]) * mn - a;
    if (kmn < 0) kmn = 0;
    Real da = GearResults.da0[i] - 2 * kmn;
    Real c = a - (da + GearResults.df[j]) / 2;
    if (c < 0.12L * mn) {
      c = 0.12L * mn;
      da = 2 * (a - c) - GearResults.df[j];
      kmn = (GearResults.da0[i] - da) / 2;
    }
    GearInput.kmn[i] = kmn;
    GearInput.da[i] = da;
    GearInput.c[i] = c;
  }
}

}  // namespace

std::optional<Real> GetXSpezGleit() {
  if (RunFlags.CalcErrorFlag) return std::nullopt;
  const KeptInputs kept = Keep();
  const Real xSum = GearPairResults.xSum;
  Real lo = -0.5L, hi = 1.5L;
  for (int iteration = 1; iteration <= 100; ++iteration) {
    const Real x1 = (lo + hi) / 2;
    GearInput.x[1] = x1;
    GearInput.x[2] = xSum - x1;
    Unit0();
    CalcWorkingPressureAngle();
    Unit1();
    if (RunFlags.AbortFlag || RunFlags.CalcErrorFlag) {
      RestoreExactly(kept);
      return std::nullopt;
    }
    TrialTipValues();
    Unit2();
    if (RunFlags.CalcErrorFlag) {
      RestoreExactly(kept);
      return std::nullopt;
    }
    const Real diff = GearResults.zetaF[1] - GearResults.zetaF[2];
    if (diff < 0)
      lo = x1;
    else
      hi = x1;
    if (std::fabs(diff) < 0.001L) {
      RestoreWithClearances(kept);
      return x1;
    }
  }
  AddCalcMessage("Fehler : GetXSpez.Gleit.");
  RestoreExactly(kept);
  return std::nullopt;
}

void CalcCadMeanValues() {
  TCadDrawingData& cad = CadDrawingData;
  const TGearResults& r = GearResults;
  cad.PlanetCount = PlanetaryData.PlanetCount;
  cad.ToothAngleW1 = RadToDegree(2 * ArcSinChecked(r.stw[1] / (2 * r.dw[1])));
  for (int i = 1; i <= 2; ++i) {
    cad.xee[i] = (r.xemin[i] + r.xemax[i]) / 2;
    cad.xeh[i] = (r.xeminq[i] + r.xemaxq[i]) / 2;
  }
  cad.CadCentreDistance = GearPairInput.a;
  const PerGear<Real> xee = cad.xee;
  CalcDrawingGeometry(xee);
}

void CalcDrawingGeometry(const PerGear<Real>& xe) {
  TCadDrawingData& cad = CadDrawingData;
  const TGearPairResults& pr = GearPairResults;
  const TGearResults& r = GearResults;
  const Real mn = GearPairInput.mn;
  const Real cosAlphaT = std::cos(pr.alphaT);
  for (int i = 1; i <= 2; ++i) {
    cad.CadSn[i] = mn * (kPi / 2 + 2 * xe[i] * TanChecked(pr.alphaRad));
    cad.CadDf[i] = r.d[i] - 2 * r.haP0[i] + 2 * xe[i] * mn;
    Real angle = pr.alphaT;
    if (cad.CadCentreDistance != 0) {
      const Real c = (r.d[1] + r.d[2]) * cosAlphaT / (2 * cad.CadCentreDistance);
      if (!(c >= 0 && c <= 1)) {
        // Said aloud, so no report claims success while the drawing values are missing.
        FatalMessage("Fatal  : Zeichnung Achsabstand !");
        return;
      }
      angle = ArcCosChecked(c);
    }
    cad.CadDw[i] = r.d[i] * cosAlphaT / std::cos(angle);
  }
}
