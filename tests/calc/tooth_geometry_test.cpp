// Tooth geometry, contact ratios and test dimensions against textbook formulas
// (DIN 3960 / ISO 21771) evaluated here, independent of the program's routines.
#include "calc/tooth_geometry.h"

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "calc/geometry_chain.h"
#include "calc/test_dimensions.h"
#include "calc_fixture.h"

namespace {

struct PairRef {
  long double alpha, beta, mn, mt, alphaT, alphaWt, a, betaB;
  long double d[3], db[3];
};

// Reference geometry of the current input pair from the profile shifts.
PairRef Reference() {
  PairRef p{};
  p.alpha = ref::Rad(GearPairInput.alpha_n);
  p.beta = ref::Rad(GearPairInput.beta);
  p.mn = GearPairInput.mn;
  p.mt = p.mn / std::cos(p.beta);
  p.alphaT = std::atan(std::tan(p.alpha) / std::cos(p.beta));
  const int z1 = GearInput.z[1], z2 = GearInput.z[2];
  p.alphaWt =
      z1 + z2 == 0
          ? p.alphaT
          : ref::InvInverse(2 * std::tan(p.alpha) * (GearInput.x[1] + GearInput.x[2]) / (z1 + z2) +
                            ref::Inv(p.alphaT));
  p.betaB = std::atan(std::tan(p.beta) * std::cos(p.alphaT));
  for (int i = 1; i <= 2; ++i) {
    p.d[i] = p.mt * GearInput.z[i];
    p.db[i] = p.d[i] * std::cos(p.alphaT);
  }
  p.a = (p.db[1] + p.db[2]) / 2 / std::cos(p.alphaWt);
  return p;
}

// Ball dimension after the textbook: inv alphaK = inv alphaT + D/(mn z cos alpha_n)
// - pi/(2z) + 2 x tan alpha_n / z.
long double BallDimension(const PairRef& p, int z, long double x, long double D) {
  const long double invK = ref::Inv(p.alphaT) + D / (p.mn * z * std::cos(p.alpha)) -
                           ref::kPi / (2 * z) + 2 * x * std::tan(p.alpha) / z;
  const long double dK = p.mt * z * std::cos(p.alphaT) / std::cos(ref::InvInverse(invK));
  return (z % 2 == 0 ? dK : dK * std::cos(ref::kPi / (2 * z))) + D;
}

}  // namespace

TEST_F(CalcTest, ExamplePairGeometryAndContactRatios) {
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  const PairRef p = Reference();
  const TGearResults& r = GearResults;
  const TGearPairResults& pr = GearPairResults;

  // Tip diameters as entered (tip shortening from the tool's tip diameter), root diameters.
  EXPECT_EQ(GearInput.da[1], 124);
  EXPECT_EQ(GearInput.da[2], 400);
  const long double T = 2 * p.mn * std::tan(p.alpha);
  const long double df1 = p.d[1] - 2 * 1.25L * p.mn + 2 * (0.52L - 0.040L / T) * p.mn;
  const long double df2 = p.d[2] - 2 * 1.25L * p.mn + 2 * (0.57L - 0.075L / T) * p.mn;
  EXPECT_REL(r.df[1], df1, 1e-12);
  EXPECT_REL(r.df[2], df2, 1e-12);
  EXPECT_REL(GearInput.kmn[1], (df1 + 4.5L * p.mn - 124) / 2, 1e-10);
  EXPECT_REL(r.h[1], (124 - df1) / 2, 1e-12);
  EXPECT_NEAR(static_cast<double>(GearInput.c[1]), static_cast<double>(p.a - (124 + df2) / 2),
              1e-4);

  // Transverse contact ratio: path of contact between the tip circles.
  const long double ga = 0.5L * (std::sqrt(124.0L * 124 - p.db[1] * p.db[1]) +
                                 std::sqrt(400.0L * 400 - p.db[2] * p.db[2])) -
                         p.a * std::sin(p.alphaWt);
  const long double pbt = ref::kPi * p.mt * std::cos(p.alphaT);
  EXPECT_REL(pr.gAlpha, ga, 1e-5);
  EXPECT_REL(pr.epsAlpha, ga / pbt, 1e-5);  // about 1.37
  EXPECT_REL(pr.epsBeta, 88 * std::sin(p.beta) / (ref::kPi * p.mn), 1e-14);
  EXPECT_REL(pr.epsGamma, ga / pbt + 88 * std::sin(p.beta) / (ref::kPi * p.mn), 1e-5);
  EXPECT_EQ(r.dNa[1], 124);
  EXPECT_EQ(r.dNa[2], 400);
  // Active root diameters: the mate's tip contact point on the line of action.
  const long double g1 =
      2 * p.a * std::sin(p.alphaWt) - std::sqrt(400.0L * 400 - p.db[2] * p.db[2]);
  EXPECT_REL(r.dNf[1], std::sqrt(g1 * g1 + p.db[1] * p.db[1]), 1e-5);

  // Tooth thicknesses.
  const long double sn = p.mn * (ref::kPi / 2 + 2 * 0.52L * std::tan(p.alpha));
  EXPECT_REL(r.snTheor[1], sn, 1e-15);
  const long double alphaA = std::acos(p.db[1] / 124);
  EXPECT_REL(r.sat[1],
             124 * (sn / std::cos(p.beta) / p.d[1] + ref::Inv(p.alphaT) - ref::Inv(alphaA)), 1e-12);
  EXPECT_REL(GearPairResults.u, 58.0L / 16, 1e-15);
}

