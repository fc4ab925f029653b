#include "calc/strength.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/input_ranges.h"
#include "calc/strength_factors.h"

namespace {

// Magnitudes from which the number formatter prints "***".
constexpr long double kMaxPrintable = 1e18L;
// Mean peak-to-valley roughness, µm.
constexpr long double kMaxRoughness = 1e5L;

void Fatal(std::string_view text) {
  AddCalcMessage(text);
  RunFlags.CalcErrorFlag = 1;
}

bool Refuse(std::string_view text) {
  Fatal(text);
  return false;
}

// "Warnung: SH<1 (1) (0.87) !"
std::string SafetyWarning(std::string_view name, int gear, long double safety) {
  std::string text = "Warnung: ";
  text += name;
  text += "<1 (";
  text += IntStr(gear);
  text += ") (";
  text += RealToStr(0, 2, safety);
  text += ") !";
  return text;
}

// Face load factor of DIN 3990 Teil 1 from the shaft deflection and the manufacturing
// misalignment. False when a fatal check ended the routine.
bool FaceLoadMethod1(long double wm, long double& KHbeta) {
  TGearPairInput& in = GearPairInput;
  const long double d1 = GearResults.d[1];
  const long double df1 = GearResults.df[1];
  const long double fHbeta1 = GearResults.fHbeta[1];
  const long double b = in.b;

  long double fHeff = fHbeta1;
  if (RunningInOn || HelixCorrectionOn || CrowningOn) fHeff = fHbeta1 / 2;
  if (EndReliefOn) fHeff = 0.7L * fHbeta1;

  long double B = 0.023L;
  if (EndReliefOn) B = 0.016L;
  if (CrowningOn) B = 0.012L;
  if (DoubleHelicalOn) B = (CrowningOn || EndReliefOn) ? 0.024L : 0.046L;

  if (in.l == 0) {
    in.l = d1;
    in.s = 0;
    AddCalcMessage("Fatal  : l1 angepasst");  // an adaptation: the rating goes on
  }
  const int arrangement = in.BearingArrangement;
  if (arrangement < 1 || arrangement > 5) {
    Fatal("Fatal  : Lagerungsart !");
    return false;
  }
  if (arrangement == 3) {
    if (in.s / in.l > 0.5L) AddCalcMessage("Warnung: s/l > 0.5 !");
  } else if (in.s / in.l > 0.3L) {
    AddCalcMessage("Warnung: s/l > 0.3 !");
  }
  static constexpr std::array<long double, 5> kK = {0.8L, -0.8L, 1.33L, -0.6L, -1.0L};
  static constexpr std::array<long double, 5> kKSupport = {0.48L, -0.48L, 1.33L, -0.36L, -0.6L};
  const long double K = (SupportEffectOn ? kKSupport : kK)[arrangement - 1];

  if (df1 > 0 && (in.dsh > df1 || in.dsh == 0)) in.dsh = std::trunc(df1);
  if (in.dsh == 0) {
    Fatal("Fatal: dsh = 0 !");
    return false;
  }

  const long double ratio4 = IntPow(d1 / in.dsh, 4);
  const long double one = DoubleHelicalOn ? 1.5L : 1.0L;
  const long double bd = DoubleHelicalOn ? (b / 2) / d1 : b / d1;
  const long double fsh =
      wm * B * (0.3L + std::fabs(K * in.l * in.s / (d1 * d1) * ratio4 + one - 0.3L)) * bd * bd;

  long double FbetaX = fHeff + 1.33L * fsh;
  const long double P = ratio4 * std::fabs(K) * in.l * in.s / d1;
  const long double P0 = DoubleHelicalOn ? 1.5L : 1.0L;
  const int pattern = in.ContactPattern;
  if (HelixCorrectionOn || pattern == 1 || pattern == 6 || (pattern == 3 && P > P0) ||
      (pattern == 4 && P < P0 - 0.3L)) {
    FbetaX = std::fabs(1.33L * fsh - GearPairResults.fHbeta5);
    if (HelixCorrectionOn) FbetaX = MaxExt(FbetaX, MaxExt(0.005L * wm, 0.5L * fHbeta1));
  }

  const long double v = GearPairResults.v;
  long double ybeta = 0;
  for (int i = 1; i <= 2; ++i)
    ybeta += CalcRunInAllowance(MaterialData.MaterialType[i], MaterialData.HeatTreatment[i],
                                MaterialData.SigmaHlim[i], FbetaX, v);
  ybeta /= 2;
  KHbeta = CalcKHbetaFromFby(GearPairResults.cgamma, FbetaX - ybeta, wm);
  return true;
}

// Inputs no gear pair can have: the checks above catch only the zeros that would
// divide. Each condition is written as "not inside the accepted range", so a value that is
// no number fails too.
bool PhysicalInputs() {
  const TGearPairInput& in = GearPairInput;
  const TMaterialData& m = MaterialData;
  if (!(in.n1 > 0)) return Refuse("Fatal  : n1 < 0 !");
  if (!(in.n1 < kMaxPrintable)) return Refuse("Fatal  : n1 > 1e18 !");
  if (!(in.P >= 0)) return Refuse("Fatal  : P < 0 !");
  if (!(in.P < kMaxPrintable)) return Refuse("Fatal  : P > 1e18 !");
  for (int i = 1; i <= 2; ++i) {
    const std::string n = IntStr(i);
    const std::pair<const char*, long double> roughness[] = {{"RzZ", GearInput.RzZ[i]},
                                                             {"RzY", GearInput.RzY[i]}};
    for (const auto& [name, rz] : roughness) {
      if (!(rz > 0)) return Refuse(std::string("Fatal  : ") + name + n + " < 0 !");
      // Beyond 100 mm the root's surface factor turns negative.
      if (!(rz <= kMaxRoughness))
        return Refuse(std::string("Fatal  : ") + name + n + " > 100000 !");
    }
  }
  for (int i = 1; i <= 2; ++i) {
    if (!(m.E[i] > 0 && std::isfinite(m.E[i]))) return Refuse("Fatal  : E-Modul < 0 !");
    if (!(m.nu[i] > 0)) return Refuse("Fatal  : mue <= 0 !");
    // 1 - nu² is the share of the contact's compliance: from nu = 1 on there is none.
    if (!(m.nu[i] < 1)) return Refuse("Fatal  : mue >= 1 !");
    // A density of 0 is refused further on, where the reduced mass needs it.
    if (!(m.rho[i] >= 0 && std::isfinite(m.rho[i]))) return Refuse("Fatal  : rho < 0 !");
  }
  if (!(in.nu50 > 0 && std::isfinite(in.nu50))) return Refuse("Fatal  : nu50 <= 0 !");
  if (!(in.KAH > 0 && std::isfinite(in.KAH))) return Refuse("Fatal  : KAH <= 0 !");
  if (!(in.KAF > 0 && std::isfinite(in.KAF))) return Refuse("Fatal  : KAF <= 0 !");
  for (int i = 1; i <= 2; ++i) {
    const std::string n = IntStr(i);
    if (!(GearInput.e[i] > 0 && std::isfinite(GearInput.e[i])))
      return Refuse("Fatal  : e" + n + " <= 0 !");
    // 0 load cycles per period: not given, no alternating load.
    if (!(GearInput.Np[i] >= 0 && std::isfinite(GearInput.Np[i])))
      return Refuse("Fatal  : Np" + n + " < 0 !");
  }
  return true;
}

// The rating's printed values: a value no report can print (inputs out of all proportion,
// such as a speed of 1e-300 that makes the torque endless) or a negative safety makes the
// rating impossible, and no report shows it.
void CheckRatingResults() {
  const TGearResults& G = GearResults;
  const TGearPairResults& R = GearPairResults;
  auto printable = [](std::initializer_list<long double> values) {
    for (long double v : values)
      if (!(std::fabs(v) < kMaxPrintable)) return false;
    return true;
  };
  if (!printable({G.n[2], R.v, G.nres[1], G.nres[2]})) return Fatal("Fatal  : n > 1e18 !");
  if (!printable({G.T[1], G.T[2]})) return Fatal("Fatal  : T > 1e18 !");
  if (!printable({R.Ft, R.Ftw, R.Fxw, R.Frw, R.Fnw}))
    return Fatal("Fatal  : Kraft > 1e18 !");
  if (!printable({R.SigmaHC, G.SigmaHB[1], G.SigmaHB[2], G.SigmaHG[1], G.SigmaHG[2],
                  G.SigmaF[1], G.SigmaF[2], G.SigmaFG[1], G.SigmaFG[2]}))
    return Fatal("Fatal  : Spannung > 1e18 !");
  if (!printable({G.SH[1], G.SH[2], G.SF[1], G.SF[2]}))
    return Fatal("Fatal  : Sicherheit > 1e18 !");
  // A life too long to print is shown as "***", as any such number: it refuses nothing.
  for (int i = 1; i <= 2; ++i) {
    if (G.SH[i] < 0) return Fatal("Fatal  : SH < 0 (" + IntStr(i) + ") !");
    if (G.SF[i] < 0) return Fatal("Fatal  : SF < 0 (" + IntStr(i) + ") !");
  }
}

}  // namespace

