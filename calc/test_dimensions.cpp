#include "calc/test_dimensions.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/shared_state.h"
#include "calc/fatal_math.h"

namespace {

std::string Num(int i) { return std::to_string(i); }

// Step factor of the deviations from quality 5 on.
Real StepFactor14(int q) {
  return q <= 9 ? std::pow(1.4L, q - 5) : std::pow(1.4L, 4) * std::pow(1.6L, q - 9);
}

void DeviationsOfGear(int i) {
  TGearResults& r = GearResults;
  const int Q = GearInput.Quality[i];
  const Real mn = GearPairInput.mn;
  const Real d = std::fabs(r.d[i]);
  const Real z = std::fabs(static_cast<Real>(GearInput.z[i]));
  const Real b = GearInput.b[i];
  const Real sqrtMn = std::sqrt(mn);
  const Real logMn = Log10Checked(mn);
  const Real q14 = StepFactor14(Q);
  const Real q5 = std::pow(1.4L, Q - 5);  // 1.4 for all grades

  const Real ff5 = 1.5L + 0.25L * (mn + 9 * sqrtMn);
  const Real fHalpha5 = 2.5L + 0.25L * (mn + 3 * sqrtMn);
  r.ff[i] = ff5 * q14;
  r.fHalpha[i] = fHalpha5 * q14;
  r.Ff[i] = std::sqrt(ff5 * ff5 + fHalpha5 * fHalpha5) * q14;
  r.fp[i] = (4 + 0.315L * (mn + 0.25L * std::sqrt(d))) * q14;
  r.fu[i] = (5 + 0.4L * (mn + 0.25L * std::sqrt(d))) * q14;
  r.Fp[i] =
      7.25L * PowerCtx("Fehler : Fp", d, 1.0L / 3) / PowerCtx("Fehler : Fp", z, 1.0L / 7) * q14;
  r.Fpk[i] = 6.25L * PowerCtx("Fehler : Fp", mn, 1.0L / 7) *
             PowerCtx("Fehler : Fp", kPi * d, 1.0L / 3) / PowerCtx("Fehler : Fp", d, 1.0L / 7) *
             q14;
  const Real d025Fr = PowerCtx("Fehler : Fr", d, 0.25L);
  r.Fr[i] = ((1.2L * logMn + 2.3L) * d025Fr + 2.18L * sqrtMn + 1.68L) * q5;
  const Real d025Rs = PowerCtx("Fehler : Rs", d, 0.25L);
  r.Rs[i] = ((0.7L * logMn + 1.33L) * d025Rs + 1.28L * sqrtMn + 1.0L) * q5;
  if (r.Tsn[i] < 2 * r.Rs[i] / 1000) AddCalcMessage("Warnung: Tsn < 2Rs !  (" + Num(i) + ")");

  const Real f = Q <= 6   ? std::pow(1.25L, Q - 5)
                 : Q <= 8 ? 1.25L * std::pow(1.4L, Q - 6)
                          : 1.25L * 1.4L * 1.4L * std::pow(1.6L, Q - 8);
  r.Fbeta[i] = (4 + 0.8L * std::sqrt(b)) * f;
  const Real fHbeta5 = 4.16L * PowerCtx("Fehler : FHß5"_cp437, b, 0.14L);
  const Real g = Q <= 6   ? std::pow(1.32L, Q - 5)
                 : Q <= 8 ? 1.32L * std::pow(1.4L, Q - 6)
                          : 1.25L * 1.4L * 1.4L * std::pow(1.55L, Q - 8);
  r.fHbeta[i] = fHbeta5 * g;
  GearPairResults.fHbeta5 = fHbeta5;
  r.fbetaf[i] = SqrtCtx("Fehler : fßf"_cp437, r.Fbeta[i] * r.Fbeta[i] - r.fHbeta[i] * r.fHbeta[i]);
  r.Fi2[i] =
      ((0.432L * logMn + 3.12L) * PowerCtx("Fehler : FIss", d, 0.25L) + 2.57L * sqrtMn + 2.0L) * q5;
  r.fi2[i] = (1.6L * PowerCtx("Fehler : Fi``", d, 0.25L) + 1.8L * sqrtMn - 1.0L) * q5;
  r.Fi1[i] = 0.8L * (r.Fp[i] + r.Ff[i]);
  r.fi1[i] = 0.7L * (r.fp[i] + r.Ff[i]);
}

// What the span width of a gear takes from the gear alone, apart from the generating
// profile shift; the measuring pressure angle is range-checked here.
struct SpanWidthBasis {
  Real mn, z, cosBeta, cosAlpha, cosAlphaT, sinAlpha, alphaNx;
  Real invAlphaT = 0, zF = 0;
  bool involutes = false;  // invAlphaT and zF taken (after the first shift's range test)
};

SpanWidthBasis SpanWidthBasisOf(int i) {
  const TGearPairResults& pr = GearPairResults;
  SpanWidthBasis b;
  b.mn = GearPairInput.mn;
  b.z = GearInput.z[i];
  const Real d = GearResults.d[i];
  b.cosBeta = std::cos(pr.betaRad);
  b.cosAlpha = std::cos(pr.alphaRad);
  const Real dx = d + 2 * b.mn * GearInput.x[i];
  const Real betaX = std::atan(TanChecked(pr.betaRad) * dx / d);
  b.alphaNx =
      FatalArcCos("Fatal  : Zahnweite !", b.cosAlpha * (d / dx) * b.cosBeta / std::cos(betaX));
  b.cosAlphaT = std::cos(pr.alphaT);
  b.sinAlpha = std::sin(pr.alphaRad);
  return b;
}

Real SpanWidthFor(int i, SpanWidthBasis& b, Real xe) {
  const TGearPairResults& pr = GearPairResults;
  FatalArcCos("Fatal  : Zahnweite !", b.cosAlphaT / (1 + 2 * xe * b.cosBeta / b.z));
  if (!b.involutes) {
    b.invAlphaT = Involute(pr.alphaT);
    b.zF = b.z * b.invAlphaT / Involute(pr.alphaRad);
    b.involutes = true;
  }
  const Real s = SignOfCount(b.z);
  if (GearInput.k[i] == 0) GearInput.k[i] = TruncToInt32(b.zF * b.alphaNx / kPi + 1);
  const Real k = GearInput.k[i];
  return b.mn * b.cosAlpha * (kPi * (k - s / 2) + b.z * b.invAlphaT) + 2 * xe * b.mn * b.sinAlpha;
}

// What the dimension over balls of a gear takes from the gear alone.
struct BallsBasis {
  Real invSum;        // inv alphaT + Dm/(db·cos betaB)
  Real tanAlpha;      // of alpha_n
  Real cosHalfPitch;  // cos(pi/(2z)), used for odd z
};

BallsBasis BallsBasisOf(int i) {
  const TGearResults& r = GearResults;
  const TGearPairResults& pr = GearPairResults;
  const Real z = GearInput.z[i];
  BallsBasis b;
  b.invSum = Involute(pr.alphaT) + GearInput.Dm[i] / (r.db[i] * std::cos(pr.betaB));
  b.tanAlpha = TanChecked(pr.alphaRad);
  b.cosHalfPitch = IsEven(GearInput.z[i]) ? 1 : std::cos(kPi / (2 * z));
  return b;
}

Real BallsFor(int i, const BallsBasis& b, Real xe) {
  const Real z = GearInput.z[i];
  const Real dm = GearInput.Dm[i];
  const Real alphaK = ArcInvolute(b.invSum - (kPi / 2 - 2 * xe * b.tanAlpha) / z);
  const Real dK = GearResults.db[i] / std::cos(alphaK);
  if (IsEven(GearInput.z[i])) return dK + dm;
  return dK * b.cosHalfPitch + dm;
}

// Index of the first element equal to xe[n] (n itself when there is none before it).
std::size_t FirstEqual(const std::array<Real, 5>& xe, std::size_t n) {
  for (std::size_t m = 0; m < n; ++m)
    if (xe[m] == xe[n]) return m;
  return n;
}

}  // namespace

