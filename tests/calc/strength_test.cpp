// The load-capacity driver on geometry set up here from textbook formulas, against an
// independent evaluation of the rating; its checks and warnings.
#include "calc/strength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "tests/calc/strength_reference.h"

namespace {

using strength_ref::Inv;
using strength_ref::kPi;
using strength_ref::Rad;

double D(long double x) { return static_cast<double>(x); }

// Geometry of a generated pair from the inputs, as the geometry chain leaves it for the
// rating: signed diameters of an internal gear, the working centre distance from the
// profile shifts, the tip diameters from the addendum, and quality-6 deviations.
void SetGeometry() {
  TGearPairResults& R = GearPairResults;
  TGearResults& G = GearResults;
  const double an = Rad(D(GearPairInput.alpha_n)), b = Rad(D(GearPairInput.beta));
  const double mn = D(GearPairInput.mn);
  const int z1 = GearInput.z[1], z2 = GearInput.z[2];
  const double mt = mn / std::cos(b);
  const double at = std::atan(std::tan(an) / std::cos(b));
  const double bb = std::atan(std::tan(b) * std::cos(at));
  double invWt = 2 * std::tan(an) * D(GearInput.x[1] + GearInput.x[2]) / (z1 + z2) + Inv(at);
  double awt = 0.5;
  for (int k = 0; k < 100; ++k) awt -= (Inv(awt) - invWt) / std::pow(std::tan(awt), 2);
  R.alphaRad = an;
  R.betaRad = b;
  R.alphaT = at;
  R.betaB = bb;
  R.cos2BetaB = std::pow(std::cos(bb), 2);
  R.alphaWt = awt;
  R.u = static_cast<long double>(z2) / z1;
  for (int i = 1; i <= 2; ++i) {
    const int z = GearInput.z[i];
    const double x = D(GearInput.x[i]);
    G.haP0[i] = 1.25L * mn;
    G.hfP0[i] = mn;
    G.rhoaP0[i] = 0.25L * mn;
    G.prP0[i] = 0.02L * mn;
    G.d[i] = mt * z;
    G.db[i] = G.d[i] * std::cos(at);
    G.dw[i] = G.d[i] * std::cos(at) / std::cos(awt);
    G.zn[i] = z / (std::cos(b) * R.cos2BetaB);
    G.df[i] = G.d[i] - 2 * G.haP0[i] + 2 * x * mn;
    G.da0[i] = G.df[i] + 2 * (G.hfP0[i] + G.haP0[i]);
    G.dm[i] = (G.da0[i] + G.df[i]) / 2;
    GearInput.da[i] = G.d[i] + 2 * (x * mn + mn);
    G.dFa[i] = GearInput.da[i];
    G.h[i] = (GearInput.da[i] - G.df[i]) / 2;
    G.fp[i] = 10 + 2 * i;
    G.ff[i] = 11 + i;
    G.fHbeta[i] = 10 + i;
  }
  GearPairResults.fHbeta5 = 7;
  MaxQuality = 6;
  GearPairInput.a = (G.dw[1] + G.dw[2]) / 2;
  const double pbt = kPi * mt * std::cos(at);
  auto path = [&](int i) {
    return std::sqrt(std::pow(D(GearInput.da[i]) / 2, 2) - std::pow(D(G.db[i]) / 2, 2));
  };
  const double sgn2 = z2 > 0 ? 1 : -1;
  R.epsAlpha = (path(1) + sgn2 * path(2) - D(GearPairInput.a) * std::sin(awt)) / pbt;
  R.epsBeta = D(GearPairInput.b) * std::sin(std::fabs(b)) / (kPi * mn);
  R.epsGamma = R.epsAlpha + R.epsBeta;
}

struct Rating {
  double SH[3], SF[3], tH1[3], tH2[3], tF[3];
};

// Woehler lines of the program's material classes, written out per line.
double RefPittingLife(int ht, int type, int kind, double SH, double n, double e, double Zp) {
  if (SH >= 1) return 0;
  const double q = 1 / SH;
  double N;
  if (ht == 7)
    N = 2e6 / std::pow(q, std::log(20.0) / std::log(1.1 / Zp));
  else if (type == 6 || ht == 5 || ht == 6)
    N = 2e6 / std::pow(q, std::log(20.0) / std::log(1.3 / Zp));
  else if (type == 8)
    N = 0;
  else if (kind == 1)
    N = 5e7 / std::pow(q, std::log(500.0) / std::log(1.6 / Zp));
  else if (q <= 1.3)
    N = 1e9 / std::pow(q, std::log(5000.0) / std::log(1.6 / Zp));
  else
    N = 3e8 / std::pow(q, std::log(500.0) / std::log(1.6 / Zp));
  return N / std::fabs(n) / 60 / std::max(e, 1.0);
}

double RefRootLife(int ht, int type, double SF, double n, double e) {
  if (SF >= 1) return 0;
  double k;
  if (ht == 7)
    k = 1 / 0.012;
  else if (type == 6 || ht == 5 || ht == 6)
    k = 1 / 0.059;
  else if (type == 8)
    return 0;
  else if (ht >= 2 && ht <= 4)
    k = 1 / 0.115;
  else
    k = 1 / 0.16;
  return 3e6 / std::pow(1 / SF, k) / std::fabs(n) / 60 / std::max(e, 1.0);
}

// The rating of the pair in GearPairData, computed in double from the inputs and the
// geometry; method 3 takes the entered factors.
Rating RefRate() {
  const TGearPairInput& in = GearPairInput;
  const TGearPairResults& R = GearPairResults;
  const TGearResults& G = GearResults;
  const TMaterialData& M = MaterialData;
  const int z1 = GearInput.z[1], z2 = GearInput.z[2];
  const double mn = D(in.mn), b = D(in.b), u = D(R.u), d1 = D(G.d[1]);
  const double beta = D(R.betaRad), an = D(R.alphaRad), awt = D(R.alphaWt);
  const double eA = D(R.epsAlpha), eB = D(R.epsBeta), eG = D(R.epsGamma);
  const double n[3] = {0, D(in.n1), D(in.n1) * z1 / z2};

  const double omega = 2 * kPi * n[1] / 60;
  const double v = d1 / 2000 * omega;
  const double Ft = D(in.P) * 1e3 / v;

  // Mesh stiffness, reduced mass, resonance speed (ISO 6336-1 method B).
  const double zn1 = D(G.zn[1]), zn2 = D(G.zn[2]);
  const double x1 = D(GearInput.x[1]), x2 = D(GearInput.x[2]);
  const double qp = 0.04723 + 0.15551 / zn1 + 0.25791 / zn2 - 0.00635 * x1 - 0.11654 * x1 / zn1 -
                    0.00193 * x2 - 0.24188 * x2 / zn2 + 0.00529 * x1 * x1 + 0.00182 * x2 * x2;
  double CB = 0;
  for (int i = 1; i <= 2; ++i)
    CB += (1.6 - 0.5 * D(G.haP0[i]) / mn) * (1 - 0.02 * (20 - D(in.alpha_n))) / 2;
  const double cp = 0.8 * CB * std::cos(beta) / qp;
  const double cg = cp * (0.75 * eA + 0.25);
  double inv[3];
  for (int i = 1; i <= 2; ++i)
    inv[i] = 1 / ((1 - std::pow(D(GearInput.di[i] / G.dm[i]), 4)) * D(M.rho[i]));
  const double dm1 = D(G.dm[1]), db1 = D(G.db[1]);
  const double mred =
      kPi / 8 * std::pow(dm1 / db1, 2) * dm1 * dm1 * 1e-6 / (inv[1] + inv[2] / (u * u));
  const double nE1 = 30000 / (kPi * z1) * std::sqrt(cg / mred);
  const double ZE = std::sqrt(1 / (kPi * ((1 - std::pow(D(M.nu[1]), 2)) / D(M.E[1]) +
                                          (1 - std::pow(D(M.nu[2]), 2)) / D(M.E[2]))));

  double Kv, KHb, KFb, KHa, ZH, ZB, Zeps, Zb, Yb;
  double ZL[3], Zv[3], ZR[3], ZW[3], ZX[3], YF[3], YS[3], Yd[3], YR[3], YX[3], YA[3];
  const TStrengthFactors& F = StrengthFactors;
  if (StrengthMethod == 3) {
    Kv = D(F.Kv), KHb = D(F.KHbeta), KFb = D(F.KFbeta), KHa = D(F.KHalpha), ZH = D(F.ZH);
    ZB = D(F.ZB), Zeps = D(F.Zeps), Zb = D(F.Zbeta), Yb = D(F.Ybeta);
    for (int i = 1; i <= 2; ++i) {
      ZL[i] = D(F.ZL[i]), Zv[i] = D(F.Zv[i]), ZR[i] = D(F.ZR[i]), ZW[i] = D(F.ZW[i]);
      ZX[i] = D(F.ZX[i]), YF[i] = D(F.YF[i]), YS[i] = D(F.YS[i]), Yd[i] = D(F.YdrelT[i]);
      YR[i] = D(F.YRrelT[i]), YX[i] = D(F.YX[i]), YA[i] = D(F.YA[i]);
    }
  } else {
    // Dynamic factor, subcritical range (DIN 3990 Teil 1, method B).
    const double w = D(in.KAF) * Ft / b;
    const double Cv1 = 0.32, Cv2 = eG <= 2 ? 0.34 : 0.57 / (eG - 0.3),
                 Cv3 = eG <= 2 ? 0.23 : 0.096 / (eG - 1.56);
    auto Ca = [](double s) { return std::pow(s / 97 - 18.45, 2) / 18 + 1.5; };
    const double Cay = (Ca(D(M.SigmaHlim[1])) + Ca(D(M.SigmaHlim[2]))) / 2;
    const double BP = cp * (std::max(D(G.fp[1]), D(G.fp[2])) - 2.5) / w;
    const double Bf = cp * (std::max(D(G.ff[1]), D(G.ff[2])) - 2.5) / w;
    const double Bk = std::fabs(1 - cp * Cay / w);
    const double N = n[1] / nE1;
    EXPECT_LT(N, 0.85) << "the cases stay subcritical";
    Kv = N * (Cv1 * BP + Cv2 * Bf + Cv3 * Bk) + 1;
    const double wm = std::max(Kv * w, 100 * Kv);

    // Face load.
    if (StrengthMethod == 1) {
      const double fHb1 = D(G.fHbeta[1]);
      const double K = 0.8;  // bearing arrangement 1, no support effect
      const double dsh = D(in.dsh), l = D(in.l), s = D(in.s);
      const double fsh =
          wm * 0.023 * (std::fabs(1 + K * l * s / (d1 * d1) * std::pow(d1 / dsh, 4) - 0.3) + 0.3) *
          std::pow(b / d1, 2);
      const double Fbx = std::fabs(1.33 * fsh - D(R.fHbeta5));  // contact pattern 1
      double yb = 0;
      for (int i = 1; i <= 2; ++i)
        yb += (M.HeatTreatment[i] > 1 ? std::min(0.15 * Fbx, 6.0)
                                      : std::min(Fbx * 320 / D(M.SigmaHlim[i]), Fbx)) /
              2;
      KHb = std::min(1 + cg * (Fbx - yb) / (2 * wm), 2.0);
      (void)fHb1;
    } else {
      const double Fbx = 0.5 * std::max(D(G.fHbeta[1]), D(G.fHbeta[2]));
      KHb = std::min(1 + cg * (Fbx - std::min(0.15 * Fbx, 6.0)) / (2 * wm), 2.0);
    }
    const double r = std::max(b / std::max(D(G.h[1]), D(G.h[2])), 3.0);
    KFb = std::pow(KHb, r * r / (1 + r + r * r));

    Yb = std::max(1 - std::fabs(D(in.beta)) * std::min(eB, 1.0) / 120, 1 - 0.25 * eB);
    Zeps = eB >= 1 ? std::sqrt(1 / eA) : std::sqrt((4 - eA) / 3 * (1 - eB) + eB / eA);
    const double fp2 = D(G.fp[2]);
    const double load = cg * (fp2 - std::min(0.075 * fp2, 3.0)) / (wm * KHb);
    KHa = eG <= 2 ? eG / 2 * (0.9 + 0.4 * load) : 0.9 + 0.4 * std::sqrt(2 * (eG - 1) / eG) * load;
    KHa = std::min(std::max(KHa, 1.0), eG / (eA * Zeps * Zeps));

    const double at = D(R.alphaT), bb = D(R.betaB);
    ZH = std::sqrt(2 * std::cos(bb) * std::cos(awt) / (std::pow(std::cos(at), 2) * std::sin(awt)));
    ZB = 1;
    if (z1 < 20) {
      const double da1 = D(GearInput.da[1]);
      const double T1 = (std::sqrt(da1 * da1 - db1 * db1) - 2 * kPi * mn * std::cos(an)) / db1;
      const double k = std::tan(awt) * std::cos(beta);
      const double T2 = ((u + 1) * k - T1) / u;
      ZB = std::max(k / std::sqrt(T1 * T2), 1.0);
    }
    Zb = std::sqrt(std::cos(beta));

    const int ht1 = M.HeatTreatment[1], ht2 = M.HeatTreatment[2];
    const double ZWsoft =
        std::min(std::max(1.2 - (std::min(D(M.HB[1]), D(M.HB[2])) - 130) / 1700, 1.0), 1.2);
    ZW[1] = ht1 == 0 && ht2 != 0 ? ZWsoft : 1;
    ZW[2] = ht2 == 0 && ht1 != 0 ? ZWsoft : 1;
    if (ZW[1] == ZW[2]) ZW[2] += 1e-4;
    const double RzSum = D(GearInput.RzZ[1] + GearInput.RzZ[2]);
    const double a = std::fabs(D(in.a));
    for (int i = 1; i <= 2; ++i) {
      const double S = std::min(std::max(D(M.SigmaHlim[i]), 850.0), 1200.0);
      const double CZL = 0.83 + 0.08 * (S - 850) / 350, CZv = CZL + 0.02;
      ZL[i] = CZL + 4 * (1 - CZL) / std::pow(1.2 + 80 / D(in.nu50), 2);
      Zv[i] = CZv + 2 * (1 - CZv) / std::sqrt(0.8 + 32 / v);
      ZR[i] = StrengthMethod == 1
                  ? std::pow(3 / (RzSum / 2 * std::cbrt(100 / a)), 0.12 + (1000 - S) / 5000)
                  : 1.02 * std::pow(std::cbrt(a) / RzSum, 0.08);
      const int ht = M.HeatTreatment[i];
      ZX[i] = ht >= 2 && ht <= 4 ? std::min(std::max(1.05 - 0.005 * mn, 0.9), 1.0) : 1.0;
      if (ht == 5 || ht == 6) ZX[i] = std::min(std::max(1.08 - 0.011 * mn, 0.75), 1.0);
      TYFYSInput form{GearInput.z[i], G.zn[i],   GearInput.x[i], G.d[i],    G.df[i],
                      G.dFa[i],       G.haP0[i], G.rhoaP0[i],    G.prP0[i], R.alphaRad,
                      R.betaRad,      in.mn,     R.epsAlpha,     R.betaB};
      const strength_ref::FormFactors ff = strength_ref::CalcFormFactors(form);
      YF[i] = ff.YF, YS[i] = ff.YS;
      Yd[i] = 0.9434 + 0.0231 * std::sqrt(1 + ff.qs);
      YR[i] = std::min(1.674 - 0.529 * std::pow(D(GearInput.RzY[i]) + 1, 0.1), 1.12);
      const int type = M.MaterialType[i];
      YX[i] = type == 5 || type == 6 ? std::max(1.075 - 0.015 * mn, 0.7)
              : ht < 2               ? std::max(1.03 - 0.006 * mn, 0.7)
                                     : std::max(1.05 - 0.01 * mn, 0.8);
      YX[i] = std::min(YX[i], 1.0);
      YA[i] = 1;
    }
  }

  Rating out{};
  const double SigmaHC = ZH * ZE * Zeps * Zb * std::sqrt(Ft * (u + 1) / (b * d1 * u)) *
                         std::sqrt(D(in.KAH) * Kv * KHb * KHa);
  for (int i = 1; i <= 2; ++i) {
    const double SigmaHB = (i == 1 || std::abs(GearInput.z[i]) < 20 ? ZB : 1) * SigmaHC;
    out.SH[i] = D(M.SigmaHlim[i]) * ZL[i] * Zv[i] * ZR[i] * ZW[i] * ZX[i] / SigmaHB;
    const double Zp = ZL[i] * Zv[i] * ZR[i];
    const int ht = M.HeatTreatment[i], type = M.MaterialType[i];
    const double e = D(GearInput.e[i]);
    out.tH1[i] = RefPittingLife(ht, type, 1, out.SH[i], n[i], e, Zp);
    out.tH2[i] = RefPittingLife(ht, type, 2, out.SH[i], n[i], e, Zp);
    const double SigmaF =
        Ft / (D(GearInput.b[i]) * mn) * YF[i] * YS[i] * Yb * D(in.KAF) * Kv * KFb * KHa;
    out.SF[i] = D(M.SigmaFE[i]) * Yd[i] * YR[i] * YX[i] * YA[i] / SigmaF;
    out.tF[i] = RefRootLife(ht, type, out.SF[i], n[i], e);
  }
  return out;
}

class StrengthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitGearPairModule();
  }
  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (int i = 1; i <= CalcMessageList.Count; ++i) out.push_back(CalcMessageList.Entries[i]);
    return out;
  }
  static bool HasMessage(std::string_view text) {
    const auto m = Messages();
    return std::find(m.begin(), m.end(), std::string(text)) != m.end();
  }
  static void ExpectRating(const Rating& ref, double rel) {
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_REL(GearResults.SH[i], ref.SH[i], rel);
      // The tooth form factor stops its fillet iteration after ten steps.
      EXPECT_REL(GearResults.SF[i], ref.SF[i], rel * 100);
      EXPECT_REL(GearResults.tH1[i], ref.tH1[i], rel * 50);
      EXPECT_REL(GearResults.tH2[i], ref.tH2[i], rel * 50);
      EXPECT_REL(GearResults.tF[i], ref.tF[i], rel * 50);
    }
  }
};

