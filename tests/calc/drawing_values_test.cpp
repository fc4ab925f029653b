// Balanced specific sliding and the drawing mean values.
#include "calc/drawing_values.h"

#include <gtest/gtest.h>

#include "calc/geometry_chain.h"
#include "calc_fixture.h"

TEST_F(CalcTest, BalancedSpecificSliding) {
  CalculateAll();
  const long double xSum = GearPairResults.xSum;
  const long double c1 = GearInput.c[1], c2 = GearInput.c[2];
  const auto x1 = GetXSpezGleit();
  ASSERT_TRUE(x1.has_value());
  EXPECT_EQ(GearInput.x[1], 0.52L);  // inputs as they were; the caller takes the result
  EXPECT_EQ(GearInput.c[1], c1);
  EXPECT_EQ(GearInput.c[2], c2);
  GearInput.x[1] = *x1;
  GearInput.x[2] = xSum - *x1;
  // Tips shortened for the centre distance, as the search assumes; here the clearances
  // stay above 0.12·mn.
  const long double mn = 6.5L, mt = mn / std::cos(ref::Rad(9));
  TipInputMode[1] = TipInputMode[2] = 2;
  GearInput.kmn[1] = GearInput.kmn[2] = mt * 74 / 2 + xSum * mn - GearPairInput.a;
  CalculateAll();
  ASSERT_GE(GearInput.c[1], 0.12L * mn);
  ASSERT_GE(GearInput.c[2], 0.12L * mn);
  EXPECT_NEAR(static_cast<double>(GearResults.zetaF[1] - GearResults.zetaF[2]), 0, 2e-3);
  EXPECT_GT(*x1, -0.5L);
  EXPECT_LT(*x1, 1.5L);
}

TEST_F(CalcTest, UnbalancedSlidingRestoresTheInputs) {
  // 16/90 teeth with a negative profile-shift sum: the pinion root slides more for every
  // x1 of the search range.
  GearInput.z[2] = 90;
  GearPairInput.a = 0;
  TipInputMode[1] = TipInputMode[2] = 2;
  CalculateAll();
  GearPairResults.xSum = -0.5L;
  TGearInput before = GearInput;
  long double a = GearPairInput.a;
  EXPECT_FALSE(GetXSpezGleit().has_value());
  EXPECT_EQ(Messages().back(), "Fehler : GetXSpez.Gleit.");
  EXPECT_TRUE(GearInput == before);
  EXPECT_EQ(GearPairInput.a, a);

  // A trial that makes the pair unusable ends the search at once, the inputs restored.
  InitGearPairModule();
  CalculateAll();
  GearPairResults.xSum = -6;
  before = GearInput;
  a = GearPairInput.a;
  EXPECT_FALSE(GetXSpezGleit().has_value());
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
  EXPECT_TRUE(GearInput == before);
  EXPECT_EQ(GearPairInput.a, a);
}

TEST_F(CalcTest, BalancedSlidingRefusedWhileAFatalErrorIsPending) {
  CalculateAll();
  RunFlags.CalcErrorFlag = 1;
  const TGearInput before = GearInput;
  EXPECT_FALSE(GetXSpezGleit().has_value());
  EXPECT_TRUE(GearInput == before);
}

TEST_F(CalcTest, DrawingMeanValues) {
  CalculateAll();
  const TCadDrawingData& cad = CadDrawingData;
  const TGearResults& r = GearResults;
  EXPECT_EQ(cad.PlanetCount, 3);
  EXPECT_EQ(cad.CadCentreDistance, GearPairInput.a);
  EXPECT_REL(cad.xee[1], (r.xemin[1] + r.xemax[1]) / 2, 1e-15);
  EXPECT_REL(cad.CadSn[1], 6.5L * (ref::kPi / 2 + 2 * cad.xee[1] * std::tan(ref::Rad(20))), 1e-14);
  EXPECT_REL(cad.CadDw[2], r.dw[2], 1e-6);
  EXPECT_REL(cad.ToothAngleW1, 2 * std::asin(r.stw[1] / (2 * r.dw[1])) * 180 / ref::kPi, 1e-12);
}

TEST_F(CalcTest, DrawingGeometryAtCentreDistanceZeroUsesTheReferenceCircle) {
  CalculateAll();
  CadDrawingData.CadCentreDistance = 0;
  CalcDrawingGeometry(CadDrawingData.xee);
  EXPECT_REL(CadDrawingData.CadDw[1], GearResults.d[1], 1e-15);
}

TEST_F(CalcTest, DrawingCentreDistanceTooSmallIsReported) {
  CalculateAll();
  ClearCalcMessages();
  CadDrawingData.CadCentreDistance = 100;
  CalcDrawingGeometry(CadDrawingData.xee);
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fatal  : Zeichnung Achsabstand !"});
}
