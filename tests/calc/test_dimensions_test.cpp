// Proposals of the measurement form and the DIN 3961/3962 deviations.
#include "calc/test_dimensions.h"

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "calc/geometry_chain.h"
#include "calc_fixture.h"

TEST_F(CalcTest, EnteredTeethSpannedStay) {
  GearInput.k[1] = 5;
  CalculateAll();
  EXPECT_EQ(GearInput.k[1], 5);
  EXPECT_EQ(GearInput.k[2], 8);  // proposed
  const auto m = Messages();
  EXPECT_NE(std::find(m.begin(), m.end(), "Messzaehnezahl 1 !"), m.end());
}

TEST_F(CalcTest, TeethSpannedWithAPendingFatalErrorKeepsIt) {
  const long double alpha = ref::Rad(20), beta = ref::Rad(9);
  const long double alphaT = std::atan(std::tan(alpha) / std::cos(beta));
  const long double d = 16 * 6.5L / std::cos(beta);
  EXPECT_EQ(CalcTeethSpanned(16, beta, alpha, 0.52L, 6.5L, d, 0.5L, alphaT), 3);
  RunFlags.CalcErrorFlag = 1;
  EXPECT_EQ(CalcTeethSpanned(16, beta, alpha, 0.52L, 6.5L, d, 0.5L, alphaT), 0);
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fatal: Zahnweite !"});
  EXPECT_EQ(DmMess(16, beta, alpha, 0.5L, 6.5L), 0);
  EXPECT_EQ(Messages()[1], "Fatal: Kugelmaß !"_cp437);
}

TEST_F(CalcTest, ProposedBallDiameterIsPositive) {
  const long double alpha = ref::Rad(20), beta = ref::Rad(9);
  for (int z : {16, 58, 31}) {
    const long double xe = 0.5L;
    const long double zv = z / std::pow(std::cos(beta), 3.3L);
    const long double aD = std::acos(zv * std::cos(alpha) / (zv + 2 * xe));
    const long double theta =
        (ref::kPi - 4 * xe * std::tan(alpha)) / (2 * zv) + std::tan(aD) - ref::Inv(alpha);
    const long double expected = 6.5L * zv * std::cos(alpha) * (std::tan(theta) - std::tan(aD));
    const long double dm = DmMess(z, beta, alpha, xe, 6.5L);
    EXPECT_GT(dm, 0) << z;
    EXPECT_NEAR(static_cast<double>(dm), std::round(static_cast<double>(expected) * 10) / 10, 1e-12)
        << z;
  }
  EXPECT_EQ(CalcMessageList.Count, 0);
}

TEST_F(CalcTest, DeviationsPerQuality) {
  const long double mn = 6.5L, sq = std::sqrt(mn);
  const long double ff5 = 1.5L + 0.25L * (mn + 9 * sq);
  const long double fHa5 = 2.5L + 0.25L * (mn + 3 * sq);
  for (int Q : {5, 6, 10}) {
    SCOPED_TRACE(Q);
    InitGearPairModule();
    GearInput.Quality[1] = GearInput.Quality[2] = Q;
    CalculateAll();
    const long double q14 =
        Q <= 9 ? std::pow(1.4L, Q - 5) : std::pow(1.4L, 4) * std::pow(1.6L, Q - 9);
    const long double d = std::fabs(GearResults.d[1]);
    EXPECT_REL(GearResults.ff[1], ff5 * q14, 1e-14);
    EXPECT_REL(GearResults.Ff[1], std::hypot(ff5, fHa5) * q14, 1e-14);
    EXPECT_REL(GearResults.fp[1], (4 + 0.315L * (mn + 0.25L * std::sqrt(d))) * q14, 1e-14);
    EXPECT_REL(GearResults.Fp[1], 7.25L * std::cbrt(d) / std::pow(16.0L, 1.0L / 7) * q14, 1e-12);
    // Runout and the radial composite deviations step by 1.4 in every grade.
    EXPECT_REL(GearResults.Fr[1],
               ((1.2L * std::log10(mn) + 2.3L) * std::pow(d, 0.25L) + 2.18L * sq + 1.68L) *
                   std::pow(1.4L, Q - 5),
               1e-12);
    const long double fHb5 = 4.16L * std::pow(88.0L, 0.14L);
    const long double g = Q <= 6 ? std::pow(1.32L, Q - 5) : 1.25L * 1.96L * std::pow(1.55L, Q - 8);
    EXPECT_REL(GearResults.fHbeta[1], fHb5 * g, 1e-12);
    EXPECT_REL(GearPairResults.fHbeta5, fHb5, 1e-12);
    const long double f = Q <= 6 ? std::pow(1.25L, Q - 5) : 1.25L * 1.96L * std::pow(1.6L, Q - 8);
    EXPECT_REL(GearResults.Fbeta[1], (4 + 0.8L * std::sqrt(88.0L)) * f, 1e-12);
    EXPECT_REL(GearResults.fi1[1], 0.7L * (GearResults.fp[1] + GearResults.Ff[1]), 1e-15);
  }
}

