// Centre distance, working pressure angle, tip input modes and the allowances step.
#include <gtest/gtest.h>

#include "base/codepage.h"
#include "calc/geometry_chain.h"
#include "calc_fixture.h"

namespace {

using namespace example;

// Reference centre distance of the example pair.
long double A0(int zSum) { return zSum * 6.5L / (2 * std::cos(kBeta)); }

}  // namespace

TEST_F(CalcTest, ProfileShiftSumFromTheEnteredCentreDistance) {
  Unit0();
  CalcWorkingPressureAngle();
  const long double c = 74 * kMt * std::cos(kAlphaT) / 2 / 250;
  const long double awt = std::acos(c);
  EXPECT_REL(GearPairResults.alphaWt, awt, 1e-14);
  const long double xSum = 74 * (ref::Inv(awt) - ref::Inv(kAlphaT)) / (2 * std::tan(kAlpha));
  EXPECT_REL(GearPairResults.xSum, xSum, 1e-12);
  EXPECT_NEAR(static_cast<double>(GearPairResults.xSum), 1.0908, 5e-5);
  EXPECT_EQ(CalcMessageList.Count, 0);
}

TEST_F(CalcTest, CentreDistanceZeroClearsAngleAndSumAndFollowsTheShifts) {
  GearPairInput.a = 0;
  Unit0();
  CalcWorkingPressureAngle();
  EXPECT_EQ(GearPairResults.alphaWt, 0);
  EXPECT_EQ(GearPairResults.xSum, 0);
  Unit1();
  EXPECT_NEAR(static_cast<double>(GearPairInput.a), 249.9957, 1e-4);
}

TEST_F(CalcTest, CentreDistanceFarBelowReferenceIsReplaced) {
  GearPairInput.a = 0.7L * A0(74);
  Unit0();
  CalcWorkingPressureAngle();
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Achsabstand angepaßt !"_cp437)});
  EXPECT_REL(GearPairInput.a, A0(74), 1e-15);
  EXPECT_REL(GearPairResults.a0, A0(74), 1e-15);
  EXPECT_NEAR(static_cast<double>(GearPairResults.alphaWt), static_cast<double>(kAlphaT), 1e-9);
  EXPECT_NEAR(static_cast<double>(GearPairResults.xSum), 0, 1e-8);
}

TEST_F(CalcTest, CentreDistanceSlightlyBelowReferenceIsKeptAndReported) {
  GearPairInput.a = 0.9L * A0(74);
  Unit0();
  CalcWorkingPressureAngle();
  EXPECT_EQ(Messages(), (std::vector<std::string>{std::string("Achsabstand angepaßt !"_cp437),
                                                  "Error: function ArcCos in math"}));
  EXPECT_REL(GearPairInput.a, 0.9L * A0(74), 1e-15);
  EXPECT_EQ(GearPairResults.alphaWt, 0);
}