// What each variant of the example pair exercises.
struct PairCase {
  const char* what;
  int method;
  void (*modify)();
};

void NoChange() {}
void Spur() { GearPairInput.beta = 0; }
void ThroughHardenedWheel() {
  MaterialData.HeatTreatment[2] = 1;
  MaterialData.MaterialType[2] = 1;
  MaterialData.SigmaHlim[2] = 720;
  MaterialData.SigmaFE[2] = 580;
  MaterialData.HB[2] = 280;
}
void SoftPinion() {
  MaterialData.HeatTreatment[1] = 0;
  MaterialData.MaterialType[1] = 1;
  MaterialData.SigmaHlim[1] = 600;
  MaterialData.SigmaFE[1] = 400;
  MaterialData.HB[1] = 190;
  GearPairInput.P = 150;
}
void LargeShift() {
  GearInput.z[1] = 14;
  GearInput.x[1] = 1.0L;
  GearInput.x[2] = 0.2L;
}
void Internal() {
  GearInput.z[1] = 21;
  GearInput.z[2] = -67;
  GearInput.x[1] = 0.3L;
  GearInput.x[2] = 0.3L;
  GearPairInput.P = 200;
}
void LightLoad() { GearPairInput.P = 5; }
void Overload() { GearPairInput.P = 1200; }