void CalcInfluenceFactors() {
  TStrengthFactors& F = StrengthFactors;
  TGearPairResults& R = GearPairResults;
  const TGearPairInput& in = GearPairInput;
  const long double b = in.b;
  const long double cPrime = R.cPrime;
  const long double cgamma = R.cgamma;

  // Dynamic factor.
  const TKvCoefficients cv = CalcKvCoefficients(R.epsGamma);
  const long double Ca =
      (CalcCa(MaterialData.SigmaHlim[1]) + CalcCa(MaterialData.SigmaHlim[2])) / 2;
  // Running-in takes off at most the deviation there is: a fine module's deviations can be
  // smaller than its grade's allowance, and a negative rest would put Kv below 1.
  const long double allowance = QualityAllowance(MaxQuality);
  const long double fpbEff = MaxExt(MaxExt(GearResults.fp[1], GearResults.fp[2]) - allowance, 0);
  const long double ffEff = MaxExt(MaxExt(GearResults.ff[1], GearResults.ff[2]) - allowance, 0);
  // Kv, the line load and the face and transverse factors serve both stresses; taken at the
  // smaller application factor, neither safety comes out above what its own factor gives
  // (a larger factor lowers Kv and the load factors).
  const long double KA = MinExt(in.KAH, in.KAF);
  const long double load = KA * (R.Ft / b);
  // Without load (P 0) the deviation terms vanish; the stresses come out 0 and the safety
  // check reports it.
  const long double BP = load != 0 ? cPrime * fpbEff / load : 0;
  const long double Bf = load != 0 ? cPrime * ffEff / load : 0;
  const long double Bk = load != 0 ? std::fabs(1 - cPrime * Ca / load) : 0;
  F.Kv = CalcKv(cv, R.nbez, BP, Bf, Bk);

  // Line load.
  long double wm = F.Kv * KA * R.Ft / b;
  if (KA * R.Ft / b < 100) {
    AddCalcMessage("Warnung: Ft/b*KA < 100 !");
    wm = 100 * F.Kv;
  }

  // Face load.
  if (StrengthMethod == 1) {
    if (!FaceLoadMethod1(wm, F.KHbeta)) return;
  } else {
    F.KHbeta = CalcKHbetaMethod2(cgamma, MaxExt(GearResults.fHbeta[1], GearResults.fHbeta[2]), wm);
  }
  const long double h = MaxExt(GearResults.h[1], GearResults.h[2]);
  if (h == 0) {
    AddCalcMessage("Fatal: h0 (VYR1UNI2) !");
    RunFlags.AbortFlag = 1;
    RunFlags.CalcErrorFlag = 1;
    return;
  }
  F.KFbeta = CalcKFbeta(F.KHbeta, b, h);

  // Contact ratio and helix factors.
  R.Yeps = CalcYeps(R.betaB, R.epsAlpha);
  F.Ybeta = CalcYbeta(in.beta, R.epsBeta);
  F.Zeps = CalcZeps(R.epsAlpha, R.epsBeta);

  // Transverse load.
  F.KHalpha = CalcKHalphaRaw(R.epsGamma, cgamma, GearResults.fp[2], wm, F.KHbeta);
  if (R.epsAlpha <= 0) {
    Fatal("Fatal: εα<=0 !"_cp437);
    return;
  }
  if (F.Zeps <= 0) {
    Fatal("Fatal: Zε<=0 !"_cp437);
    return;
  }
  F.KHalpha = LimitKHalpha(F.KHalpha, R.epsGamma, R.epsAlpha, F.Zeps);
  F.KFalpha = F.KHalpha;

  // Contact.
  F.ZH = CalcZH(R.betaB, R.alphaWt, R.alphaT);
  F.ZB = CalcZB(GearInput.z[1], in.mn, R.alphaRad, GearInput.da[1], GearResults.db[1], R.u,
                R.alphaWt, R.betaRad);
  F.Zbeta = CalcZbeta(R.betaRad);

  for (int i = 1; i <= 2; ++i) {
    const long double SigmaHlim = MaterialData.SigmaHlim[i];
    F.ZL[i] = CalcZL(SigmaHlim, in.nu50);
    F.Zv[i] = CalcZv(SigmaHlim, R.v);
    F.ZR[i] = StrengthMethod == 1
                  ? CalcZRMethod1(SigmaHlim, GearInput.RzZ[1], GearInput.RzZ[2], in.a)
                  : CalcZRMethod2(GearInput.RzZ[1], GearInput.RzZ[2], in.a);
  }
  // Work hardening acts on the soft gear of a soft / hardened pair; the small step keeps
  // the two gears apart where the pair is alike.
  const std::uint16_t ht1 = MaterialData.HeatTreatment[1];
  const std::uint16_t ht2 = MaterialData.HeatTreatment[2];
  F.ZW[1] = F.ZW[2] = 1;
  if (ht1 == 0 && ht2 != 0) F.ZW[1] = CalcZW(R.HBmin);
  if (ht2 == 0 && ht1 != 0) F.ZW[2] = CalcZW(R.HBmin);
  if (F.ZW[2] == F.ZW[1]) F.ZW[2] = F.ZW[1] + 0.0001L;

  for (int i = 1; i <= 2; ++i) {
    const std::uint16_t ht = MaterialData.HeatTreatment[i];
    const std::uint16_t type = MaterialData.MaterialType[i];
    F.ZX[i] = CalcZX(ht, in.mn);
    TYFYSInput form;
    form.z = GearInput.z[i];
    form.zn = GearResults.zn[i];
    form.x = GearInput.x[i];
    form.d = GearResults.d[i];
    form.df = GearResults.df[i];
    form.dFa = GearResults.dFa[i];
    form.haP0 = GearResults.haP0[i];
    form.rhoaP0 = GearResults.rhoaP0[i];
    form.prP0 = GearResults.prP0[i];
    form.alphaRad = R.alphaRad;
    form.betaRad = R.betaRad;
    form.mn = in.mn;
    form.epsAlpha = R.epsAlpha;
    form.betaB = R.betaB;
    const TYFYS yfys = CalcYFYS(form);
    F.YF[i] = yfys.YF;
    F.YS[i] = yfys.YS;
    F.YdrelT[i] = CalcYdrelT(yfys.qs);
    F.YRrelT[i] = CalcYRrelT(GearInput.RzY[i]);
    F.YX[i] = CalcYX(ht, type, in.mn);
    F.YA[i] = CalcYA(GearInput.Np[i]);
  }
}

