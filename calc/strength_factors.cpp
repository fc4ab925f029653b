#include "calc/strength_factors.h"

#include <array>
#include <cmath>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/shared_state.h"

namespace {

long double Sq(long double x) { return x * x; }

// The C library reduces extended-precision angles beyond pi/4 with a multi-precision
// routine that costs about five plain evaluations. The angles of the rating stay within a
// few turns, where one quadrant step in extended precision is exact enough.
void SinCos(long double x, long double& s, long double& c) {
  if (!(std::fabs(x) > kPi / 4) || std::fabs(x) > 1e4L) {
    s = std::sin(x);
    c = std::cos(x);
    return;
  }
  const long double t = x / kPiHalf;
  const long long k = static_cast<long long>(t + (t >= 0 ? 0.5L : -0.5L));  // |t| < 1e4
  const long double r = x - static_cast<long double>(k) * kPiHalf;
  const long double sr = std::sin(r);
  const long double cr = std::cos(r);
  switch (((k % 4) + 4) % 4) {
    case 0:
      s = sr, c = cr;
      break;
    case 1:
      s = cr, c = -sr;
      break;
    case 2:
      s = -sr, c = -cr;
      break;
    default:
      s = -cr, c = sr;
      break;
  }
}

// Tangent with the reduction above; a zero cosine goes to the checked tangent for its
// message and substitute.
long double Tan(long double x) {
  long double s, c;
  SinCos(x, s, c);
  return c == 0 ? TanChecked(x) : s / c;
}

long double Cos(long double x) {
  long double s, c;
  SinCos(x, s, c);
  return c;
}

// Contact-stress limit clamped to the range the lubricant, speed and roughness factor
// lines are drawn for.
long double ClampedSigmaHlim(long double SigmaHlim) { return ClampExt(850, 1200, SigmaHlim); }

// Hours from load cycles; e engagements per revolution.
long double CyclesToHours(std::string_view ctx, long double N, long double n, long double e) {
  long double hours = DivCtx(ctx, N, std::fabs(n)) / 60;
  if (e > 1) hours /= e;
  return hours;
}

// N0 / q^(ln(ratio)/ln(knee/Zp)): a Woehler line through the knee point of the gear's
// lubricant, speed and roughness factors.
long double PittingCycles(long double N0, long double q, long double ratio, long double knee,
                          long double Zp) {
  constexpr std::string_view kCtx = "Fehler : LtH";
  const long double slope = DivCtx(kCtx, std::log(ratio), std::log(DivCtx(kCtx, knee, Zp)));
  return DivCtx(kCtx, N0, PowerCtx(kCtx, q, slope));
}

}  // namespace

// --- Mesh stiffness ---

long double MeshStiffnessQPrime(long double zn1, long double zn2, long double x1, long double x2) {
  return 0.04723L + 0.15551L / zn1 + 0.25791L / zn2 - 0.00635L * x1 - 0.11654L * x1 / zn1 -
         0.00193L * x2 - 0.24188L * x2 / zn2 + 0.00529L * x1 * x1 + 0.00182L * x2 * x2;
}

long double MeshStiffnessCB(long double haP0_mn, long double alphaNDeg) {
  return (1 + 0.5L * (1.2L - haP0_mn)) * (1 - 0.02L * (20 - alphaNDeg));
}

long double MeshStiffnessCPrime(long double qPrime, long double CB1, long double CB2,
                                long double betaRad) {
  return 0.8L * (1 / qPrime) * ((CB1 + CB2) / 2) * std::cos(betaRad);
}

long double MeshStiffnessCGamma(long double cPrime, long double epsAlpha) {
  return std::fabs(cPrime * (0.75L * epsAlpha + 0.25L));
}

// --- Dynamic factor ---