TEST_F(CalcTest, ExamplePairTestDimensions) {
  CalculateAll();
  const PairRef p = Reference();
  const TGearResults& r = GearResults;
  for (int i = 1; i <= 2; ++i) {
    const int z = GearInput.z[i];
    const long double x = GearInput.x[i];
    // The proposed k puts the measuring points on the flank between root and tip form
    // circle: radius sqrt(rb² + (W / (2 cos betaB))²).
    const int k = GearInput.k[i];
    const long double W =
        p.mn * std::cos(p.alpha) * (ref::kPi * (k - 0.5L) + z * ref::Inv(p.alphaT)) +
        2 * x * p.mn * std::sin(p.alpha);
    EXPECT_REL(TestDimensions.W[i], W, 1e-12) << i;
    const long double wt = W / std::cos(p.betaB) / 2;
    const long double dMeasure = 2 * std::sqrt(p.db[i] * p.db[i] / 4 + wt * wt);
    EXPECT_GT(dMeasure, r.dNf[i]) << i;
    EXPECT_LT(dMeasure, r.dNa[i]) << i;
    EXPECT_REL(TestDimensions.MdK[i], BallDimension(p, z, x, 12), 1e-5) << i;
    EXPECT_REL(TestDimensions.MdK_xemin[i], BallDimension(p, z, r.xemin[i], 12), 1e-5) << i;
    EXPECT_EQ(TestDimensions.MdR[i], TestDimensions.MdK[i]) << i;  // even numbers of teeth
  }
  EXPECT_EQ(GearInput.k[1], 3);
  EXPECT_EQ(GearInput.k[2], 8);
  EXPECT_LT(TestDimensions.W_xemin[1], TestDimensions.W_xemax[1]);
}

TEST_F(CalcTest, ExamplePairMessages) {
  CalculateAll();
  // Only the overlap ratio below 1 (88 mm face width at 9°) is worth a remark.
  EXPECT_EQ(Messages(), std::vector<std::string>{"eps.beta < 1 !"});
}

// KHK Gear Technical Reference, examples of the span measurement (m 3, alpha 20°, z 24,
// x +0.4: k 4, W 32.8266 mm) and of the over-ball measurement of spur gears (m 1, alpha 20°,
// z 20, x 0, ball 1.7 mm: dm 22.2941 mm).
TEST_F(CalcTest, PublishedSpanAndBallExamples) {
  GearPairInput.mn = 3;
  GearPairInput.beta = 0;
  GearPairInput.a = 0;
  GearInput.z[1] = 24;
  GearInput.z[2] = 40;
  GearInput.x[1] = 0.4L;
  GearInput.x[2] = 0;
  GearInput.k[1] = 0;
  CalculateAll();
  EXPECT_EQ(GearInput.k[1], 4);
  EXPECT_NEAR(static_cast<double>(TestDimensions.W[1]), 32.8266, 5e-5);

  InitGearPairModule();
  GearPairInput.mn = 1;
  GearPairInput.beta = 0;
  GearPairInput.a = 0;
  GearInput.z[1] = 20;
  GearInput.z[2] = 40;
  GearInput.x[1] = 0;
  GearInput.x[2] = 0;
  GearInput.Dm[1] = 1.7L;
  TipInputMode[1] = TipInputMode[2] = 2;
  CalculateAll();
  EXPECT_NEAR(static_cast<double>(TestDimensions.MdK[1]), 22.2941, 5e-5);
}

