#include "calc/tooth_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/shared_state.h"
#include "calc/fatal_math.h"
#include "calc/geometry_chain.h"
#include "calc/test_dimensions.h"

namespace {

int Mate(int i) { return 3 - i; }
std::string Num(int i) { return std::to_string(i); }
Real Sign(std::int32_t z) { return SignOfCount(z); }

// First loop of Unit2 for gear i: tip values, thicknesses, tip form diameter.
void ToothOfGear(int i) {
  const int j = Mate(i);
  const TGearPairInput& in = GearPairInput;
  const TGearPairResults& pr = GearPairResults;
  TGearResults& r = GearResults;
  const Real mn = in.mn;
  const Real tanAlpha = TanChecked(pr.alphaRad);
  const Real cosBeta = std::cos(pr.betaRad);

  Real kmn = (r.da0[i] - GearInput.da[i]) / 2;
  if (std::fabs(kmn) < 0.001L) {
    kmn = 0;
    GearInput.da[i] = r.da0[i];
  }
  GearInput.kmn[i] = kmn;
  if (kmn < 0) AddCalcMessage("Fehler : kmn < 0 !  (" + Num(i) + ")");
  const Real da = GearInput.da[i];

  GearInput.c[i] = in.a - (da + r.df[j]) / 2;
  r.h[i] = (da - r.df[i]) / 2;

  auto sn = [&](Real x) { return mn * (kPi / 2 + 2 * x * tanAlpha); };
  r.snTheor[i] = sn(GearInput.x[i]);
  r.snMax[i] = sn(r.xemax[i]);
  r.snMin[i] = sn(r.xemin[i]);
  r.st[i] = r.snTheor[i] / cosBeta;
  r.stMax[i] = r.snMax[i] / cosBeta;
  r.stMin[i] = r.snMin[i] / cosBeta;
  r.et[i] = pr.pt - r.st[i];
  r.en[i] = r.et[i] * cosBeta;

  if (ChamferFlank[i]) {
    r.dFa[i] = ChamferTipFormDiameter(i, r.xemaxq[i]);
    r.dFaQ[i] = ChamferTipFormDiameter(i, r.xeminq[i]);
  } else if (GearInput.rhofP0_mn[i] > 0) {
    r.dFa[i] = std::min(da, r.da0[i] - 2 * r.rhofP0[i] * (1 - std::sin(pr.alphaRad)));
    r.dFaQ[i] = r.dFa[i];
  } else {
    r.dFa[i] = da;
    r.dFaQ[i] = da;
  }

  const Real d = r.d[i];
  const Real invAlphaT = Involute(pr.alphaT);
  r.alphaA[i] = FatalArcCos("Fatal  : ArcCos(cos(alpha t)*d/da)>1 !", std::cos(pr.alphaT) * d / da);
  const Real invAlphaA = Involute(r.alphaA[i]);
  r.sat[i] = da * (r.st[i] / d + invAlphaT - invAlphaA);
  r.stw[i] = r.dw[i] * (r.st[i] / d + invAlphaT - Involute(pr.alphaWt));

  if (ChamferFlank[i]) {
    const Real g = TanChecked(DegreeToRad(GearInput.alkP0[i]) + kPi / GearInput.z[i]);
    r.satMax[i] = GearInput.Asne[i] + r.satChamfer[i] - g * (da - r.dFa[i]);
    r.satMin[i] = GearInput.Asni[i] + r.satChamfer[i] - g * (da - r.dFaQ[i]);
  } else {
    r.satMax[i] = da * (r.stMax[i] / d + invAlphaT - invAlphaA);
    r.satMin[i] = da * (r.stMin[i] / d + invAlphaT - invAlphaA);
  }
  r.san[i] = r.sat[i] * cosBeta;
  r.sanMax[i] = r.satMax[i] * cosBeta;
  r.sanMin[i] = r.satMin[i] * cosBeta;
}

// Second loop of Unit2 for gear i: working-circle angle, root fillet, active tip of the
// mate, share of the contact ratio.
void ContactOfGear(int i) {
  const int j = Mate(i);
  const TGearPairResults& pr = GearPairResults;
  TGearResults& r = GearResults;
  const Real a = GearPairInput.a;
  const Real sinAwt = std::sin(pr.alphaWt);
  const Real cosAwt = std::cos(pr.alphaWt);
  const Real tanAwt = TanChecked(pr.alphaWt);

  r.psiW[i] = 2 * ArcSinChecked(r.stw[i] / (2 * r.dw[i]));
  r.dRootFillet[i] = std::max(r.db[i], r.df[i] + 2 * r.rhoaP0[i] * (1 - std::sin(pr.alphaRad)));

  if (GearInput.z[i] < 0) {
    // Gear i is internal: the pinion's tip contact lies beyond the pitch point, away from
    // both tangent points, so no base circle limits its active tip.
    r.dNa[j] = r.dFa[j];
  } else {
    // Diameter of gear j through the point where the line of action touches base circle i.
    const Real u = r.db[i] * sinAwt / 2;
    const Real v = a - r.db[i] * cosAwt / 2;
    const Real L = 2 * Sign(GearInput.z[j]) * std::sqrt(u * u + v * v);
    // Sizes are compared, not signed values: for an internal gear j both are negative.
    if (std::fabs(r.db[j]) > std::fabs(L)) {
      AddCalcMessage(std::string("Fehler : Eingr.stör. da"_cp437) + Num(j) + " !");
      r.dNa[j] = L;
    } else {
      r.dNa[j] = std::min(L, r.dFa[j]);
    }
  }

  const Real z = GearInput.z[i];
  if (r.dFaQ[i] / r.db[i] <= 1) {
    AddCalcMessage("Fehler : db > da  (" + Num(i) + ") !");
    r.epsTip[i] = -tanAwt * z / (2 * kPi);
  } else {
    const Real q = r.dFaQ[i] / r.db[i];
    r.epsTip[i] = (SqrtCtx("Fehler : eps.alpha", q * q - 1) - tanAwt) * z / (2 * kPi);
  }
}

}  // namespace