TKvCoefficients CalcKvCoefficients(long double epsGamma) {
  TKvCoefficients c;
  c.Cv1 = 0.32L;
  c.Cv5 = 0.47L;
  if (epsGamma <= 2) {
    c.Cv2 = 0.34L;
    c.Cv3 = 0.23L;
    c.Cv4 = 0.90L;
    c.Cv6 = 0.47L;
  } else {
    c.Cv2 = 0.57L / (epsGamma - 0.3L);
    c.Cv3 = 0.096L / (epsGamma - 1.56L);
    c.Cv4 = (0.57L - 0.05L * epsGamma) / (epsGamma - 1.44L);
    c.Cv6 = 0.12L / (epsGamma - 1.74L);
  }
  if (epsGamma <= 1.5L) {
    c.Cv7 = 0.75L;
  } else if (epsGamma <= 2.5L) {
    long double s, co;
    SinCos(kPi * (epsGamma - 2), s, co);
    c.Cv7 = 0.125L * s + 0.875L;
  } else {
    c.Cv7 = 1.0L;
  }
  return c;
}

long double CalcCa(long double SigmaHlim) { return Sq(SigmaHlim / 97 - 18.45L) / 18 + 1.5L; }

long double QualityAllowance(std::int32_t maxQuality) {
  static constexpr std::array<long double, 12> kAllowance = {
      0.05L, 0.1L, 0.2L, 0.7L, 1.5L, 2.5L, 4.0L, 8.0L, 15.0L, 30.0L, 45.0L, 60.0L};
  return kAllowance[ClampInt(1, 12, maxQuality) - 1];
}

long double CalcKv(const TKvCoefficients& c, long double N, long double BP, long double Bf,
                   long double Bk) {
  const long double main = c.Cv1 * BP + c.Cv2 * Bf + c.Cv4 * Bk + 1;
  if (N <= 0.85L) return N * (c.Cv1 * BP + c.Cv2 * Bf + c.Cv3 * Bk) + 1;
  if (N <= 1.15L) return main;
  const long double KvS = c.Cv5 * BP + c.Cv6 * Bf + c.Cv7;
  if (N <= 1.5L) return KvS + (main - KvS) * (1.5L - N) / 0.35L;
  return KvS;
}

// --- Face and transverse load factors ---

long double CalcRunInAllowance(std::uint16_t materialType, std::uint16_t heatTreatment,
                               long double SigmaHlim, long double FbetaX, long double v) {
  // Each rule replaces the one before it: hardened gears, then grey cast iron, then the
  // through-hardened steels.
  if (heatTreatment > 1) return MinExt(0.15L * FbetaX, 6.0L);
  if (materialType == 5) {
    long double y = 0.55L * FbetaX;
    if (v > 5 && v < 10) y = MinExt(y, 45.0L);
    if (v > 10) y = MinExt(y, 22.0L);
    return y;
  }
  long double y = MinExt(FbetaX * 320 / SigmaHlim, FbetaX);
  if (v > 5 && v <= 10) y = MinExt(y, 25600 / SigmaHlim);
  if (v > 10) y = MinExt(y, 12800 / SigmaHlim);
  return y;
}

long double CalcKHbetaFromFby(long double cgamma, long double Fby, long double wm) {
  const long double t = cgamma * Fby / (2 * wm);
  const long double KHbeta = t < 1 ? 1 + t : SqrtCtx("Fehler : Fßy"_cp437, 2 * cgamma * Fby / wm);
  return MinExt(KHbeta, 2.0L);
}

long double CalcKHbetaMethod2(long double cgamma, long double fHbetaMax, long double wm) {
  const long double FbetaX = 0.5L * fHbetaMax;
  const long double ybeta = MinExt(0.15L * FbetaX, 6.0L);
  return MinExt(1 + cgamma * (FbetaX - ybeta) / (2 * wm), 2.0L);
}

long double CalcKFbeta(long double KHbeta, long double b, long double h) {
  const long double r = MaxExt(b / h, 3);
  const long double NF = r * r / (1 + r + r * r);
  return PowerCtx("Fehler : KFß"_cp437, KHbeta, NF);
}

long double CalcKHalphaRaw(long double epsGamma, long double cgamma, long double fp2,
                           long double wm, long double KHbeta) {
  const long double yalpha = MinExt(0.075L * fp2, 3.0L);
  const long double load = cgamma * (fp2 - yalpha) / wm / KHbeta;
  if (epsGamma <= 2) return epsGamma / 2 * (0.9L + 0.4L * load);
  return 0.9L + 0.4L * SqrtCtx("Fehler : KHalpha", 2 * (epsGamma - 1) / epsGamma) * load;
}

long double LimitKHalpha(long double KHalpha, long double epsGamma, long double epsAlpha,
                         long double Zeps) {
  return ClampExt(1, epsGamma / (epsAlpha * Zeps * Zeps), KHalpha);
}