TEST_F(StrengthTest, RatingAgreesWithAnIndependentEvaluation) {
  const PairCase cases[] = {
      {"example pair, Teil 41", 2, NoChange},
      {"example pair, Teil 1 to 3", 1, NoChange},
      {"spur", 2, Spur},
      {"through-hardened wheel", 1, ThroughHardenedWheel},
      {"soft pinion on a hardened wheel", 2, SoftPinion},
      {"large profile shift", 2, LargeShift},
      {"internal pair", 1, Internal},
      {"internal pair, Teil 41", 2, Internal},
      {"light load", 2, LightLoad},
      {"overload, finite lives", 2, Overload},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.what);
    InitSharedState();
    InitGearPairModule();
    StrengthMethod = c.method;
    c.modify();
    SetGeometry();
    CalculateStrength();
    EXPECT_FALSE(RunFlags.CalcErrorFlag);
    for (const std::string& m : Messages()) EXPECT_NE(m.rfind("Fatal", 0), 0u) << m;
    ExpectRating(RefRate(), 1e-9);
  }
}

TEST_F(StrengthTest, OverloadGivesFiniteLivesAndWarnings) {
  Overload();
  SetGeometry();
  CalculateStrength();
  for (int i = 1; i <= 2; ++i) {
    EXPECT_LT(GearResults.SH[i], 1);
    EXPECT_LT(GearResults.SF[i], 1);
    EXPECT_GT(GearResults.tH1[i], 0);
    EXPECT_GT(GearResults.tH2[i], GearResults.tH1[i]);
    EXPECT_GT(GearResults.tF[i], 0);
    for (const char* kind : {"SH", "SF"}) {
      char text[40];
      std::snprintf(text, sizeof text, "Warnung: %s<1 (%d) (%.2f) !", kind, i,
                    D(kind[1] == 'H' ? GearResults.SH[i] : GearResults.SF[i]));
      EXPECT_TRUE(HasMessage(text)) << text;
    }
  }
}