Real ChamferTipFormDiameter(int i, Real xe) {
  const TGearPairResults& pr = GearPairResults;
  TGearResults& r = GearResults;
  const Real mn = GearPairInput.mn;
  const Real d = r.d[i];
  const Real db = r.db[i];
  const Real alphaKt =
      std::atan(TanChecked(DegreeToRad(GearInput.alkP0[i])) / std::cos(pr.betaRad));
  const Real dbk = d * std::cos(alphaKt);
  const Real tanKt = TanChecked(alphaKt);
  const Real stk =
      pr.mt * kPi / 2 + 2 * r.hFfP0[i] * (tanKt - TanChecked(pr.alphaT)) + 2 * xe * mn * tanKt;
  const Real invAlphaT = Involute(pr.alphaT);
  const Real invAlphaKt = Involute(alphaKt);
  Real lo = db;
  Real hi = GearInput.da[i];
  for (int round = 1; round <= 200; ++round) {
    const Real dm = (lo + hi) / 2;
    if (dm < db) {
      AddCalcMessage("Fehler : db > dFa  (" + Num(i) + ")");
      return db;
    }
    const Real sMain =
        dm * (r.st[i] / d + invAlphaT - Involute(FatalArcCos("Fatal  : dFa alpha tfa !", db / dm)));
    if (dbk > dm) {
      AddCalcMessage("Fehler : dbk > dFa" + Num(i) + " !");
      return db;
    }
    r.satChamfer[i] =
        dm * (stk / d + invAlphaKt - Involute(FatalArcCos("Fatal  : dFa dbk/dfa !", dbk / dm)));
    const Real diff = r.satChamfer[i] - sMain;
    if (diff > 0)
      lo = dm;
    else
      hi = dm;
    if (std::fabs(diff) < 0.0001L) return dm;
  }
  AddCalcMessage("Fehler : dFa Werkzeugdaten (" + Num(i) + ")");
  return db;
}