TEST_F(CalcTest, OddNumberOfTeethBallsAndPins) {
  GearInput.z[1] = 17;
  GearPairInput.a = 0;
  for (long double beta : {0.0L, 9.0L}) {
    GearPairInput.beta = beta;
    CalculateAll();
    const PairRef p = Reference();
    const long double mdk = BallDimension(p, 17, 0.52L, 12);
    EXPECT_REL(TestDimensions.MdK[1], mdk, 1e-5);
    if (beta == 0) {
      EXPECT_EQ(TestDimensions.MdR[1], TestDimensions.MdK[1]);
    } else {
      // Pins across a helical gear with an odd number of teeth measure over dK + D.
      EXPECT_REL(TestDimensions.MdR[1], (mdk - 12) / std::cos(ref::kPi / 34) + 12, 1e-5);
    }
  }
}

TEST_F(CalcTest, InternalPair) {
  GearInput.z[2] = -58;
  GearInput.x[1] = 0.2L;
  GearInput.x[2] = 0.2L;
  GearPairInput.a = 0;
  TipInputMode[1] = 2;  // the tool's tip diameter
  GearInput.kmn[1] = 0;
  TipInputMode[2] = 3;  // a shortened tooth, its tip clear of the interference point
  GearInput.da[2] = -370;
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0) << ::testing::PrintToString(Messages());
  const PairRef p = Reference();
  const TGearResults& r = GearResults;
  for (long double v : {r.d[2], r.db[2], r.df[2], GearInput.da[2], r.dw[2], r.dNa[2], r.dNf[2],
                        TestDimensions.MdK[2], GearPairInput.a})
    EXPECT_LT(v, 0);
  EXPECT_REL(GearPairInput.a, p.a, 1e-5);
  EXPECT_REL(r.db[2], p.db[2], 1e-15);

  // Textbook internal pair: g = ½(√(da1² − db1²) − √(da2² − db2²)) + |a| sin alphaWt, the
  // pinion's whole tip takes part (its contact lies beyond the pitch point).
  const long double da1 = GearInput.da[1], da2 = GearInput.da[2];
  const long double ga =
      0.5L * (std::sqrt(da1 * da1 - p.db[1] * p.db[1]) - std::sqrt(da2 * da2 - p.db[2] * p.db[2])) +
      std::fabs(p.a) * std::sin(p.alphaWt);
  EXPECT_EQ(r.dNa[1], r.dFa[1]);
  EXPECT_EQ(r.dNa[2], da2);
  EXPECT_REL(GearPairResults.epsAlpha, ga / (ref::kPi * p.mt * std::cos(p.alphaT)), 1e-5);
  for (const std::string& m : Messages()) EXPECT_EQ(m.find("Eingr"), std::string::npos) << m;

  // Between balls: |dK| - D.
  const long double D = GearInput.Dm[2];
  const long double invK = ref::Inv(p.alphaT) - D / (p.mn * 58 * std::cos(p.alpha)) +
                           ref::kPi / (2 * 58) - 2 * 0.2L * std::tan(p.alpha) / 58;
  const long double dK = p.db[2] / std::cos(ref::InvInverse(invK));
  EXPECT_REL(TestDimensions.MdK[2], dK + D, 1e-5);
}

TEST_F(CalcTest, DoubleHelicalOverlapIsHalvedInTheFirstRun) {
  GearPairInput.DoubleHelical = 'J';
  CalculateAll();
  EXPECT_EQ(DoubleHelicalOn, 1);
  EXPECT_REL(GearPairResults.epsBeta, 44 * std::sin(ref::Rad(9)) / (ref::kPi * 6.5L), 1e-14);
}

TEST_F(CalcTest, NegativeHelixAngleHasTheSameOverlap) {
  CalculateAll();
  const long double eps = GearPairResults.epsBeta;
  GearPairInput.beta = -9;
  CalculateAll();
  EXPECT_REL(GearPairResults.epsBeta, eps, 1e-14);
  EXPECT_EQ(Messages(), std::vector<std::string>{"eps.beta < 1 !"});
}