// Each fatal check: its message, CalcErrorFlag, and no results after it.
struct FatalCase {
  const char* message;
  int method;
  void (*modify)();
};

TEST_F(StrengthTest, EveryFatalCheckSetsTheErrorFlag) {
  const FatalCase cases[] = {
      {"Fatal  : n1 = 0 !", 2, [] { GearPairInput.n1 = 0; }},
      {"Fatal  : Rz = 0 !", 2, [] { GearInput.RzZ[2] = 0; }},
      {"Fatal  : Rz = 0 !", 2, [] { GearInput.RzY[1] = 0; }},
      {"Fatal  : E-Modul = 0 !", 2, [] { MaterialData.E[2] = 0; }},
      {"Fatal  : SigmaHlim = 0 !", 2, [] { MaterialData.SigmaHlim[1] = 0; }},
      {"Fatal  : SigmaFE = 0 !", 2, [] { MaterialData.SigmaFE[2] = 0; }},
      {"Fatal  : v = 0 !", 2, [] { GearResults.d[1] = 0; }},
      {"Fatal  : dw1 = 0 !", 2, [] { GearResults.dw[1] = 0; }},
      {"Fatal  : rho = 0 !", 2, [] { MaterialData.rho[1] = 0; }},
      {"Fatal: m red <=0 !", 2, [] { GearResults.dm[1] = 0; }},
      {"Fatal  : Lagerungsart !", 1, [] { GearPairInput.BearingArrangement = 6; }},
      {"Fatal: dsh = 0 !", 1,
       [] {
         GearPairInput.dsh = 0;
         GearResults.df[1] = -1;
       }},
      {"Fatal: h0 (VYR1UNI2) !", 2, [] { GearResults.h[1] = GearResults.h[2] = 0; }},
      {"Fatal: \xEE\xE0<=0 !", 2, [] { GearPairResults.epsAlpha = 0; }},
      {"Fatal: Z\xEE<=0 !", 2,
       [] {
         GearPairResults.epsAlpha = 5;
         GearPairResults.epsBeta = 0;
       }},
      {"Fatal  : SH !", 2, [] { GearPairInput.P = 0; }},
      {"Fatal  : Sigma F = 0 !", 3, [] { StrengthFactors.YF[2] = 0; }},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.message);
    InitSharedState();
    InitGearPairModule();
    SetGeometry();
    if (c.method == 3) {  // the factors of Teil 41 serve as the entered ones
      CalculateStrength();
      ClearCalcMessages();
    }
    StrengthMethod = c.method;
    c.modify();
    CalculateStrength();
    EXPECT_TRUE(RunFlags.CalcErrorFlag);
    EXPECT_TRUE(HasMessage(c.message)) << ::testing::PrintToString(Messages());
  }
}

