// Allowances, generating profile shifts and main diameters; the example pair against a
// hand calculation after DIN 3960 / DIN 3967 / ISO 286.
#include <gtest/gtest.h>

#include "calc/geometry_chain.h"
#include "calc_fixture.h"

namespace {

using namespace example;

void RunThroughUnit1() {
  Unit0();
  CalcWorkingPressureAngle();
  Unit1();
}

}  // namespace

TEST_F(CalcTest, ExamplePairThroughUnit1) {
  RunThroughUnit1();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  EXPECT_EQ(CalcMessageList.Count, 0);
  const TGearResults& r = GearResults;
  const TGearPairResults& pr = GearPairResults;

  // Working pressure angle from x1 + x2 = 1.09; the program's inverse involute stops at an
  // involute error of 1e-7, a few millionths of the angle.
  const long double awt = ref::InvInverse(2 * std::tan(kAlpha) * 1.09L / 74 + ref::Inv(kAlphaT));
  EXPECT_REL(pr.alphaWt, awt, 2e-6);
  EXPECT_NEAR(static_cast<double>(pr.alphaWt * 180 / ref::kPi), 23.946, 5e-4);
  const long double d1 = 16 * kMt, d2 = 58 * kMt;
  const long double a = (d1 + d2) / 2 * std::cos(kAlphaT) / std::cos(awt);
  EXPECT_REL(GearPairInput.a, a, 1e-6);
  EXPECT_NEAR(static_cast<double>(GearPairInput.a), 249.996, 5e-4);
  EXPECT_REL(r.dw[1], d1 * std::cos(kAlphaT) / std::cos(awt), 1e-6);
  EXPECT_REL(r.db[1], d1 * std::cos(kAlphaT), 1e-15);  // 98.80137
  EXPECT_NEAR(static_cast<double>(r.db[2]), 358.155, 1e-3);
  EXPECT_REL(pr.a0, (d1 + d2) / 2, 1e-15);
  EXPECT_REL(pr.betaB, std::atan(std::tan(kBeta) * std::cos(kAlphaT)), 1e-15);

  // DIN 3967 e25: d1 105.3 mm (over 50 up to 125): Asne -40 µm, Tsn 40 µm;
  // d2 381.7 mm (over 280 up to 560): Asne -75 µm, Tsn 60 µm.
  EXPECT_REL(GearInput.Asne[1], -0.040L, 1e-15);
  EXPECT_REL(GearInput.Asni[1], -0.080L, 1e-15);
  EXPECT_REL(GearInput.Asne[2], -0.075L, 1e-15);
  EXPECT_REL(GearInput.Asni[2], -0.135L, 1e-15);
  EXPECT_REL(r.Tsn[2], 0.060L, 1e-15);
  EXPECT_EQ(ToleranceText[1], " 6 e 25");
  EXPECT_EQ(MaxQuality, 6);
  // js7 over 180 up to 250 mm: IT7 = 46 µm.
  EXPECT_EQ(GearPairResults.AaText, "js 7");
  EXPECT_REL(GearPairInput.Aae, 0.023L, 1e-15);
  EXPECT_REL(GearPairInput.Aai, -0.023L, 1e-15);
  const long double tanA = std::tan(kAlpha);
  EXPECT_REL(pr.jtmin, (0.115L - 2 * 0.023L * tanA) / std::cos(kBeta), 1e-14);
  EXPECT_REL(pr.jtmax, (0.215L + 2 * 0.023L * tanA) / std::cos(kBeta), 1e-14);

  const long double T = 2 * kMn * tanA;
  EXPECT_REL(r.xemax[1], 0.52L - 0.040L / T, 1e-15);
  EXPECT_REL(r.xemin[2], 0.57L - 0.135L / T, 1e-15);
  EXPECT_EQ(r.xemaxq[1], r.xemax[1]);  // no pre-machining allowance
  EXPECT_EQ(r.xeminq[2], r.xemin[2]);

  // Tool preset 1 replaces the example's protuberance and chamfer values.
  EXPECT_EQ(ToolProfileName[1], "Normal");
  EXPECT_EQ(GearInput.alkP0[1], 20);
  EXPECT_EQ(ChamferFlank[1], 0);
  EXPECT_EQ(r.haP0[1], 1.25L * kMn);

  const long double df1 = d1 - 2 * 1.25L * kMn + 2 * (0.52L - 0.040L / T) * kMn;
  EXPECT_REL(r.df[1], df1, 1e-14);  // 90.59
  EXPECT_REL(r.da0[1], df1 + 2 * 2.25L * kMn, 1e-14);
  EXPECT_REL(r.daTheor[1], d1 + 2 * (0.52L * kMn + kMn), 1e-14);
  EXPECT_REL(r.zn[2], 58 / (std::cos(kBeta) * std::pow(std::cos(pr.betaB), 2)), 1e-14);
  EXPECT_REL(pr.pbt, ref::kPi * kMn / std::cos(kBeta) * std::cos(kAlphaT), 1e-15);
  EXPECT_REL(pr.pen, ref::kPi * kMn * std::cos(kAlpha), 1e-15);

  ApplyTipInputMode();
  EXPECT_REL(GearInput.kmn[1], (r.da0[1] - 124) / 2, 1e-12);
  EXPECT_REL(GearInput.c[2], GearPairInput.a - (400 + r.df[1]) / 2, 1e-12);
}