// The result tells the input forms whether xSum may set x2: only a refused Unit0 or a
// centre distance with no working pressure angle leave no usable sum.
TEST_F(CalcTest, ReportsWhetherASumWasDerived) {
  struct Case {
    const char* what;
    long double a;
    bool unit0Refused;
    bool derived;
  };
  const Case cases[] = {
      {"entered centre distance", 250, false, true},
      {"a = 0 clears the sum", 0, false, true},
      {"adapted to the reference", 0.7L * A0(74), false, true},
      {"kept, but no working pressure angle", 0.9L * A0(74), false, false},
      {"Unit0 refused the pair", 250, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    GearPairInput.a = c.a;
    if (c.unit0Refused) GearPairInput.mn = 0;
    Unit0();
    ASSERT_EQ(RunFlags.CalcErrorFlag != 0, c.unit0Refused);
    GearPairResults.xSum = 99;
    EXPECT_EQ(CalcWorkingPressureAngle(), c.derived);
    if (c.unit0Refused) {
      EXPECT_EQ(GearPairResults.xSum, 99);
    }
  }
}

TEST_F(CalcTest, InternalPairCentreDistanceCarriesTheSign) {
  GearInput.z[2] = -58;
  GearInput.x[2] = 0;
  GearInput.x[1] = 0;
  GearPairInput.a = -140;
  Unit0();
  EXPECT_LT(GearResults.d[2], 0);
  CalcWorkingPressureAngle();
  EXPECT_EQ(CalcMessageList.Count, 0);
  const long double awt = std::acos(-42 * kMt * std::cos(kAlphaT) / 2 / -140.0L);
  EXPECT_REL(GearPairResults.alphaWt, awt, 1e-14);

  // Entered without the sign: adapted to the reference centre distance of the pair, whose
  // size it misses by far more than 20 %.
  ClearCalcMessages();
  GearPairInput.a = 140;
  CalcWorkingPressureAngle();
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Achsabstand angepaßt !"_cp437)});
  EXPECT_REL(GearPairInput.a, A0(-42), 1e-15);
  EXPECT_NEAR(static_cast<double>(GearPairResults.alphaWt), static_cast<double>(kAlphaT), 1e-9);
}

TEST_F(CalcTest, TipInputModes) {
  Unit0();
  CalcWorkingPressureAngle();
  Unit1();
  const long double a = GearPairInput.a;
  const long double da0 = GearResults.da0[1], df2 = GearResults.df[2];

  TipInputMode[1] = 1;  // clearance given
  GearInput.c[1] = 1.5L;
  ApplyTipInputMode();
  EXPECT_REL(GearInput.da[1], 2 * (a - 1.5L) - df2, 1e-15);
  EXPECT_REL(GearInput.kmn[1], (da0 - GearInput.da[1]) / 2, 1e-12);

  TipInputMode[1] = 2;  // tip shortening given; below 0.005 it counts as none
  GearInput.kmn[1] = 0.004L;
  ApplyTipInputMode();
  EXPECT_EQ(GearInput.kmn[1], 0);
  EXPECT_EQ(GearInput.da[1], da0);
  EXPECT_REL(GearInput.c[1], a - (da0 + df2) / 2, 1e-12);

  TipInputMode[1] = 3;  // tip diameter given
  GearInput.da[1] = 124;
  ApplyTipInputMode();
  EXPECT_REL(GearInput.kmn[1], (da0 - 124) / 2, 1e-12);
  EXPECT_REL(GearInput.c[1], a - (124 + df2) / 2, 1e-12);

  TipInputMode[1] = 0;  // unknown mode: nothing
  GearInput.kmn[1] = 7;
  ApplyTipInputMode();
  EXPECT_EQ(GearInput.kmn[1], 7);
}

TEST_F(CalcTest, ProposeTipValues) {
  Unit0();
  CalcWorkingPressureAngle();
  Unit1();
  GearPairInput.a = 0;
  GearInput.c[1] = 0.05L;  // below 0.01·mn: proposed
  GearInput.c[2] = 1;      // kept
  GearInput.da[2] = 399;
  ProposeTipValues();
  const long double a = 74 * 6.5L / 2;
  EXPECT_EQ(GearPairInput.a, a);
  long double kmn = kMt * 74 / 2 + 1.09L * 6.5L - a;
  if (kmn < 0) kmn = 0;
  long double da = GearResults.da0[1] - 2 * kmn;
  long double c = a - (da + GearResults.df[2]) / 2;
  if (c < 0.12L * 6.5L) {
    c = 0.12L * 6.5L;
    da = 2 * (a - c) - GearResults.df[2];
    kmn = (GearResults.da0[1] - da) / 2;
  }
  EXPECT_REL(GearInput.kmn[1], kmn, 1e-12);
  EXPECT_REL(GearInput.da[1], da, 1e-14);
  EXPECT_REL(GearInput.c[1], c, 1e-12);
  EXPECT_GE(GearInput.c[1], 0.12L * 6.5L - 1e-12L);
  EXPECT_EQ(GearInput.c[2], 1);
  EXPECT_EQ(GearInput.da[2], 399);
}