TEST_F(StrengthTest, FatalChecksOfTheFactorsEndTheRatingAtTheContactStress) {
  SetGeometry();
  GearResults.h[1] = GearResults.h[2] = 0;
  GearResults.SH[1] = 7;
  CalculateStrength();
  EXPECT_TRUE(RunFlags.AbortFlag);
  EXPECT_TRUE(HasMessage("Fatal: Sigma HC !"));
  EXPECT_EQ(GearResults.SH[1], 7);  // the rating stopped before the safeties
}

TEST_F(StrengthTest, AGeometryErrorStopsTheRatingAtOnce) {
  SetGeometry();
  RunFlags.CalcErrorFlag = 1;
  CalculateStrength();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fatal: Geometrie"});
  EXPECT_EQ(GearPairResults.Ft, 0);
}

TEST_F(StrengthTest, ClutchToothingIsNotRated) {
  SetGeometry();
  GearInput.z[2] = -GearInput.z[1];
  CalculateStrength();
  EXPECT_FALSE(RunFlags.CalcErrorFlag);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Warnung: z1+z2=0 !"});
}

TEST_F(StrengthTest, AnEmptyBearingDistanceIsAdaptedWithoutStopping) {
  StrengthMethod = 1;
  SetGeometry();
  GearPairInput.l = 0;
  GearPairInput.s = 20;
  CalculateStrength();
  EXPECT_FALSE(RunFlags.CalcErrorFlag);
  EXPECT_TRUE(HasMessage("Fatal  : l1 angepasst"));
  EXPECT_EQ(GearPairInput.l, GearResults.d[1]);
  EXPECT_EQ(GearPairInput.s, 0);
  EXPECT_GT(GearResults.SH[1], 0);
}