// --- Contact ---

long double CalcZH(long double betaB, long double alphaWt, long double alphaT) {
  return SqrtCtx("Fehler : ZH", 2 * std::cos(betaB) / TanChecked(alphaWt)) / std::cos(alphaT);
}

long double CalcZB(std::int32_t z1, long double mn, long double alphaRad, long double da1,
                   long double db1, long double u, long double alphaWt, long double betaRad) {
  if (z1 >= 20) return 1;
  constexpr std::string_view kCtx = "Fehler : ZB";
  const long double pe = kPi * mn * std::cos(alphaRad);
  long double T1 = (SqrtCtx(kCtx, da1 * da1 - db1 * db1) - 2 * pe) / db1;
  if (T1 <= 0) T1 = 0.01L;
  const long double tanCos = TanChecked(alphaWt) * std::cos(betaRad);
  long double T2 = (u + 1) * tanCos / u - T1 / u;
  if (T2 <= 0) {
    AddCalcMessage("Error: ZB !  z1 zu klein !");
    T2 = 0.01L;
  }
  return MaxExt(tanCos / SqrtCtx(kCtx, T1 * T2), 1);
}

long double CalcZeps(long double epsAlpha, long double epsBeta) {
  constexpr std::string_view kCtx = "Fehler : Z eps.";
  if (epsBeta >= 1) return SqrtCtx(kCtx, 1 / epsAlpha);
  return SqrtCtx(kCtx, epsBeta / epsAlpha + (1 - epsBeta) * (4 - epsAlpha) / 3);
}

long double CalcZbeta(long double betaRad) { return std::sqrt(std::cos(betaRad)); }

long double CalcZE(long double E1, long double nu1, long double E2, long double nu2) {
  constexpr std::string_view kCtx = "Fehler : ZE";
  const long double compliance = kPi * ((1 - nu1 * nu1) / E1 + (1 - nu2 * nu2) / E2);
  return SqrtCtx(kCtx, DivCtx(kCtx, 1, compliance));
}

long double CalcZL(long double SigmaHlim, long double nu50) {
  const long double CZL = 0.83L + 0.08L * (ClampedSigmaHlim(SigmaHlim) - 850) / 350;
  return CZL + 4 * (1 - CZL) / Sq(1.2L + 80 / nu50);
}

long double CalcZv(long double SigmaHlim, long double v) {
  const long double CZv = 0.85L + 0.08L * (ClampedSigmaHlim(SigmaHlim) - 850) / 350;
  // The factor depends on the speed, not on the direction of rotation: a negative speed
  // would take the root of a negative number below 40 m/s.
  return CZv + 2 * (1 - CZv) / std::sqrt(0.8L + 32 / std::fabs(v));
}

long double CalcZRMethod1(long double SigmaHlim, long double RzZ1, long double RzZ2,
                          long double a) {
  const long double CZR = 0.12L + (1000 - ClampedSigmaHlim(SigmaHlim)) / 5000;
  const long double RzM = (RzZ1 + RzZ2) / 2;
  const long double Rz100 =
      a == 0 ? RzM : RzM * PowerCtx("Fehler : Rz100", 100 / std::fabs(a), 1.0L / 3);
  return PowerCtx("Fehler : ZR", 3 / Rz100, CZR);
}

long double CalcZRMethod2(long double RzZ1, long double RzZ2, long double a) {
  if (a == 0) return 0;
  const long double root = PowerCtx("Fehler : ZR", std::fabs(a), 1.0L / 3);
  return 1.02L * PowerCtx("Fehler : ZR 2 ", root / (RzZ1 + RzZ2), 0.08L);
}

long double CalcZW(long double HBmin) { return ClampExt(1.0L, 1.2L, 1.2L - (HBmin - 130) / 1700); }

long double CalcZX(std::uint16_t heatTreatment, long double mn) {
  if (heatTreatment >= 2 && heatTreatment <= 4) return ClampExt(0.9L, 1.0L, 1.05L - 0.005L * mn);
  if (heatTreatment == 5 || heatTreatment == 6) return ClampExt(0.75L, 1.0L, 1.08L - 0.011L * mn);
  return 1.0L;
}

