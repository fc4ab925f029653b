// Independent evaluations for the load-capacity tests, in double precision and written from
// the textbook forms (DIN 3990 / ISO 6336) where the program follows the standard.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calc/gear_data.h"
#include "calc/strength_factors.h"

// Recomputes a gear pair's load factors, flank and root safeties and lives, so that a test can
// hold them against the program's figures. RefRate is the entry: it reads the global input,
// geometry, material and method records, takes tooth form factors from CalcFormFactors unless
// method 3 supplies them, and hands each safety to RefPittingLife and RefRootLife. Diameters,
// contact ratios and deviations come from the program's own results, so the geometry must be
// calculated before the call. Per-gear arrays use indices 1 and 2.
#define EXPECT_REL(actual, expected, rel)                                 \
  EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected), \
              std::fabs(static_cast<double>(expected)) * (rel) + 1e-12)

namespace strength_ref {

constexpr double kPi = 3.14159265358979323846;
inline double Rad(double deg) { return deg * kPi / 180; }
inline double Inv(double a) { return std::tan(a) - a; }

// qs is returned beside the two factors because RefRate needs it again for the relative notch
// sensitivity Yd.
struct FormFactors {
  double YF = 0, YS = 0, qs = 0;
};

// Load at the outer point of single contact, ISO 6336-3 method B in normalised form, the
// fillet angle iterated to convergence. The program rounds sqrt 3 to 1.732, and internal
// gears take its own rules (dedendum of the gear, half the tool radius).
inline FormFactors CalcFormFactors(const TYFYSInput& in) {
  const double an = static_cast<double>(in.alphaRad), m = static_cast<double>(in.mn);
  const double zn = static_cast<double>(in.zn), x = static_cast<double>(in.x);
  const double d = static_cast<double>(in.d), df = static_cast<double>(in.df);
  const double hfP = static_cast<double>(in.haP0), rhoP = static_cast<double>(in.rhoaP0);
  const double spr = static_cast<double>(in.prP0);
  const double cosBb = std::cos(static_cast<double>(in.betaB));

  const double E = kPi / 4 * m - hfP * std::tan(an) + spr / std::cos(an) -
                   (1 - std::sin(an)) * rhoP / std::cos(an);
  const double G = rhoP / m - hfP / m + x;
  const double H = 2 / zn * (kPi / 2 - E / m) - kPi / 3;
  double th = kPi / 6;
  // Fixed-point iteration from 30° with a fixed count and no convergence test; G and H must be
  // final before it starts.
  for (int i = 0; i < 200; ++i) th = 2 * G / zn * std::tan(th) - H;

  const double dn = zn * m, dbn = dn * std::cos(an);
  const double dan = dn + static_cast<double>(in.dFa) - d;
  const double epsAn = static_cast<double>(in.epsAlpha) / (cosBb * cosBb);
  const double pbn = kPi * m * std::cos(an);  // normal base pitch
  // Internal gears carry a negative tooth number; the sign turns both the step along the path of
  // contact and the diameter den.
  const double sgn = in.z > 0 ? 1 : -1;
  const double den =
      2 * sgn *
      std::sqrt(std::pow(std::sqrt(dan * dan / 4 - dbn * dbn / 4) - sgn * pbn * (epsAn - 1), 2) +
                dbn * dbn / 4);
  // By construction den² is dbn² plus a square, so the ratio never exceeds 1 in size and acos
  // stays defined.
  const double aen = std::acos(dbn / den);
  const double ge = (kPi / 2 + 2 * std::tan(an) * x) / zn + Inv(an) - Inv(aen);
  const double aFen = aen - ge;

  double sFn_m, hFe_m, rhoF_m;
  if (in.z > 0) {
    sFn_m = zn * std::sin(kPi / 3 - th) + 1.732 * (G / std::cos(th) - rhoP / m);
    rhoF_m = rhoP / m + 2 * G * G / (std::cos(th) * (zn * std::pow(std::cos(th), 2) - 2 * G));
    hFe_m = 0.5 * ((std::cos(ge) - std::sin(ge) * std::tan(aFen)) * den / m -
                   zn * std::cos(kPi / 3 - th) - G / std::cos(th) + rhoP / m);
  } else {
    const double hf = (d - df) / 2;
    sFn_m = 2 * (kPi / 4 + (hf - rhoP) / m * std::tan(an) + (rhoP - spr) / (m * std::cos(an)) -
                 rhoP / m * std::cos(kPi / 6));
    const double w = (den - (dn + df - d)) / (2 * m);
    hFe_m = w - (kPi / 4 + (hf / m - w) * std::tan(an)) * std::tan(an) - rhoP / m * 0.5;
    rhoF_m = rhoP / m / 2;
  }
  FormFactors out;
  out.YF = 6 * hFe_m * std::cos(aFen) / (sFn_m * sFn_m * std::cos(an));
  const double L = sFn_m / hFe_m;
  out.qs = sFn_m / (2 * rhoF_m);
  // With L = 2 and qs = 2 this gives 1.46 · 2^(1/2.36), about 1.96.
  out.YS = (1.2 + 0.13 * L) * std::pow(out.qs, 1 / (1.21 + 2.3 / L));
  return out;
}

inline double D(long double x) { return static_cast<double>(x); }

// Lives are in hours: tH1 for slight and tH2 for considerable pitting, tF for the root. A flank
// life of 0 means either endurance or failure at once, so it has to be read together with SH.
struct Rating {
  double SH[3], SF[3], tH1[3], tH2[3], tF[3];
};

// Woehler lines of the program's material classes, written out per line. A line ends at its
// static point q·Zp = knee: from there on the flank fails at once (life 0). Beyond q = 1.3
// the considerable-pitting life is the lower of its two lines.
inline double RefPittingLife(int ht, int type, int kind, double SH, double n, double e, double Zp) {
  if (SH >= 1) return 0;
  const double q = 1 / SH;
  // The line gives N0 cycles at q = 1 and N0 / ratio at q·Zp = knee. For N0 = 2e6, ratio 20, knee
  // 1.3 and Zp = 1 it falls from 2e6 to 1e5 cycles at q = 1.3. Callers test the knee first, which
  // with q > 1 keeps knee / Zp above 1 and the logarithm positive.
  auto line = [&](double N0, double ratio, double knee) {
    return N0 / std::pow(q, std::log(ratio) / std::log(knee / Zp));
  };
  // The order of the branches matters: heat treatments 5 to 7 are settled before type 8, so a gear
  // of type 8 with one of them still gets a finite line.
  double N;
  if (ht == 7)
    N = q * Zp >= 1.1 ? 0 : line(2e6, 20, 1.1);
  else if (type == 6 || ht == 5 || ht == 6)
    N = q * Zp >= 1.3 ? 0 : line(2e6, 20, 1.3);
  else if (type == 8 || q * Zp >= 1.6)
    N = 0;
  else if (kind == 1)
    N = line(5e7, 500, 1.6);
  else if (q <= 1.3)
    N = line(1e9, 5000, 1.6);
  else
    N = std::min(line(1e9, 5000, 1.6), line(3e8, 500, 1.6));
  // Cycles become hours: 6e7 cycles at 1000 rpm and e = 1 last 1000 h. The speed of a gear in an
  // internal pair can be negative, hence fabs, and an e below 1 counts as 1.
  return N / std::fabs(n) / 60 / std::max(e, 1.0);
}

inline double RefRootLife(int ht, int type, double SF, double n, double e) {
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
  // Every line starts from 3e6 cycles at SF = 1 and has no static cut-off. SF = 0.8 with k = 6.25
  // divides by about 4.03, leaving some 744,000 cycles.
  return 3e6 / std::pow(1 / SF, k) / std::fabs(n) / 60 / std::max(e, 1.0);
}

// The rating of the pair in GearPairData, computed in double from the inputs and the
// geometry; method 3 takes the entered factors.
inline Rating RefRate() {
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
  // P is in kW and d1 in mm: 100 kW at 1500 rpm on d1 = 100 mm gives v = 7.85 m/s and Ft of about
  // 12.7 kN.
  const double Ft = D(in.P) * 1e3 / v;

  // Mesh stiffness, reduced mass, resonance speed (ISO 6336-1 method B).
  const double zn1 = D(G.zn[1]), zn2 = D(G.zn[2]);
  const double x1 = D(GearInput.x[1]), x2 = D(GearInput.x[2]);
  const double qp = 0.04723 + 0.15551 / zn1 + 0.25791 / zn2 - 0.00635 * x1 - 0.11654 * x1 / zn1 -
                    0.00193 * x2 - 0.24188 * x2 / zn2 + 0.00529 * x1 * x1 + 0.00182 * x2 * x2;
  double CB = 0;
  // Mean over both gears; haP0 = 1.2 mn with a 20° pressure angle gives exactly 1.
  for (int i = 1; i <= 2; ++i)
    CB += (1.6 - 0.5 * D(G.haP0[i]) / mn) * (1 - 0.02 * (20 - D(in.alpha_n))) / 2;
  const double cp = 0.8 * CB * std::cos(beta) / qp;
  const double cg = cp * (0.75 * eA + 0.25);
  double inv[3];
  // A solid gear (di = 0) reduces to 1 / rho; a bore as large as dm would divide by zero.
  for (int i = 1; i <= 2; ++i)
    inv[i] = 1 / ((1 - std::pow(D(GearInput.di[i] / G.dm[i]), 4)) * D(M.rho[i]));
  const double dm1 = D(G.dm[1]), db1 = D(G.db[1]);
  const double mred =
      kPi / 8 * std::pow(dm1 / db1, 2) * dm1 * dm1 * 1e-6 / (inv[1] + inv[2] / (u * u));
  const double nE1 = 30000 / (kPi * z1) * std::sqrt(cg / mred);
  // Two steel gears with E = 206000 and nu = 0.3 give about 189.8.
  const double ZE = std::sqrt(1 / (kPi * ((1 - std::pow(D(M.nu[1]), 2)) / D(M.E[1]) +
                                          (1 - std::pow(D(M.nu[2]), 2)) / D(M.E[2]))));

  // KHa serves flank and root alike in both branches; there is no separate root value.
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
    // Dynamic factor, subcritical range (DIN 3990 Teil 1, method B), with the load factors
    // shared by both stresses at the smaller application factor.
    const double w = std::min(D(in.KAH), D(in.KAF)) * Ft / b;
    // The coefficients change formula at a total contact ratio of 2, with a small step there: Cv2
    // goes from 0.34 to about 0.335.
    const double Cv1 = 0.32, Cv2 = eG <= 2 ? 0.34 : 0.57 / (eG - 0.3),
                 Cv3 = eG <= 2 ? 0.23 : 0.096 / (eG - 1.56);
    auto Ca = [](double s) { return std::pow(s / 97 - 18.45, 2) / 18 + 1.5; };
    const double Cay = (Ca(D(M.SigmaHlim[1])) + Ca(D(M.SigmaHlim[2]))) / 2;
    // Running-in allowance of the pitch and form deviations by the coarser quality grade.
    static const double kAllowance[13] = {0,   0.05, 0.1,  0.2,  0.7,  1.5, 2.5,
                                          4.0, 8.0,  15.0, 30.0, 45.0, 60.0};
    // The clamp keeps the grade inside the table.
    const double yp =
        kAllowance[std::clamp(std::max(GearInput.Quality[1], GearInput.Quality[2]), 1, 12)];
    // The allowance takes away no more than the deviation.
    const double BP = cp * std::max(std::max(D(G.fp[1]), D(G.fp[2])) - yp, 0.0) / w;
    const double Bf = cp * std::max(std::max(D(G.ff[1]), D(G.ff[2])) - yp, 0.0) / w;
    // Zero where the line load w equals cp · Cay; it grows on either side, so a heavier load can
    // raise Kv too.
    const double Bk = std::fabs(1 - cp * Cay / w);
    const double N = n[1] / nE1;
    // This check is not fatal: above the limit the test fails, but a rating is still returned from
    // the subcritical formula.
    EXPECT_LT(N, 0.85) << "the cases stay subcritical";
    Kv = N * (Cv1 * BP + Cv2 * Bf + Cv3 * Bk) + 1;
    // Same as Kv times the larger of w and 100, so light loads do not blow up the face load
    // factor, which divides by wm.
    const double wm = std::max(Kv * w, 100 * Kv);

    // Face load.
    if (StrengthMethod == 1) {
      const double fHb1 = D(G.fHbeta[1]);
      const double K = 0.8;  // bearing arrangement 1, no support effect
      const double dsh = D(in.dsh), l = D(in.l), s = D(in.s);
      // With s = 0 the bracket is 0.7 + 0.3 = 1, leaving only the pinion's own term.
      const double fsh =
          wm * 0.023 * (std::fabs(1 + K * l * s / (d1 * d1) * std::pow(d1 / dsh, 4) - 0.3) + 0.3) *
          std::pow(b / d1, 2);
      const double Fbx = std::fabs(1.33 * fsh - D(R.fHbeta5));  // contact pattern 1
      double yb = 0;
      // Running-in is averaged over the gears. Heat treatments above 1 take 15 %, at most 6; the
      // others take 320 / SigmaHlim, never more than Fbx itself, so KHb cannot drop below 1.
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
    // r is held at 3 or more, so the exponent is at least 9/13 and below 1: KHb = 1.5 gives KFb =
    // 1.32 at r = 3.
    const double r = std::max(b / std::max(D(G.h[1]), D(G.h[2])), 3.0);
    KFb = std::pow(KHb, r * r / (1 + r + r * r));

    Yb = std::max(1 - std::fabs(D(in.beta)) * std::min(eB, 1.0) / 120, 1 - 0.25 * eB);
    Zeps = eB >= 1 ? std::sqrt(1 / eA) : std::sqrt((4 - eA) / 3 * (1 - eB) + eB / eA);
    const double fp2 = D(G.fp[2]);
    // Needs the finished KHb, since the transverse share is taken at the load already raised by
    // the face factor.
    const double load = cg * (fp2 - std::min(0.075 * fp2, 3.0)) / (wm * KHb);
    KHa = eG <= 2 ? eG / 2 * (0.9 + 0.4 * load) : 0.9 + 0.4 * std::sqrt(2 * (eG - 1) / eG) * load;
    // The upper limit is applied last and so wins over the floor of 1. A spur pair with eA = 1.6
    // is limited to 1 / 0.8 = 1.25.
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
    // The softer gear's hardness decides: HB 300 gives 1.2 - 170 / 1700 = 1.1. Only an untreated
    // gear running against a treated one receives it.
    const double ZWsoft =
        std::min(std::max(1.2 - (std::min(D(M.HB[1]), D(M.HB[2])) - 130) / 1700, 1.0), 1.2);
    ZW[1] = ht1 == 0 && ht2 != 0 ? ZWsoft : 1;
    ZW[2] = ht2 == 0 && ht1 != 0 ? ZWsoft : 1;
    // Equal factors leave gear 2 at 1.0001 times its value or so, which moves SH[2] by about 0.01
    // % and shows in tight comparisons.
    if (ZW[1] == ZW[2]) ZW[2] += 1e-4;
    const double RzSum = D(GearInput.RzZ[1] + GearInput.RzZ[2]);
    const double a = std::fabs(D(in.a));
    for (int i = 1; i <= 2; ++i) {
      const double S = std::min(std::max(D(M.SigmaHlim[i]), 850.0), 1200.0);
      const double CZL = 0.83 + 0.08 * (S - 850) / 350, CZv = CZL + 0.02;
      // nu50 = 100 makes the divisor 4 and ZL exactly 1, whatever CZL is; likewise Zv is 1 at v =
      // 10 m/s.
      ZL[i] = CZL + 4 * (1 - CZL) / std::pow(1.2 + 80 / D(in.nu50), 2);
      Zv[i] = CZv + 2 * (1 - CZv) / std::sqrt(0.8 + 32 / v);
      ZR[i] = StrengthMethod == 1
                  ? std::pow(3 / (RzSum / 2 * std::cbrt(100 / a)), 0.12 + (1000 - S) / 5000)
                  : 1.02 * std::pow(std::cbrt(a) / RzSum, 0.08);
      const int ht = M.HeatTreatment[i];
      ZX[i] = ht >= 2 && ht <= 4 ? std::min(std::max(1.05 - 0.005 * mn, 0.9), 1.0) : 1.0;
      if (ht == 5 || ht == 6) ZX[i] = std::min(std::max(1.08 - 0.011 * mn, 0.75), 1.0);
      // Aggregate initialisation goes by position, so this list must keep the field order of
      // TYFYSInput.
      TYFYSInput form{GearInput.z[i], G.zn[i],   GearInput.x[i], G.d[i],    G.df[i],
                      G.dFa[i],       G.haP0[i], G.rhoaP0[i],    G.prP0[i], R.alphaRad,
                      R.betaRad,      in.mn,     R.epsAlpha,     R.betaB};
      const strength_ref::FormFactors ff = strength_ref::CalcFormFactors(form);
      YF[i] = ff.YF, YS[i] = ff.YS;
      Yd[i] = 0.9434 + 0.0231 * std::sqrt(1 + ff.qs);
      YR[i] = std::min(1.674 - 0.529 * std::pow(D(GearInput.RzY[i]) + 1, 0.1), 1.12);
      const int type = M.MaterialType[i];
      // Types 5 and 6 are tested before the heat treatment; the cap at 1 follows for all three
      // formulas.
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
    // Gear 1 always carries ZB, gear 2 only with fewer than 20 teeth.
    const double SigmaHB = (i == 1 || std::abs(GearInput.z[i]) < 20 ? ZB : 1) * SigmaHC;
    out.SH[i] = D(M.SigmaHlim[i]) * ZL[i] * Zv[i] * ZR[i] * ZW[i] * ZX[i] / SigmaHB;
    const double Zp = ZL[i] * Zv[i] * ZR[i];
    const int ht = M.HeatTreatment[i], type = M.MaterialType[i];
    const double e = D(GearInput.e[i]);
    out.tH1[i] = RefPittingLife(ht, type, 1, out.SH[i], n[i], e, Zp);
    out.tH2[i] = RefPittingLife(ht, type, 2, out.SH[i], n[i], e, Zp);
    // The root uses each gear's own face width, while the flank stress above uses the common b.
    const double SigmaF =
        Ft / (D(GearInput.b[i]) * mn) * YF[i] * YS[i] * Yb * D(in.KAF) * Kv * KFb * KHa;
    out.SF[i] = D(M.SigmaFE[i]) * Yd[i] * YR[i] * YX[i] * YA[i] / SigmaF;
    out.tF[i] = RefRootLife(ht, type, out.SF[i], n[i], e);
  }
  return out;
}

}  // namespace strength_ref