TEST_F(StrengthTest, ShaftAndBoreAdaptations) {
  StrengthMethod = 1;
  SetGeometry();
  GearPairInput.dsh = 200;
  GearInput.di[2] = 1000;  // a bore through the root circle
  CalculateStrength();
  EXPECT_EQ(GearPairInput.dsh, std::trunc(GearResults.df[1]));
  EXPECT_EQ(GearInput.di[2], 0);
  EXPECT_TRUE(HasMessage("di angepa\xE1t !"));
  EXPECT_FALSE(RunFlags.CalcErrorFlag);
}

TEST_F(StrengthTest, OffsetWarningsByBearingArrangement) {
  StrengthMethod = 1;
  SetGeometry();
  GearPairInput.s = 0.4L * GearPairInput.l;
  CalculateStrength();
  EXPECT_TRUE(HasMessage("Warnung: s/l > 0.3 !"));
  ClearCalcMessages();
  GearPairInput.BearingArrangement = 3;
  CalculateStrength();
  EXPECT_FALSE(HasMessage("Warnung: s/l > 0.3 !"));
  GearPairInput.s = 0.6L * GearPairInput.l;
  CalculateStrength();
  EXPECT_TRUE(HasMessage("Warnung: s/l > 0.5 !"));
}

TEST_F(StrengthTest, ForcesAtTheWorkingCircle) {
  SetGeometry();
  CalculateStrength();
  const TGearPairResults& R = GearPairResults;
  const double T1 = D(GearPairInput.P) * 1000 / (2 * kPi * D(GearPairInput.n1) / 60);
  EXPECT_REL(GearResults.T[1], T1, 1e-12);
  EXPECT_REL(GearResults.T[2], T1 * 58 / 16, 1e-12);
  EXPECT_REL(GearResults.n[2], 1500.0 * 16 / 58, 1e-12);
  const double Ftw = 2000 * T1 / D(GearResults.dw[1]);
  EXPECT_REL(R.Ftw, Ftw, 1e-12);
  EXPECT_REL(R.Fxw, Ftw * std::tan(Rad(9)), 1e-12);
  EXPECT_REL(R.Frw, Ftw * std::tan(D(R.alphaWt)), 1e-12);
  EXPECT_REL(R.Fnw, Ftw / std::cos(D(R.alphaWt)), 1e-12);
  EXPECT_REL(R.Ft, 2000 * T1 / D(GearResults.d[1]), 1e-12);

  GearPairInput.DoubleHelical = 'J';
  CalculateStrength();
  EXPECT_TRUE(DoubleHelicalOn);
  EXPECT_EQ(R.Fxw, 0);
}