Real CalcSpanWidth(int i, Real xe) {
  SpanWidthBasis b = SpanWidthBasisOf(i);
  return SpanWidthFor(i, b, xe);
}

std::int32_t CalcTeethSpanned(Real z, Real beta, Real alpha, Real x, Real mn, Real d, Real x2,
                              Real alphaT) {
  const Real dx = d + 2 * mn * x;
  const Real betaX = std::atan(TanChecked(beta) * dx / d);
  const Real alphaNx = ArcCosChecked(std::cos(alpha) * std::cos(beta) * (d / dx) / std::cos(betaX));
  ArcCosChecked(std::cos(alphaT) / (1 + 2 * x2 * std::cos(beta) / z));
  if (RunFlags.CalcErrorFlag) {
    // An earlier fatal error is pending; it stays pending for the caller.
    AddCalcMessage("Fatal: Zahnweite !");
    return 0;
  }
  return TruncToInt32(z * Involute(alphaT) / Involute(alpha) * alphaNx / kPi + 1);
}

Real DmMess(Real z, Real beta, Real alpha, Real xe, Real mn) {
  const Real zv = z / PowerCtx("Fehler : DmMess", std::cos(beta), 3.3L);
  const Real cosAlpha = std::cos(alpha);
  const Real alphaD = ArcCosChecked(zv * cosAlpha / (zv + 2 * xe));
  if (RunFlags.CalcErrorFlag) {
    AddCalcMessage("Fatal: Kugelmaß !"_cp437);
    return 0;
  }
  const Real tanAlphaD = TanChecked(alphaD);
  const Real theta = (kPi - 4 * xe * TanChecked(alpha)) / (2 * zv) + tanAlphaD - Involute(alpha);
  // The ball touches the flanks where the involute runs at theta; its diameter is the
  // positive difference.
  return RoundDecimals(mn * zv * cosAlpha * (TanChecked(theta) - tanAlphaD), 1);
}

