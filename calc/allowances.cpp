#include <cmath>
#include <string>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/tolerance_tables.h"

namespace {

// Quality right-aligned in two characters, the series letter and the series number,
// e.g. " 6 e 25"; at most 8 characters.
std::string MakeToleranceText(std::int32_t quality, std::uint16_t asneSeries,
                              std::uint16_t tsnSeries) {
  std::string q = std::to_string(quality);
  if (q.size() < 2) q.insert(0, 2 - q.size(), ' ');
  return q + " " + std::string(AsneSeriesLetter(asneSeries)) + " " + std::to_string(tsnSeries + 20);
}

}  // namespace

void Unit1() {
  if (RunFlags.CalcErrorFlag) {
    AddCalcMessage("Fatal  : Qualität nicht berechnet"_cp437);
    return;
  }
  TGearPairInput& in = GearPairInput;
  TGearPairResults& pr = GearPairResults;
  TGearResults& r = GearResults;
  const Real mn = in.mn;
  const std::int64_t zSum = ToothSum();

  MaxQuality =
      GearInput.Quality[1] > GearInput.Quality[2] ? GearInput.Quality[1] : GearInput.Quality[2];

  for (int i = 1; i <= 2; ++i) {
    if (GearInput.TsnSeries[i] <= 10) {
      GearInput.Asne[i] = -Din3967UpperDeviation(GearInput.AsneSeries[i], r.d[i]) / 1000.0L;
      r.Tsn[i] = Din3967Tolerance(GearInput.TsnSeries[i], r.d[i]) / 1000.0L;
      GearInput.Asni[i] = GearInput.Asne[i] - r.Tsn[i];
    } else {
      r.Tsn[i] = GearInput.Asne[i] - GearInput.Asni[i];
    }
  }

  pr.a0 = zSum * (mn / 2) / std::cos(pr.betaRad);
  pr.AaText = in.AaField < 9 ? AaFieldText(in.AaField) : std::string_view();

  for (int i = 1; i <= 2; ++i) {
    ToleranceText[i] = GearInput.TsnSeries[i] < 11
                           ? MakeToleranceText(GearInput.Quality[i], GearInput.AsneSeries[i],
                                               GearInput.TsnSeries[i])
                           : std::string();
  }

  for (int i = 1; i <= 2; ++i) {
    ApplyToolPreset(i);
    // A negative tool height turns root and tip circle round.
    const std::string gear = " (" + std::to_string(i) + ")";
    if (!(GearInput.haP0_mn[i] >= 0)) {
      AddCalcMessage("Fatal  : haP0/mn < 0" + gear);
      RunFlags.CalcErrorFlag = 1;
      return;
    }
    if (!(GearInput.hfP0_mn[i] >= 0)) {
      AddCalcMessage("Fatal  : hfP0/mn < 0" + gear);
      RunFlags.CalcErrorFlag = 1;
      return;
    }
    if (std::fabs(GearInput.alkP0[i] - in.alpha_n) < 0.001L) {
      ChamferFlank[i] = 0;
      GearInput.hFfP0_mn[i] = GearInput.hfP0_mn[i];
    } else {
      ChamferFlank[i] = 1;
      if (GearInput.rhofP0_mn[i] > 0) AddCalcMessage("Fehler : rfp0,hffp0 !");
    }
  }

  for (int i = 1; i <= 2; ++i) {
    r.hfP0[i] = GearInput.hfP0_mn[i] * mn;
    r.haP0[i] = GearInput.haP0_mn[i] * mn;
    r.rhoaP0[i] = GearInput.rhoaP0_mn[i] * mn;
    r.rhofP0[i] = GearInput.rhofP0_mn[i] * mn;
    r.prP0[i] = GearInput.prP0_mn[i] * mn;
    r.hFfP0[i] = GearInput.hFfP0_mn[i] * mn;
  }

  const Real tanAlpha = TanChecked(pr.alphaRad);
  const Real cosBeta = std::cos(pr.betaRad);
  const Real cosAlphaT = std::cos(pr.alphaT);
  pr.betaB = std::atan(TanChecked(pr.betaRad) * cosAlphaT);

  const Real invAlphaT = Involute(pr.alphaT);
  pr.invAlphaWt =
      zSum == 0 ? invAlphaT : 2 * tanAlpha * (GearInput.x[1] + GearInput.x[2]) / zSum + invAlphaT;
  pr.alphaWt = ArcInvolute(pr.invAlphaWt);
  if (pr.alphaWt == 0) {
    RunFlags.CalcErrorFlag = 1;
    AddCalcMessage("Fatal  : alpha wt !");
    RunFlags.AbortFlag = 1;
    return;
  }
  const Real cosBetaB = std::cos(pr.betaB);
  pr.cos2BetaB = cosBetaB * cosBetaB;

  // The working pitch diameters and with them the final centre distance are known now; the
  // centre-distance allowances belong to that distance, not to the one entered, so a
  // repeated calculation gives the same allowances.
  const Real cosAlphaWt = std::cos(pr.alphaWt);
  PerGear<Real> dw;
  for (int i = 1; i <= 2; ++i) dw[i] = r.d[i] * cosAlphaT / cosAlphaWt;
  const Real aFinal = (dw[1] + dw[2]) / 2;

  if (in.AaField < 9) {
    in.Aae = IsoTolerance(in.AaField, aFinal) / 2000.0L;
    in.Aai = -in.Aae;
  }

  pr.jtmin = (-(GearInput.Asne[1] + GearInput.Asne[2]) + 2 * in.Aai * tanAlpha) / cosBeta;
  pr.jtmax = (-(GearInput.Asni[1] + GearInput.Asni[2]) + 2 * in.Aae * tanAlpha) / cosBeta;

  const Real T = 2 * mn * tanAlpha;
  const Real S = mn * std::sin(pr.alphaRad);
  for (int i = 1; i <= 2; ++i) {
    const Real x = GearInput.x[i];
    if (std::fabs(GearInput.q[i]) < 1e-5L) {
      GearInput.q[i] = 0;
      GearInput.Aq[i] = 0;
      r.xeminq[i] = x + GearInput.Asni[i] / T + GearInput.q[i] / S;
      r.xemaxq[i] = x + GearInput.Asne[i] / T + (GearInput.q[i] + GearInput.Aq[i]) / S;
    } else {
      r.xeminq[i] = x + GearInput.Asne[i] / T + GearInput.q[i] / S;
      r.xemaxq[i] = x + GearInput.Asne[i] / T + (GearInput.q[i] + GearInput.Aq[i]) / S;
      if (r.Tsn[i] > GearInput.Aq[i])
        AddCalcMessage("Warnung: q tol < Tsn/2  (" + std::to_string(i) + ")");
    }
    r.xemin[i] = x + GearInput.Asni[i] / T;
    r.xemax[i] = x + GearInput.Asne[i] / T;
  }

  for (int i = 1; i <= 2; ++i) {
    const Real z = GearInput.z[i];
    r.zn[i] = z / (cosBeta * pr.cos2BetaB);
    r.dn[i] = mn * r.zn[i];
    r.dw[i] = dw[i];
    r.df[i] = r.d[i] - 2 * r.haP0[i] + 2 * r.xemaxq[i] * mn;
    if (z > 0 && r.df[i] < 0) {
      AddCalcMessage("Fatal  : df <=0 ! (" + std::to_string(i) + ")");
      RunFlags.CalcErrorFlag = 1;
      return;
    }
    r.df_xeminq[i] = r.d[i] - 2 * r.haP0[i] + 2 * r.xeminq[i] * mn;
    r.daTheor[i] = r.d[i] + 2 * (GearInput.x[i] * mn + r.hfP0[i]);
    r.da0[i] = r.df[i] + 2 * (r.hfP0[i] + r.haP0[i]);
    r.db[i] = r.d[i] * cosAlphaT;
    r.dm[i] = (r.da0[i] + r.df[i]) / 2;
  }

  pr.pn = kPi * mn;
  pr.pt = pr.pn / cosBeta;
  pr.pbt = pr.pt * cosAlphaT;
  pr.pet = pr.pbt;
  pr.pen = pr.pn * std::cos(pr.alphaRad);

  in.a = aFinal;
}