// --- Root ---

TYFYS CalcYFYS(const TYFYSInput& in) {
  const long double m = in.mn;
  const long double rho = in.rhoaP0;
  const long double ha = in.haP0;
  const long double pr = in.prP0;
  const long double an = in.alphaRad;
  const long double tanAn = std::tan(an);
  const long double cosAn = std::cos(an);
  const long double zn = in.zn;

  // Tangent point of the 30° tangent on the root fillet (iteration on theta).
  const long double E = kPi / 4 * m - ha * tanAn + pr / cosAn - rho * (1 - std::sin(an)) / cosAn;
  const long double G = rho / m - ha / m + in.x;
  const long double H = 2 / zn * (kPiHalf - E / m) - kPi / 3;
  long double theta = kPi / 6;
  for (int i = 0; i < 10; ++i) theta = 2 * G / zn * Tan(theta) - H;
  const long double cosTheta = Cos(theta);
  long double sin60Theta, cos60Theta;  // of pi/3 - theta
  SinCos(kPi / 3 - theta, sin60Theta, cos60Theta);
  static const long double kCos30 = std::cos(kPi / 6);
  static const long double kSin30 = std::sin(kPi / 6);

  const bool external = in.z > 0;
  const long double hf = (in.d - in.df) / 2;
  long double sFn;
  if (external)
    sFn = 1.732L * (m * G / cosTheta - rho) + zn * m * sin60Theta;
  else
    sFn = 2 * m * (kPi / 4 + (hf - rho) * tanAn / m + (rho - pr) / (m * cosAn) - rho / m * kCos30);

  // Outer point of single tooth contact on the virtual spur gear.
  constexpr std::string_view kCtxHfe = "Fehler : YFS->hfe";
  const long double dn = zn * m;
  const long double dbn = dn * cosAn;
  const long double ran = (in.dFa + dn - in.d) / 2;
  const long double pbn =
      kPi * in.d * std::cos(in.betaRad) * cosAn / std::fabs(static_cast<long double>(in.z));
  const long double cos2BetaB = Sq(std::cos(in.betaB));
  const long double rbn = dbn / 2;
  const long double inner =
      SqrtCtx(kCtxHfe, ran * ran - rbn * rbn) - (in.epsAlpha / cos2BetaB - 1) * pbn;
  const long double den = 2 * (external ? 1 : -1) * SqrtCtx(kCtxHfe, inner * inner + rbn * rbn);
  const long double alphaEn = ArcCosChecked(dbn / den);
  const long double gammaE = (kPiHalf + 2 * in.x * tanAn) / zn + Involute(an) - Involute(alphaEn);
  const long double alphaFen = alphaEn - gammaE;

  long double hFe;
  long double rhoF;
  if (external) {
    hFe = m / 2 *
          ((std::cos(gammaE) - std::sin(gammaE) * std::tan(alphaFen)) * den / m - zn * cos60Theta -
           G / cosTheta + rho / m);
    rhoF = rho + 2 * m * G * G / (cosTheta * (zn * Sq(cosTheta) - 2 * G));
  } else {
    const long double dfn = dn + in.df - in.d;
    const long double w = (den - dfn) / (2 * m);
    hFe = m * (w - (kPi / 4 + (hf / m - w) * tanAn) * tanAn - rho / m * (1 - kSin30));
    rhoF = rho / 2;
  }

  TYFYS out;
  out.YF = 6 * m * hFe * std::cos(alphaFen) / (sFn * sFn * cosAn);
  const long double L = DivCtx("Fehler : YS:HFe=0", sFn, hFe);
  out.qs = DivCtx("Fehler : YS:rhof=0", sFn, 2 * rhoF);
  out.YS = (1.2L + 0.13L * L) * PowerCtx("Fehler : YS", out.qs, 1 / (1.21L + 2.3L / L));
  return out;
}

long double CalcYeps(long double betaB, long double epsAlpha) {
  return 0.25L + 0.75L * Sq(std::cos(betaB)) / epsAlpha;
}

long double CalcYbeta(long double betaDeg, long double epsBeta) {
  // The mirror image of a helix rates like the helix itself.
  const long double beta = std::fabs(betaDeg);
  const long double Ybeta = epsBeta > 1 ? 1 - beta / 120 : 1 - beta * epsBeta / 120;
  return MaxExt(Ybeta, 1 - 0.25L * epsBeta);
}