void CalcSpecificSliding() {
  const TGearPairInput& in = GearPairInput;
  TGearResults& r = GearResults;
  const std::int32_t z1 = GearInput.z[1], z2 = GearInput.z[2];
  const Real u = static_cast<Real>(z2) / z1;
  GearPairResults.u = u;
  const Real cosBeta = std::cos(GearPairResults.betaRad);
  const Real alphaT = std::atan(TanChecked(GearPairResults.alphaRad) / cosBeta);
  const Real alphaWt =
      in.a == 0 ? alphaT
                : ArcCosCtx("Fehler : spez.Gleiten",
                            ToothSum() * in.mn * std::cos(alphaT) / (2 * in.a * cosBeta));
  if (std::cos(alphaWt) == 0) {
    AddCalcMessage("Fehler : spez.Gleiten !");
    return;
  }
  const Real alphaA1 = FatalArcCos("Fatal  : db > da !  (1)", r.db[1] / GearInput.da[1]);
  const Real alphaA2 = FatalArcCos("Fatal  : db > da !  (2)", r.db[2] / GearInput.da[2]);
  const Real w = TanChecked(alphaWt);
  const Real tanA1 = TanChecked(alphaA1), tanA2 = TanChecked(alphaA2);
  const Real alphaE1 = std::atan(w - (r.db[2] / r.db[1]) * (tanA2 - w));
  const Real alphaE2 = std::atan(w - (r.db[1] / r.db[2]) * (tanA1 - w));
  const Real tanE1 = TanChecked(alphaE1), tanE2 = TanChecked(alphaE2);
  if (tanA1 == 0 || tanE1 == 0 || tanA2 == 0 || tanE2 == 0) {
    FatalMessage("Fatal  : spez.Gleiten !");
    return;
  }
  if (ToothSum() == 0) {
    r.zetaF[1] = r.zetaA[1] = r.zetaF[2] = r.zetaA[2] = 0;
    return;
  }
  r.zetaF[1] = (1 - w / tanE1) * (u + 1) / u;
  r.zetaA[1] = (1 - w / tanA1) * (u + 1) / u;
  r.zetaF[2] = (1 - w / tanE2) * (u + 1);
  r.zetaA[2] = (1 - w / tanA2) * (u + 1);
}

Real CalcInternalInterference() {
  const TGearResults& r = GearResults;
  const Real a = GearPairInput.a;
  const Real da1 = GearInput.da[1], da2 = GearInput.da[2];
  const Real alphaA1 = FatalArcCos("Fatal  : db > da  (1)", r.db[1] / da1);
  const Real alphaA2 = FatalArcCos("Fatal  : db > da  (2)", r.db[2] / da2);
  Real delta1 = 0, delta2 = 0;
  if (a != 0) {
    delta1 = FatalArcCos("Fatal  : Eingr.stör. Y !"_cp437,
                         ((da1 / 2) * (da1 / 2) + a * a - (da2 / 2) * (da2 / 2)) / (a * da1));
    delta2 = FatalArcCos("Fatal  : Eingr.stör. Y !"_cp437,
                         ((da2 / 2) * (da2 / 2) + a * a - (da1 / 2) * (da1 / 2)) / (a * da2));
  }
  const Real invAwt = Involute(GearPairResults.alphaWt);
  return (r.db[1] / 2) * (delta1 + Involute(alphaA1) - invAwt) +
         (r.db[2] / 2) * (delta2 + Involute(alphaA2) - invAwt);
}

void Unit2() {
  if (RunFlags.CalcErrorFlag) {
    AddCalcMessage("Fatal  : Abmessungen nicht berechnet");
    return;
  }
  // The overlap ratio of a double helical gear reads this switch.
  SetStrengthSwitches();
  for (int i = 1; i <= 2; ++i) ToothOfGear(i);
  for (int i = 1; i <= 2; ++i) ContactOfGear(i);

  TGearPairResults& pr = GearPairResults;
  TGearResults& r = GearResults;
  const Real a = GearPairInput.a;
  const Real sign2 = Sign(GearInput.z[2]);
  const Real sinAwt = std::sin(pr.alphaWt);
  pr.gAlpha =
      0.5L * (SqrtCtx("Fehler : g alpha", r.dNa[1] * r.dNa[1] - r.db[1] * r.db[1]) +
              sign2 * SqrtCtx("Fehler : g alpha", r.dNa[2] * r.dNa[2] - r.db[2] * r.db[2])) -
      a * sinAwt;
  pr.epsAlpha = pr.gAlpha / pr.pet;
  if (pr.epsAlpha == 0) pr.epsAlpha = -0.01L;

  const Real g1 =
      2 * a * sinAwt - sign2 * SqrtCtx("Fehler : dnf1", r.dNa[2] * r.dNa[2] - r.db[2] * r.db[2]);
  r.dNf[1] = SqrtCtx("Fehler : dnf1", g1 * g1 + r.db[1] * r.db[1]);
  const Real g2 =
      2 * a * sinAwt - SqrtCtx("Fehler : dnf2", r.dNa[1] * r.dNa[1] - r.db[1] * r.db[1]);
  r.dNf[2] = sign2 * SqrtCtx("Fehler : dnf2", g2 * g2 + r.db[2] * r.db[2]);

  // The overlap ratio is a size: a left-hand helix entered as a negative angle has the
  // same overlap as the right-hand one.
  const Real b = DoubleHelicalOn ? GearPairInput.b / 2 : GearPairInput.b;
  pr.epsBeta = b * std::fabs(std::sin(pr.betaRad)) / (kPi * GearPairInput.mn);
  pr.epsGamma = pr.epsAlpha + pr.epsBeta;
  pr.u = static_cast<Real>(GearInput.z[2]) / GearInput.z[1];
  CalcSpecificSliding();
  if (GearInput.z[2] < 0) pr.InterferenceY = CalcInternalInterference();
}