TEST_F(StrengthTest, ZeroPowerRatesNothing) {
  GearPairInput.P = 0;
  SetGeometry();
  CalculateStrength();
  EXPECT_EQ(GearResults.T[1], 0);
  EXPECT_EQ(GearPairResults.Ft, 0);
  EXPECT_EQ(GearPairResults.SigmaHC, 0);
  EXPECT_EQ(GearResults.SigmaHB[1], 0);
  EXPECT_EQ(GearResults.SH[1], 0);
  EXPECT_TRUE(HasMessage("Fatal  : SH !"));
  EXPECT_TRUE(std::isfinite(D(StrengthFactors.Kv)));
}

TEST_F(StrengthTest, EnteredFactorsAllZeroGiveNoContactStress) {
  StrengthMethod = 3;
  StrengthFactors = TStrengthFactors{};
  SetGeometry();
  CalculateStrength();
  EXPECT_EQ(GearPairResults.SigmaHC, 0);
  EXPECT_TRUE(HasMessage("Fatal  : SH !"));
  EXPECT_GT(StrengthFactors.ZE, 189);  // computed in every method
}

TEST_F(StrengthTest, SmallInternalWheelTakesTheSinglePairFactorOnBothGears) {
  GearInput.z[1] = 9;
  GearInput.z[2] = -19;
  GearInput.x[1] = 0.5L;
  GearInput.x[2] = -0.5L;
  SetGeometry();
  CalculateStrength();
  EXPECT_GT(StrengthFactors.ZB, 1);
  EXPECT_EQ(GearResults.SigmaHB[2], GearResults.SigmaHB[1]);
  GearInput.z[2] = -58;
  SetGeometry();
  CalculateStrength();
  EXPECT_EQ(GearResults.SigmaHB[2], GearPairResults.SigmaHC);
}