long double CalcYdrelT(long double qs) {
  return 0.9434L + 0.0231L * SqrtCtx("Fehler : Ydrelt", 1 + qs);
}

long double CalcYRrelT(long double RzY) {
  return MinExt(1.674L - 0.529L * PowerCtx("Fehler : YRrel", RzY + 1, 0.1L), 1.12L);
}

long double CalcYX(std::uint16_t heatTreatment, std::uint16_t materialType, long double mn) {
  if (materialType == 5 || materialType == 6) return ClampExt(0.7L, 1.0L, 1.075L - 0.015L * mn);
  if (heatTreatment < 2) return ClampExt(0.7L, 1.0L, 1.03L - 0.006L * mn);
  return ClampExt(0.8L, 1.0L, 1.05L - 0.01L * mn);
}

long double CalcYA(long double Np) {
  if (Np == 0) return 1;
  return MinExt(0.6275L + 0.0417L * Log10Checked(Np), 1);
}

// --- Lives ---

long double CalcPittingLife(std::uint16_t heatTreatment, std::uint16_t materialType, int kind,
                            long double SH, long double n, long double e, long double Zp) {
  if (SH >= 1) return 0;
  constexpr std::string_view kMsg = "Fehler : Pitting";
  // No permissible stress at all: the flank fails at once.
  if (SH <= 0) {
    AddCalcMessage(kMsg);
    return 0;
  }
  const long double q = 1 / SH;
  long double knee;
  if (heatTreatment == 7) {
    knee = 1.1L;
  } else if (materialType == 6 || heatTreatment == 5 || heatTreatment == 6) {
    knee = 1.3L;
  } else if (materialType == 8) {
    if (q > 1.1L) AddCalcMessage(kMsg);
    return 0;
  } else {
    knee = 1.6L;
  }
  // The line ends at its static point q·Zp = knee: a stress there or beyond breaks the flank
  // at once. Past it the line's exponent would make the life rise with the stress, and
  // where Zp itself reaches the knee every overload is past it.
  if (q * Zp >= knee) {
    AddCalcMessage(kMsg);
    return 0;
  }
  if (q > knee) AddCalcMessage(kMsg);
  long double N;
  if (knee != 1.6L) {
    N = PittingCycles(2e6L, q, 20, knee, Zp);
  } else if (kind == 2) {
    N = PittingCycles(1e9L, q, 5000, 1.6L, Zp);
    // The flatter line beyond q = 1.3 does not meet the steeper one there: it takes over
    // only where it lies lower, so the life never jumps up as the stress grows.
    if (q > 1.3L) N = MinExt(N, PittingCycles(3e8L, q, 500, 1.6L, Zp));
  } else {
    N = PittingCycles(5e7L, q, 500, 1.6L, Zp);
  }
  return CyclesToHours("Fehler : LtH", N, n, e);
}

long double CalcRootLife(std::uint16_t heatTreatment, std::uint16_t materialType, long double SF,
                         long double n, long double e) {
  if (SF >= 1) return 0;
  constexpr std::string_view kMsg = "Fehler : Dauerbruch";
  constexpr std::string_view kCtx = "Fehler : LtF";
  if (SF <= 0) {
    AddCalcMessage(kMsg);
    return 0;
  }
  const long double q = 1 / SF;
  long double limit;
  long double k = 0;
  bool noLife = false;
  if (heatTreatment == 7) {
    limit = 1.1L;
    k = 1 / 0.012L;
  } else if (materialType == 6 || heatTreatment == 5 || heatTreatment == 6) {
    limit = 1.1L;
    k = 1 / 0.059L;
  } else if (materialType == 8) {
    limit = 1.1L;
    noLife = true;
  } else if (heatTreatment >= 2 && heatTreatment <= 4) {
    limit = 1.6L;
    k = 1 / 0.115L;
  } else {
    limit = 2.5L;
    k = 1 / 0.16L;
  }
  if (q > limit) AddCalcMessage(kMsg);
  const long double N = noLife ? 0 : DivCtx(kCtx, 3e6L, PowerCtx(kCtx, q, k));
  return CyclesToHours(kCtx, N, n, e);
}