Real DimensionOverBalls(int i, Real xe) { return BallsFor(i, BallsBasisOf(i), xe); }

Real PinsFromBalls(int i, Real mdk) {
  const Real z = GearInput.z[i];
  const Real dm = GearInput.Dm[i];
  if (!IsEven(GearInput.z[i]) && GearPairInput.beta != 0)
    return (mdk - dm) / std::cos(kPi / (2 * z)) + dm;
  return mdk;
}

void CalcTestDimensions() {
  if (RunFlags.CalcErrorFlag) return;
  TTestDimensions& t = TestDimensions;
  const TGearResults& r = GearResults;
  for (int i = 1; i <= 2; ++i) {
    // Without a pre-machining allowance the pre-machined shifts equal the finished ones;
    // a shift met before takes its dimensions over (the same computation, the same value).
    const std::array<Real, 5> xe = {r.xeminq[i], r.xemaxq[i], GearInput.x[i], r.xemin[i],
                                    r.xemax[i]};
    std::array<Real, 5> W{}, MdK{};
    SpanWidthBasis span = SpanWidthBasisOf(i);
    for (std::size_t n = 0; n < xe.size(); ++n) {
      const std::size_t m = FirstEqual(xe, n);
      W[n] = m < n ? W[m] : SpanWidthFor(i, span, xe[n]);
    }
    const BallsBasis balls = BallsBasisOf(i);
    for (std::size_t n = 0; n < xe.size(); ++n) {
      const std::size_t m = FirstEqual(xe, n);
      MdK[n] = m < n ? MdK[m] : BallsFor(i, balls, xe[n]);
    }
    t.W_xeminq[i] = W[0];
    t.W_xemaxq[i] = W[1];
    t.W[i] = W[2];
    t.W_xemin[i] = W[3];
    t.W_xemax[i] = W[4];
    t.MdK_xeminq[i] = MdK[0];
    t.MdK_xemaxq[i] = MdK[1];
    t.MdK[i] = MdK[2];
    t.MdK_xemin[i] = MdK[3];
    t.MdK_xemax[i] = MdK[4];

    t.MdR_xeminq[i] = PinsFromBalls(i, t.MdK_xeminq[i]);
    t.MdR_xemaxq[i] = PinsFromBalls(i, t.MdK_xemaxq[i]);
    t.MdR_xemin[i] = PinsFromBalls(i, t.MdK_xemin[i]);
    t.MdR_xemax[i] = PinsFromBalls(i, t.MdK_xemax[i]);
    t.MdR[i] = PinsFromBalls(i, t.MdK[i]);

    DeviationsOfGear(i);
  }
  for (int i = 1; i <= 2; ++i)
    if (r.df[i] <= 0 && GearInput.z[i] > 0)
      AddCalcMessage("Unbrauchbare Ergebnisse - bitte Neuberechnung durchführen !"_cp437);
}
