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
#include "calc/strength_factors.h"
#include "tests/calc/calc_fixture.h"
#include "tests/calc/strength_reference.h"

namespace {

using strength_ref::Inv;
using strength_ref::kPi;
using strength_ref::Rad;

using strength_ref::D;
using strength_ref::Rating;
using strength_ref::RefRate;

// Geometry of a generated pair from the inputs, as the geometry chain leaves it for the
// rating: signed diameters of an internal gear, the working centre distance from the
// profile shifts, the tip diameters from the addendum, and fixed deviations.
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
  MaxQuality = std::max(GearInput.Quality[1], GearInput.Quality[2]);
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

class StrengthTest : public CalcTest {
 protected:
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
void CoarseWheel() { GearInput.Quality[2] = 8; }
// Grade 11 takes 45 µm off the pitch and form deviations of 12 to 14 µm.
void AllowanceBeyondTheDeviations() { GearInput.Quality[1] = 11; }
void RootFactorAboveFlankFactor() { GearPairInput.KAF = 1.75L; }
void FlankFactorAboveRootFactor() { GearPairInput.KAH = 1.5L; }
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
      {"coarser wheel grade, larger running-in allowance", 2, CoarseWheel},
      {"running-in allowance beyond the deviations", 2, AllowanceBeyondTheDeviations},
      {"root application factor above the flank's", 1, RootFactorAboveFlankFactor},
      {"flank application factor above the root's", 2, FlankFactorAboveRootFactor},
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

TEST_F(StrengthTest, AnAllowanceBeyondTheDeviationsLeavesNoDynamicReliefBelowTheResonance) {
  // Deviations smaller than the grade's allowance rate as if running-in had worn them away:
  // the dynamic factor is what deviations just as large as the allowance give, never below 1.
  for (int quality : {9, 10, 11, 12}) {
    SCOPED_TRACE(quality);
    InitSharedState();
    InitGearPairModule();
    GearInput.Quality[1] = quality;
    SetGeometry();
    ASSERT_LT(GearResults.fp[2], QualityAllowance(quality));
    CalculateStrength();
    EXPECT_LT(GearPairResults.nbez, 0.85L);
    EXPECT_GE(StrengthFactors.Kv, 1);
    const long double Kv = StrengthFactors.Kv;
    for (int i = 1; i <= 2; ++i) GearResults.fp[i] = GearResults.ff[i] = QualityAllowance(quality);
    CalculateStrength();
    EXPECT_EQ(StrengthFactors.Kv, Kv);
  }
}

// The dynamic, face and transverse load factors serve both stresses: taken at the smaller
// application factor, a larger factor for one stress leaves the other safety as it is at
// equal factors, and its own safety no higher than its own factor alone would give.
TEST_F(StrengthTest, EachSafetyFollowsItsOwnApplicationFactor) {
  // The bound on the larger factor's safety holds where the shared factors fall as the load
  // rises; a face load whose contact pattern corrects the misalignment for a load rises
  // with it (Teil 1 to 3), and there the bound is left out.
  struct Case {
    const char* what;
    int method;
    long double KAH, KAF;
    bool bounded;
  };
  const Case cases[] = {{"root factor larger, Teil 41", 2, 1, 2, true},
                        {"root factor larger, Teil 1 to 3", 1, 1.25L, 3, false},
                        {"flank factor larger, Teil 41", 2, 2, 1, true},
                        {"flank factor larger, Teil 1 to 3", 1, 2.5L, 1.1L, false}};
  auto rate = [](const Case& c, long double KAH, long double KAF) {
    InitSharedState();
    InitGearPairModule();
    StrengthMethod = c.method;
    GearPairInput.KAH = KAH;
    GearPairInput.KAF = KAF;
    SetGeometry();
    CalculateStrength();
    EXPECT_FALSE(RunFlags.CalcErrorFlag);
    return GearResults;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long double small = std::min(c.KAH, c.KAF), large = std::max(c.KAH, c.KAF);
    const TGearResults both = rate(c, c.KAH, c.KAF);
    const long double Kv = StrengthFactors.Kv;
    const TGearResults atSmall = rate(c, small, small);
    EXPECT_EQ(StrengthFactors.Kv, Kv);
    const TGearResults atLarge = rate(c, large, large);
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE(i);
      if (c.KAF > c.KAH) {
        EXPECT_EQ(both.SH[i], atSmall.SH[i]);
        EXPECT_LT(both.SF[i], atSmall.SF[i]);
        if (c.bounded) {
          EXPECT_LE(both.SF[i], atLarge.SF[i]);
        }
      } else {
        EXPECT_EQ(both.SF[i], atSmall.SF[i]);
        EXPECT_LT(both.SH[i], atSmall.SH[i]);
        if (c.bounded) {
          EXPECT_LE(both.SH[i], atLarge.SH[i]);
        }
      }
    }
  }
}

TEST_F(StrengthTest, TheLineLoadWarningTakesTheSmallerApplicationFactor) {
  // About 79 N/mm of tangential load per face width: below 100 with the factor 1, above
  // with 1.5, whichever stress has it.
  struct Case {
    long double KAH, KAF;
    bool warned;
  };
  const Case cases[] = {{1, 1, true}, {1, 1.5L, true}, {1.5L, 1, true}, {1.5L, 1.5L, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.KAH));
    SCOPED_TRACE(static_cast<double>(c.KAF));
    InitSharedState();
    InitGearPairModule();
    GearPairInput.P = 58;
    GearPairInput.KAH = c.KAH;
    GearPairInput.KAF = c.KAF;
    SetGeometry();
    CalculateStrength();
    ASSERT_GT(GearPairResults.Ft / GearPairInput.b, 70);
    ASSERT_LT(GearPairResults.Ft / GearPairInput.b, 90);
    EXPECT_EQ(HasMessage("Warnung: Ft/b*KA < 100 !"), c.warned);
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