void CheckGearPair() {
  const TGearPairInput& in = GearPairInput;
  const TGearPairResults& pr = GearPairResults;
  const TGearResults& r = GearResults;
  const Real mn = in.mn;
  const std::int32_t z1 = GearInput.z[1], z2 = GearInput.z[2];
  const bool helical = in.beta != 0;

  for (int i = 1; i <= 2; ++i) {
    if (r.sat[i] <= 0.15L * mn || r.san[i] <= 0.15L * mn)
      AddCalcMessage("Warnung: Spitzzahn ! (" + Num(i) + ")");
    if (GearInput.z[i] > 0 && r.xminUndercut[i] > GearInput.x[i])
      AddCalcMessage("Warnung: Unterschnitt ! (" + Num(i) + ")");
    if (GearInput.c[i] < 0)
      AddCalcMessage("Fehler : Zahnspiel < 0 ! (" + Num(i) + ")");
    else if (GearInput.c[i] < 0.12L * mn)
      AddCalcMessage("Warnung: Zahnspiel < 0.12mn ! (" + Num(i) + ")");
  }
  if (std::llabs(z2) < std::llabs(z1)) AddCalcMessage("Warnung: z2<z1 !");
  if (z2 < 0 && pr.InterferenceY < 0) AddCalcMessage("Eingriffstörungen !"_cp437);
  if (z1 != 0 && z2 % z1 == 0 && ToothSum() != 0) AddCalcMessage("Übersetzungsverhältnis !"_cp437);
  if (pr.epsAlpha < 1 && ToothSum() != 0) AddCalcMessage("eps.alpha < 1 !");
  if (pr.epsBeta < 1 && helical) AddCalcMessage("eps.beta < 1 !");
  if (pr.epsGamma < 1 && ToothSum() != 0) AddCalcMessage("eps.gamma < 1 !");

  const Real alpha = pr.alphaRad, beta = pr.betaRad;
  for (int i = 1; i <= 2; ++i) {
    const Real z = GearInput.z[i];
    if (std::fabs(GearInput.x[i]) > 1.5L) AddCalcMessage("Warnung: x > 1.5   (" + Num(i) + ") !");
    if (GearInput.alprP0[i] > in.alpha_n) AddCalcMessage("alfa prP0 > alfa !");
    if (GearInput.alkP0[i] < in.alpha_n) AddCalcMessage("alfa kP0 < alfa !");
    const Real dm = DmMess(z, beta, alpha, r.xemax[i], mn);
    if (RelDeviation(dm, GearInput.Dm[i]) > 50)
      AddCalcMessage("Messkugeldurchmesser " + Num(i) + " !");
    const Real k =
        CalcTeethSpanned(z, beta, alpha, GearInput.x[i], mn, r.d[i], r.xeminq[i], pr.alphaT);
    if (RelDeviation(k, GearInput.k[i]) > 50) AddCalcMessage("Messzaehnezahl " + Num(i) + " !");
    if (GearInput.b[i] < 2 + TestDimensions.W_xeminq[i] * (std::fabs(std::sin(pr.betaB)) + 0.03L) &&
        helical)
      AddCalcMessage("Warnung: b < b min. (" + Num(i) + ")");
    if (in.Aai < GearInput.Asne[i]) AddCalcMessage("Warnung: Asne < Aau !  (" + Num(i) + ")");
  }
  if (std::fabs(r.zetaA[1]) > 2 || std::fabs(r.zetaA[2]) > 2 || std::fabs(r.zetaF[1]) > 2 ||
      std::fabs(r.zetaF[2]) > 2)
    AddCalcMessage("Warnung: spez.Gleiten > 2 !");
}