void CalculateStrength() {
  if (RunFlags.CalcErrorFlag) {
    AddCalcMessage("Fatal: Geometrie");
    return;
  }
  TGearPairInput& in = GearPairInput;
  TGearPairResults& R = GearPairResults;
  TGearResults& G = GearResults;
  TStrengthFactors& F = StrengthFactors;
  const std::int32_t z1 = GearInput.z[1];
  const std::int32_t z2 = GearInput.z[2];
  if (ToothSum() == 0) {  // clutch toothing carries no rolling load
    AddCalcMessage("Warnung: z1+z2=0 !");
    return;
  }

  // Inputs that would divide by zero further on.
  if (in.n1 == 0) return Fatal("Fatal  : n1 = 0 !");
  for (int i = 1; i <= 2; ++i)
    if (GearInput.RzZ[i] == 0 || GearInput.RzY[i] == 0) return Fatal("Fatal  : Rz = 0 !");
  if (MaterialData.E[1] == 0 || MaterialData.E[2] == 0) return Fatal("Fatal  : E-Modul = 0 !");
  if (MaterialData.SigmaHlim[1] == 0 || MaterialData.SigmaHlim[2] == 0)
    return Fatal("Fatal  : SigmaHlim = 0 !");
  if (MaterialData.SigmaFE[1] == 0 || MaterialData.SigmaFE[2] == 0)
    return Fatal("Fatal  : SigmaFE = 0 !");
  // A negative limit would rate the pair with a negative safety.
  if (!(MaterialData.SigmaHlim[1] > 0) || !(MaterialData.SigmaHlim[2] > 0))
    return Fatal("Fatal  : SigmaHlim < 0 !");
  if (!(MaterialData.SigmaFE[1] > 0) || !(MaterialData.SigmaFE[2] > 0))
    return Fatal("Fatal  : SigmaFE < 0 !");
  if (!PhysicalInputs()) return;
  const long double nu1 = MaterialData.nu[1];
  const long double nu2 = MaterialData.nu[2];

  SetStrengthSwitches();
  R.HBmin = MinExt(MaterialData.HB[1], MaterialData.HB[2]);

  // Speeds and loads.
  const long double u = R.u;
  const long double d1 = G.d[1];
  G.n[1] = in.n1;
  G.n[2] = in.n1 * z1 / z2;
  const long double omega1 = 2 * kPi * in.n1 / 60;
  R.v = d1 * omega1 / 2000;
  if (omega1 == 0) return Fatal("Fatal  : n = 0 !");
  G.T[1] = in.P * 1000 / omega1;
  G.T[2] = u * G.T[1];
  if (R.v == 0) return Fatal("Fatal  : v = 0 !");
  R.Ft = in.P * 1000 / R.v;
  if (G.dw[1] == 0) return Fatal("Fatal  : dw1 = 0 !");
  R.Ftw = G.T[1] / G.dw[1] * 2000;

  // Forces at the working circle; the halves of a double helical gear cancel axially.
  R.Fxw = DoubleHelicalOn ? 0 : R.Ftw * TanChecked(R.betaRad);
  R.Frw = R.Ftw * TanChecked(R.alphaWt);
  R.Fnw = R.Ftw / std::cos(R.alphaWt);

  // Mesh stiffness (DIN 3990 method B).
  const long double qPrime = MeshStiffnessQPrime(G.zn[1], G.zn[2], GearInput.x[1], GearInput.x[2]);
  const long double CB1 = MeshStiffnessCB(G.haP0[1] / in.mn, in.alpha_n);
  const long double CB2 = MeshStiffnessCB(G.haP0[2] / in.mn, in.alpha_n);
  R.cPrime = MeshStiffnessCPrime(qPrime, CB1, CB2, R.betaRad);
  R.cgamma = MeshStiffnessCGamma(R.cPrime, R.epsAlpha);

  // Gear bodies: a bore that reaches the root circle is taken as solid.
  std::array<long double, 3> qi{};
  for (int i = 1; i <= 2; ++i) {
    if (z2 > 0 && GearInput.di[i] >= G.df[i]) {
      GearInput.di[i] = 0;
      AddCalcMessage("di angepaßt !"_cp437);
    }
    qi[i] = GearInput.di[i] / G.dm[i];
  }
  const long double rho1 = MaterialData.rho[1];
  const long double rho2 = MaterialData.rho[2];
  if (rho1 == 0 || rho2 == 0) return Fatal("Fatal  : rho = 0 !");

  // Reduced mass of the pair on the line of action and the resonance speed.
  const long double db1 = G.db[1];
  R.mred = (kPi / 8) * 1e-6L * IntPow(G.dm[1], 4) / (db1 * db1) /
           (1 / ((1 - IntPow(qi[1], 4)) * rho1) + 1 / ((1 - IntPow(qi[2], 4)) * rho2 * u * u));
  if (!(R.mred > 0)) return Fatal("Fatal: m red <=0 !");
  G.nres[1] = (30000 / kPi) / z1 * SqrtCtx("Fehler : ne(freq)", R.cgamma / R.mred);
  G.nres[2] = G.nres[1] / u;
  R.nbez = G.n[1] / G.nres[1];
  // A Kv entered below 1 is refused at or below the resonance before any stress uses it.
  if (const std::optional<TRangeViolation> v = DynamicFactorAtResonance(GearPairData))
    return AddRangeFatal(*v);

  F.ZE = CalcZE(MaterialData.E[1], nu1, MaterialData.E[2], nu2);
  if (StrengthMethod != 3) CalcInfluenceFactors();

  // Contact stress at the pitch point and at the inner points of single contact.
  constexpr std::string_view kCtxHC = "Fehler : Sigma HC";
  const long double SigmaH0 =
      F.ZH * F.ZE * F.Zeps * F.Zbeta * SqrtCtx(kCtxHC, R.Ft / (in.b * d1) * (u + 1) / u);
  R.SigmaHC = SigmaH0 * SqrtCtx(kCtxHC, in.KAH * F.Kv * F.KHbeta * F.KHalpha);
  if (RunFlags.CalcErrorFlag) return Fatal("Fatal: Sigma HC !");

  G.SigmaHB[1] = F.ZB * R.SigmaHC;
  G.SigmaHB[2] = std::llabs(z2) < 20 ? F.ZB * R.SigmaHC : R.SigmaHC;
  for (int i = 1; i <= 2; ++i)
    G.SigmaHG[i] = MaterialData.SigmaHlim[i] * F.ZL[i] * F.Zv[i] * F.ZR[i] * F.ZW[i] * F.ZX[i];
  if (G.SigmaHB[1] == 0) {
    G.SH[1] = G.SH[2] = 0;
    return Fatal("Fatal  : SH !");
  }

  for (int i = 1; i <= 2; ++i) {
    const std::uint16_t ht = MaterialData.HeatTreatment[i];
    const std::uint16_t type = MaterialData.MaterialType[i];
    G.SH[i] = G.SigmaHG[i] / G.SigmaHB[i];
    G.tH1[i] = 0;
    if (G.SH[i] < 1) AddCalcMessage(SafetyWarning("SH", i, G.SH[i]));
    const long double Zp = F.ZL[i] * F.Zv[i] * F.ZR[i];
    G.tH1[i] = CalcPittingLife(ht, type, 1, G.SH[i], G.n[i], GearInput.e[i], Zp);
    G.tH2[i] = CalcPittingLife(ht, type, 2, G.SH[i], G.n[i], GearInput.e[i], Zp);
  }

  for (int i = 1; i <= 2; ++i) {
    G.SigmaF[i] = R.Ft / (GearInput.b[i] * in.mn) * F.YF[i] * F.YS[i] * F.Ybeta * in.KAF * F.Kv *
                  F.KFbeta * F.KFalpha;
    G.SigmaFG[i] = MaterialData.SigmaFE[i] * F.YdrelT[i] * F.YRrelT[i] * F.YX[i] * F.YA[i];
    if (G.SigmaF[i] > 0) {
      G.SF[i] = G.SigmaFG[i] / G.SigmaF[i];
    } else {
      Fatal("Fatal  : Sigma F = 0 !");
      G.SF[i] = 0.001L;
    }
    if (G.SF[i] < 1) AddCalcMessage(SafetyWarning("SF", i, G.SF[i]));
    G.tF[i] = CalcRootLife(MaterialData.HeatTreatment[i], MaterialData.MaterialType[i], G.SF[i],
                           G.n[i], GearInput.e[i]);
  }

  for (int i = 1; i <= 2; ++i) {
    const long double N = G.n[i] / G.nres[i];
    if (N > 0.85L && N <= 1.15L)
      AddCalcMessage("Warnung: Resonanz (" + IntStr(i) + ")");
    else if (N > 1.15L && N <= 1.5L)
      AddCalcMessage(std::string("Warnung: überkrit.Bereich ("_cp437) + IntStr(i) + ")");
  }
  if (F.KHalpha > R.epsAlpha) AddCalcMessage("Warnung: KHalpha > eps.alpha !");
  if (F.KFalpha > R.epsAlpha) AddCalcMessage("Warnung: KFalpha > eps.alpha !");
  CheckRatingResults();
}