TEST_F(CalcTest, InternalGearDeviationsUseSizes) {
  GearInput.z[2] = -58;
  GearInput.x[2] = 0.2L;
  GearInput.x[1] = 0.2L;
  GearPairInput.a = 0;
  TipInputMode[1] = TipInputMode[2] = 2;
  CalculateAll();
  const long double d = std::fabs(GearResults.d[2]);
  EXPECT_REL(GearResults.Fp[2], 7.25L * std::cbrt(d) / std::pow(58.0L, 1.0L / 7) * 1.4L, 1e-12);
}

// The default pair with only z2 made -16 (clutch toothing) keeps x2 = 0.57 of its external
// wheel: on 16 internal teeth the circle d + 2·x·mn then lies inside the base circle, where
// the span width has no involute to measure, and the chain stops there. Made a hub with
// x2 = -x1, the same pair calculates (PairCheckMessages).
TEST_F(CalcTest, SpanWidthCircleInsideTheBaseCircleIsFatal) {
  GearInput.z[2] = -16;
  CalculateAll();
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
  const auto m = Messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.back(), "Fatal  : Zahnweite ! (acos)");
  const long double dx = GearResults.d[2] + 2 * GearPairInput.mn * GearInput.x[2];
  EXPECT_LT(std::fabs(dx), std::fabs(GearResults.db[2]));
}

// With a pre-machining allowance the five generating profile shifts all differ; each
// dimension of the batch equals the single span width and ball dimension for its shift (the
// measurement form computes them singly).
TEST_F(CalcTest, TestDimensionsOfEachShiftEqualTheSingleComputation) {
  GearInput.q.Fill(0.2L);
  GearInput.Aq.Fill(0.05L);
  GearInput.z[1] = 17;  // odd: balls across a tooth space
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  const TTestDimensions t = TestDimensions;
  const TGearResults& r = GearResults;
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    const struct {
      long double xe, W, MdK;
    } rows[] = {{r.xeminq[i], t.W_xeminq[i], t.MdK_xeminq[i]},
                {r.xemaxq[i], t.W_xemaxq[i], t.MdK_xemaxq[i]},
                {GearInput.x[i], t.W[i], t.MdK[i]},
                {r.xemin[i], t.W_xemin[i], t.MdK_xemin[i]},
                {r.xemax[i], t.W_xemax[i], t.MdK_xemax[i]}};
    for (const auto& row : rows) {
      EXPECT_EQ(row.W, CalcSpanWidth(i, row.xe)) << static_cast<double>(row.xe);
      EXPECT_EQ(row.MdK, DimensionOverBalls(i, row.xe)) << static_cast<double>(row.xe);
    }
    EXPECT_NE(r.xeminq[i], r.xemin[i]);
    EXPECT_LT(t.W_xemin[i], t.W_xemax[i]);
    EXPECT_LT(t.W_xemax[i], t.W_xeminq[i]);
  }
}