TEST_F(CalcTest, ChamferedTool) {
  GearInput.ToolPreset[1] = 4;  // values as entered
  GearInput.alkP0[1] = 30;
  GearInput.hFfP0_mn[1] = 0.3L;  // the kink lies below the tip circle
  GearInput.alprP0[1] = 0;
  GearInput.prP0_mn[1] = 0;
  CalculateAll();
  ASSERT_EQ(ChamferFlank[1], 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"eps.beta < 1 !"});
  const PairRef p = Reference();
  const TGearResults& r = GearResults;
  EXPECT_GT(r.dFa[1], r.db[1]);
  EXPECT_LT(r.dFa[1], GearInput.da[1]);
  EXPECT_LE(r.dFaQ[1], GearInput.da[1]);
  // At the tip form diameter the involute and the chamfer flank have the same thickness.
  const long double alphaKt = std::atan(std::tan(ref::Rad(30)) / std::cos(p.beta));
  const long double dF = r.dFaQ[1];
  const long double st = r.st[1];
  const long double sInv =
      dF * (st / p.d[1] + ref::Inv(p.alphaT) - ref::Inv(std::acos(p.db[1] / dF)));
  const long double stk = p.mt * ref::kPi / 2 +
                          2 * 0.3L * p.mn * (std::tan(alphaKt) - std::tan(p.alphaT)) +
                          2 * r.xeminq[1] * p.mn * std::tan(alphaKt);
  const long double dbk = p.d[1] * std::cos(alphaKt);
  const long double sCh = dF * (stk / p.d[1] + ref::Inv(alphaKt) - ref::Inv(std::acos(dbk / dF)));
  EXPECT_NEAR(static_cast<double>(sInv), static_cast<double>(sCh), 2e-4);
  EXPECT_REL(r.satChamfer[1], sCh, 1e-3);
  // The tip thickness follows the chamfer flank from there.
  const long double g = std::tan(ref::Rad(30) + ref::kPi / 16);
  EXPECT_REL(r.satMin[1], GearInput.Asni[1] + r.satChamfer[1] - g * (GearInput.da[1] - dF), 1e-12);
}

TEST_F(CalcTest, SmallTipShorteningSnapsToTheToolTip) {
  Unit0();
  CalcWorkingPressureAngle();
  Unit1();
  ApplyTipInputMode();
  GearInput.da[1] = GearResults.da0[1] - 0.001L;  // kmn 0.0005
  Unit2();
  EXPECT_EQ(GearInput.kmn[1], 0);
  EXPECT_EQ(GearInput.da[1], GearResults.da0[1]);
}

TEST_F(CalcTest, ToolWithoutChamferOrRootRadiusKeepsTheTip) {
  CalculateAll();
  EXPECT_EQ(GearResults.dFa[2], GearInput.da[2]);
  EXPECT_EQ(GearResults.dFaQ[2], GearInput.da[2]);
}

TEST_F(CalcTest, PairCheckMessages) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"clutch toothing",
       [] {
         GearInput.z[2] = -16;
         GearInput.x[2] = -0.52L;
         GearPairInput.a = 0;
         TipInputMode[1] = TipInputMode[2] = 2;
       },
       // The load capacity then skips clutch toothing with its warning.
       {"eps.beta < 1 !", "Warnung: z1+z2=0 !"}},
      {"integer ratio",
       [] {
         GearInput.z[2] = 32;
         GearPairInput.a = 0;
         TipInputMode[1] = TipInputMode[2] = 2;
       },
       {std::string("Übersetzungsverhältnis !"_cp437), "eps.beta < 1 !"}},
      {"spur",
       [] {
         GearPairInput.beta = 0;
         GearPairInput.a = 0;
         TipInputMode[1] = TipInputMode[2] = 2;
       },
       {}},
      {"undercut and large shift",
       [] {
         GearInput.x[1] = -0.2L;
         GearInput.x[2] = 1.6L;
         GearPairInput.a = 0;
         TipInputMode[1] = TipInputMode[2] = 2;
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitSharedState();
    InitGearPairModule();
    c.set();
    CalculateAll();
    if (std::string(c.name) == "undercut and large shift") {
      const auto m = Messages();
      EXPECT_NE(std::find(m.begin(), m.end(), "Warnung: Unterschnitt ! (1)"), m.end());
      EXPECT_NE(std::find(m.begin(), m.end(), "Warnung: x > 1.5   (2) !"), m.end());
      continue;
    }
    EXPECT_EQ(Messages(), c.expected);
  }
  // Clutch toothing: no specific sliding.
  InitGearPairModule();
  GearInput.z[2] = -16;
  GearInput.x[2] = -0.52L;
  GearPairInput.a = 0;
  TipInputMode[1] = TipInputMode[2] = 2;
  CalculateAll();
  EXPECT_EQ(GearResults.zetaF[1], 0);
  EXPECT_EQ(GearResults.zetaA[2], 0);
}