TEST_F(StrengthTest, WorkHardeningOnlyForASoftGearOnAHardenedOne) {
  SetGeometry();
  CalculateStrength();  // both case-hardened
  EXPECT_EQ(StrengthFactors.ZW[1], 1);
  EXPECT_EQ(StrengthFactors.ZW[2], 1.0001L);
  SoftPinion();
  CalculateStrength();
  EXPECT_REL(StrengthFactors.ZW[1], 1.2 - (190.0 - 130) / 1700, 1e-12);
  EXPECT_EQ(StrengthFactors.ZW[2], 1);
}

TEST_F(StrengthTest, ResonanceWarnings) {
  SetGeometry();
  CalculateStrength();
  const long double nres = GearResults.nres[1];
  GearPairInput.n1 = nres;
  ClearCalcMessages();
  CalculateStrength();
  EXPECT_TRUE(HasMessage("Warnung: Resonanz (1)"));
  EXPECT_TRUE(HasMessage("Warnung: Resonanz (2)"));
  GearPairInput.n1 = 1.3L * nres;
  ClearCalcMessages();
  CalculateStrength();
  EXPECT_TRUE(
      HasMessage("Warnung: \x81"
                 "berkrit.Bereich (1)"));
  EXPECT_TRUE(
      HasMessage("Warnung: \x81"
                 "berkrit.Bereich (2)"));
}

TEST_F(StrengthTest, ASecondRatingGivesIdenticalResults) {
  for (int method : {1, 2, 3}) {
    SCOPED_TRACE(method);
    InitSharedState();
    InitGearPairModule();
    SetGeometry();
    if (method == 3) CalculateStrength();  // the factors of Teil 41 serve as the entered ones
    StrengthMethod = method;
    GearPairInput.l = 0;  // adapted by the first run
    CalculateStrength();
    const TGearPairData first = GearPairData;
    CalculateStrength();
    EXPECT_TRUE(GearPairData == first);
  }
}

}  // namespace