TEST_F(CalcTest, AllowancesComeFromTheFinalCentreDistance) {
  // Entered 250.5 mm lies in the ISO range over 250 (IT7 52 µm); the profile shifts give
  // 249.996 mm (IT7 46 µm). Both the first and every later run use the latter.
  GearPairInput.a = 250.5L;
  CalculateAll();
  EXPECT_REL(GearPairInput.Aae, 0.023L, 1e-15);
  CalculateAll();
  EXPECT_REL(GearPairInput.Aae, 0.023L, 1e-15);
}

TEST_F(CalcTest, RepeatedRunsAreBitIdentical) {
  for (int zCase = 0; zCase < 2; ++zCase) {
    InitGearPairModule();
    if (zCase == 1) {  // internal pair
      GearInput.z[2] = -58;
      GearInput.x[2] = 0.2L;
      GearInput.da[2] = -370;
      GearPairInput.a = -135;
    }
    CalculateAll();
    CalculateAll();
    const TGearPairData second = GearPairData;
    const TCalcMessageList messages = CalcMessageList;
    CalculateAll();
    EXPECT_TRUE(GearPairData == second) << zCase;
    EXPECT_EQ(CalcMessageList.Count, messages.Count);
    CalculateAll();
    EXPECT_TRUE(GearPairData == second) << zCase;
  }
}

TEST_F(CalcTest, EnteredToothThicknessDeviations) {
  GearInput.TsnSeries[1] = 11;
  GearInput.Asne[1] = -0.1L;
  GearInput.Asni[1] = -0.15L;
  RunThroughUnit1();
  EXPECT_EQ(GearInput.Asne[1], -0.1L);
  EXPECT_EQ(GearInput.Asni[1], -0.15L);
  EXPECT_REL(GearResults.Tsn[1], 0.05L, 1e-15);
  EXPECT_EQ(ToleranceText[1], "");
}

TEST_F(CalcTest, ClutchToothingWorksAtTheTransversePressureAngle) {
  GearInput.z[1] = 20;
  GearInput.z[2] = -20;
  GearPairInput.a = 0;
  RunThroughUnit1();
  EXPECT_NEAR(static_cast<double>(GearPairResults.alphaWt), static_cast<double>(kAlphaT), 2e-6);
  EXPECT_EQ(GearPairResults.invAlphaWt, ref::Inv(kAlphaT));
}

TEST_F(CalcTest, RootDiameterBelowZeroIsFatal) {
  GearInput.z[1] = 2;
  GearInput.x[1] = 0;
  GearPairInput.a = 0;
  CalculateAll();
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
  ASSERT_GE(CalcMessageList.Count, 1);
  EXPECT_EQ(CalcMessageList.Entries[1], "Fatal  : df <=0 ! (1)");
}

TEST_F(CalcTest, WorkingPressureAngleNotFoundStopsTheChain) {
  GearInput.x[1] = 1e6L;  // involute far beyond that of 1.57 rad
  GearPairInput.a = 0;
  // The chain's own stop, as the forms run it; CalculateAll refuses x1 before it.
  ClearCalcMessages();
  RunFlags.AbortFlag = 0;
  CalculateGeometry();
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Error: ArcInv in unit math", "Fatal  : alpha wt !"}));
}

TEST_F(CalcTest, ChamferFlankWithRootRadiusIsReported) {
  GearInput.ToolPreset[1] = 4;
  GearInput.alkP0[1] = 30;
  GearInput.rhofP0_mn[1] = 0.1L;
  RunThroughUnit1();
  EXPECT_EQ(ChamferFlank[1], 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fehler : rfp0,hffp0 !"});
  EXPECT_REL(GearResults.rhofP0[1], 0.65L, 1e-15);
}

TEST_F(CalcTest, PreMachiningAllowance) {
  GearInput.q[1] = 0.2L;
  GearInput.Aq[1] = 0.01L;  // below Tsn 0.040
  RunThroughUnit1();
  const long double T = 2 * kMn * std::tan(kAlpha), S = kMn * std::sin(kAlpha);
  EXPECT_REL(GearResults.xeminq[1], 0.52L - 0.040L / T + 0.2L / S, 1e-15);
  EXPECT_REL(GearResults.xemaxq[1], 0.52L - 0.040L / T + 0.21L / S, 1e-15);
  EXPECT_REL(GearResults.xemax[1], 0.52L - 0.040L / T, 1e-15);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Warnung: q tol < Tsn/2  (1)"});
}
