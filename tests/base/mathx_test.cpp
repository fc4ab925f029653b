#include "base/mathx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/shared_state.h"

namespace {

const long double kNaN = std::nanl("");
const long double kInf = std::numeric_limits<long double>::infinity();

class MathTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSharedState(); }

  std::vector<std::string> Messages() const {
    return {CalcMessageList.Entries.begin() + 1,
            CalcMessageList.Entries.begin() + 1 + CalcMessageList.Count};
  }
};

// Each checked function at a domain error: its substitute and exactly its one message.
TEST_F(MathTest, DomainErrorsGiveSubstituteAndMessage) {
  struct Case {
    const char* what;
    std::function<long double()> call;
    long double substitute;
    std::string message;  // empty: no message
  };
  const std::vector<Case> cases = {
      {"ArcSin 1.5", [] { return ArcSinChecked(1.5L); }, kPiHalf, "Error: ArcSin in unit math"},
      {"ArcSin -1.5", [] { return ArcSinChecked(-1.5L); }, kPiHalf, "Error: ArcSin in unit math"},
      {"ArcSin NaN", [] { return ArcSinChecked(kNaN); }, kPiHalf, "Error: ArcSin in unit math"},
      {"ArcCos 2", [] { return ArcCosChecked(2); }, 0, "Error: function ArcCos in math"},
      {"ArcCosCtx", [] { return ArcCosCtx("eps", -1.01L); }, 0, "eps (acos)"},
      {"ArcCosCtx quiet", [] { return ArcCosCtx("", 2); }, 0, ""},
      {"SqrtCtx", [] { return SqrtCtx("hFa", -4); }, 0, "hFa (sqrt)"},
      {"SqrtCtx NaN", [] { return SqrtCtx("hFa", kNaN); }, 0, "hFa (sqrt)"},
      {"SqrtCtx quiet", [] { return SqrtCtx("", -4); }, 0, ""},
      {"DivCtx", [] { return DivCtx("T", -5, 0); }, 1e30L, "T (div)"},
      {"DivCtx overflow", [] { return DivCtx("T", -1e4000L, 1e-4000L); }, -1e30L, "T (div)"},
      {"DivCtx quiet", [] { return DivCtx("", 5, 0); }, 1e30L, ""},
      {"PowerCtx negative base", [] { return PowerCtx("T", -8, 1.0L / 3); }, 2, "T (pow)"},
      {"PowerCtx negative base clamped", [] { return PowerCtx("T", -10, 1400); }, 1e3000L,
       "T (pow)"},
      {"PowerCtx NaN", [] { return PowerCtx("T", kNaN, 2); }, 0, "T (pow)"},
      {"Log10 0", [] { return Log10Checked(0); }, -1e30L, "Error: function log in Unit math"},
      {"Log10 -1", [] { return Log10Checked(-1); }, -1e30L, "Error: function log in Unit math"},
      {"Log10 inf", [] { return Log10Checked(kInf); }, 1e30L, "Error: function log in Unit math"},
      {"Tan inf", [] { return TanChecked(kInf); }, 1e30L, "Error: function tan in Unit math"},
      {"ArcInv NaN", [] { return ArcInvolute(kNaN); }, 0, "Error: ArcInv in unit math"},
      {"ArcInv out of reach", [] { return ArcInvolute(1e6L); }, 0, "Error: ArcInv in unit math"},
      {"IntPow 0^-2", [] { return IntPow(0, -2); }, 1e30L, "Error: IntPow in unit math"},
  };
  for (const Case& c : cases) {
    InitSharedState();
    const long double r = c.call();
    if (c.substitute == 2)
      EXPECT_NEAR(static_cast<double>(r), 2.0, 1e-15) << c.what;
    else
      EXPECT_EQ(r, c.substitute) << c.what;
    if (c.message.empty())
      EXPECT_EQ(CalcMessageList.Count, 0) << c.what;
    else
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.what;
  }
}

TEST_F(MathTest, ValuesInsideTheDomainAddNoMessage) {
  // The rounded pi/2 has a cosine that is not exactly 0: a large finite quotient.
  const long double t = TanChecked(kPiHalf);
  EXPECT_TRUE(std::isfinite(t));
  EXPECT_GT(std::fabs(t), 1e18L);
  EXPECT_EQ(ArcCosChecked(-1), kPi);
  EXPECT_EQ(ArcCosChecked(1), 0);
  EXPECT_EQ(ArcSinChecked(-1), -kPiHalf);
  EXPECT_NEAR(static_cast<double>(ArcSinChecked(0.5L)), M_PI / 6, 1e-15);
  EXPECT_NEAR(static_cast<double>(ArcCosChecked(0.5L)), M_PI / 3, 1e-15);
  EXPECT_EQ(SqrtCtx("x", 9), 3);
  EXPECT_EQ(DivCtx("x", 1, 4), 0.25L);
  EXPECT_EQ(Log10Checked(1000), 3);
  EXPECT_EQ(CalcMessageList.Count, 0);
}

TEST_F(MathTest, Log10OfAnExactPowerOfTenIsItsExponent) {
  // 10^-k as the nearest long double, the way a typed "1e-3" arrives.
  for (int e = -27; e <= 27; ++e) {
    const long double x = std::strtold(("1e" + std::to_string(e)).c_str(), nullptr);
    EXPECT_EQ(Log10Checked(x), e) << e;
  }
  EXPECT_GT(Log10Checked(1000.0000000001L), 3);
  EXPECT_LT(Log10Checked(999.9999999999L), 3);
  EXPECT_EQ(CalcMessageList.Count, 0);
}

TEST_F(MathTest, PowerCtxRangeWithoutContext) {
  EXPECT_NEAR(static_cast<double>(PowerCtx("", 10, 400) / 1e400L), 1.0, 1e-15);
  EXPECT_EQ(PowerCtx("", 10, 1400), 1e3000L);
  EXPECT_EQ(PowerCtx("", 10, -1400), 0);
  EXPECT_EQ(PowerCtx("", 0, -2), 0);
  EXPECT_EQ(PowerCtx("", -8, 1.0L / 3) > 0, true);  // substitute, no message
  EXPECT_EQ(CalcMessageList.Count, 0);
}

TEST_F(MathTest, RepeatedFailureIsOneMessage) {
  for (int i = 0; i < 20; ++i) SqrtCtx("rho", -1);
  EXPECT_EQ(CalcMessageList.Count, 1);
}

TEST_F(MathTest, ArcInvoluteInvertsInvolute) {
  EXPECT_NEAR(static_cast<double>(ArcInvolute(0.0149044L)), 0.349066, 1e-6);
  for (long double a : {0.1L, 0.35L, 0.6L, 1.0L}) {
    EXPECT_NEAR(static_cast<double>(Involute(ArcInvolute(Involute(a)))),
                static_cast<double>(Involute(a)), 1e-7);
  }
  EXPECT_EQ(CalcMessageList.Count, 0);
}

// The plain bisection: the search must end on exactly the angle this gives, whatever it
// precomputes.
long double PlainArcInvolute(long double y) {
  long double lo = -1.57L, hi = 1.57L;
  for (int i = 1; i <= 800; ++i) {
    const long double mid = (lo + hi) / 2;
    const long double d = Involute(mid) - y;
    if (d < 0)
      lo = mid;
    else
      hi = mid;
    if (std::fabs(d) < 1e-7L) return mid;
  }
  return 0;
}

TEST_F(MathTest, ArcInvoluteEndsOnThePlainBisectionsAngle) {
  for (long double y = -2.0L; y <= 2.0L; y += 0.000731L)
    ASSERT_EQ(ArcInvolute(y), PlainArcInvolute(y)) << static_cast<double>(y);
  for (long double y : {0.0L, 1e-9L, -1e-9L, 0.0149044L, 5.0L, 1e3L, -1e3L})
    EXPECT_EQ(ArcInvolute(y), PlainArcInvolute(y)) << static_cast<double>(y);
}

TEST_F(MathTest, FloorExtAndExponent10) {
  EXPECT_EQ(FloorExt(-2.0L), -3);
  EXPECT_EQ(FloorExt(-2.5L), -3);
  EXPECT_EQ(FloorExt(2.5L), 2);
  EXPECT_EQ(FloorExt(0), 0);
  EXPECT_EQ(Exponent10(0), 0);
  EXPECT_EQ(Exponent10(12346), 4);
  EXPECT_EQ(Exponent10(-0.05L), -2);
  EXPECT_EQ(Exponent10(kNaN), 0);
  EXPECT_EQ(Exponent10(kInf), 0);
  EXPECT_EQ(Exponent10(1e-4940L), -4941);
  EXPECT_EQ(CalcMessageList.Count, 0);
}

TEST_F(MathTest, NiceAxis) {
  struct {
    long double lo, hi;
    std::int32_t n;
    long double lo2, hi2, step;
  } const cases[] = {
      {0, 100, 5, 0, 100, 20},     {3, 3, 4, 2, 4, 0.5L},  // lo = hi works on [2, 4]
      {0, 7, 10, 0, 7, 0.5L},                              // 0.7 per division: step 0.5
      {-20, 100, 6, -40, 100, 20},  // a negative bound on a step gets one more below
      {0, 1, 0, 0, 1, 1},           // no division count: one division
  };
  for (const auto& c : cases) {
    long double lo2, hi2, step;
    NiceAxis(lo2, hi2, step, c.lo, c.hi, c.n);
    EXPECT_NEAR(static_cast<double>(step), static_cast<double>(c.step), 1e-12) << c.lo << c.hi;
    EXPECT_NEAR(static_cast<double>(lo2), static_cast<double>(c.lo2), 1e-12) << c.lo << c.hi;
    EXPECT_NEAR(static_cast<double>(hi2), static_cast<double>(c.hi2), 1e-12) << c.lo << c.hi;
  }
  long double lo2, hi2, step;
  NiceAxis(lo2, hi2, step, kNaN, 5, 5);
  EXPECT_TRUE(std::isfinite(lo2) && std::isfinite(hi2) && step > 0);
}

TEST_F(MathTest, AnglesAndRotations) {
  EXPECT_NEAR(static_cast<double>(AngleDiffDeg(350, 10)), 20, 1e-13);
  EXPECT_NEAR(static_cast<double>(AngleDiffDeg(10, 350)), 340, 1e-13);
  EXPECT_NEAR(static_cast<double>(AngleDiffDeg(-90, 0)), 90, 1e-13);
  EXPECT_EQ(ArcTanXY(0, 0), kPiHalf);
  EXPECT_EQ(ArcTanXY(0, -1), -kPiHalf);
  EXPECT_NEAR(static_cast<double>(ArcTanXY(-1, 0)), M_PI, 1e-18);
  EXPECT_NEAR(static_cast<double>(ArcTanXY(-1, -1)), 1.25 * M_PI, 1e-15);
  EXPECT_NEAR(static_cast<double>(NormAngle2Pi(-kPiHalf)), 1.5 * M_PI, 1e-15);
  EXPECT_NEAR(static_cast<double>(NormAngle2Pi(5 * kPi)), M_PI, 1e-15);
  long double x, y;
  RotatePoint(x, y, 1, 0, kPiHalf);
  EXPECT_NEAR(static_cast<double>(x), 0, 1e-18);
  EXPECT_NEAR(static_cast<double>(y), 1, 1e-18);
  TransformPoint(x, y, 2, 3, 10, 20, 90, 1, 1);  // (2, 3) turned by 90 degrees: (-3, 2)
  EXPECT_NEAR(static_cast<double>(x), 7, 1e-15);
  EXPECT_NEAR(static_cast<double>(y), 22, 1e-15);
  EXPECT_NEAR(static_cast<double>(RotatedFrameX(0, 1, kPiHalf)), 1, 1e-18);
  EXPECT_NEAR(static_cast<double>(RotatedFrameY(1, 0, kPiHalf)), -1, 1e-18);
}

// A block's points turn by one angle after another: each point gets exactly the turn of its
// own angle, whichever angle came before (signed zeros and angles a bit apart included).
TEST_F(MathTest, TransformPointTurnsEachPointByItsOwnAngle) {
  const long double angles[] = {0.0L, -0.0L, 30, 30, std::nextafter(30.0L, 31.0L), 30, 215.5L,
                                -0.0L, 0.0L, 1e6L, 30};
  for (long double a : angles) {
    long double x, y;
    TransformPoint(x, y, 1.5L, -2, 3, 4, a, -0.25L, 0.0L);
    const long double phi = DegreeToRad(a), c = std::cos(phi), s = std::sin(phi);
    const long double px = -0.25L * 1.5L, py = 0.0L * -2;
    const long double wx = 3 + px * c - py * s, wy = 4 + py * c + px * s;
    EXPECT_EQ(std::memcmp(&x, &wx, 10), 0) << static_cast<double>(a);
    EXPECT_EQ(std::memcmp(&y, &wy, 10), 0) << static_cast<double>(a);
  }
}

TEST_F(MathTest, SmallHelpers) {
  EXPECT_EQ(RoundDecimals(2.5L, 0), 2);  // ties to even
  EXPECT_EQ(RoundDecimals(3.5L, 0), 4);
  EXPECT_NEAR(static_cast<double>(RoundDecimals(1.23456L, 2)), 1.23, 1e-15);
  EXPECT_EQ(RoundDecimals(1e30L, 5), 1e30L);  // no fraction left to round, no overflow
  EXPECT_EQ(IntPow(2, 10), 1024);
  EXPECT_EQ(IntPow(2, -2), 0.25L);
  EXPECT_EQ(IntPow(-1, 2147483647), -1);  // no two billion multiplications
  EXPECT_EQ(IntPow(10, 6000), 1e3000L);   // overflow clamps like the power
  EXPECT_NEAR(static_cast<double>(Pow10(3)), 1000, 1e-12);
  EXPECT_EQ(Pow10(6000), 1e3000L);
  EXPECT_EQ(HypotExt(3, 4), 5);
  EXPECT_TRUE(std::isfinite(HypotExt(1e3000L, 1e3000L)));
  EXPECT_TRUE(SameExt(1, 1.000009L));
  EXPECT_FALSE(SameExt(1, 1.00002L));
  EXPECT_EQ(RelDeviation(0, 5), 0);
  EXPECT_EQ(RelDeviation(4, 5), 25);
  EXPECT_EQ(ClampExt(0, 10, 12), 10);
  EXPECT_EQ(ClampExt(5, 1, 3), 1);  // hi wins
  EXPECT_EQ(ClampInt(0, 10, -3), 0);
  EXPECT_EQ(ClampInt(5, 1, 3), 1);
  EXPECT_EQ(SignOfCount(-30), -1);
  EXPECT_EQ(SignOfCount(0.5L), -1);
  EXPECT_EQ(SignOfCount(17), 1);
  EXPECT_TRUE(IsEven(-4));
  EXPECT_FALSE(IsEven(-3));
  EXPECT_NEAR(static_cast<double>(InchToMm(MmToInch(12.7L))), 12.7, 1e-15);
  EXPECT_NEAR(static_cast<double>(RadToDegree(DegreeToRad(20))), 20, 1e-15);
  EXPECT_EQ(RoundToDouble(0.1L), static_cast<long double>(0.1));
}

TEST_F(MathTest, GuardedIntegerConversions) {
  EXPECT_EQ(TruncToInt32(kNaN), 0);
  EXPECT_EQ(TruncToInt32(kInf), 2147483647);
  EXPECT_EQ(TruncToInt32(-1e30L), -2147483647 - 1);
  EXPECT_EQ(TruncToInt32(-2.9L), -2);
  EXPECT_EQ(RoundToInt32(-2.5L), -3);
  EXPECT_EQ(RoundToInt32(2.5L), 3);
  EXPECT_EQ(RoundToInt32(3e9L), 2147483647);
}

TEST_F(MathTest, HalfEvenRounding) {
  const struct {
    long double x;
    std::int32_t r;
  } cases[] = {{0.5L, 0},   {1.5L, 2},          {2.5L, 2},          {-0.5L, 0},
               {-1.5L, -2}, {-2.5L, -2},        {2.4999L, 2},       {2.5001L, 3},
               {-2.6L, -3}, {kNaN, 0},          {kInf, 2147483647}, {-1e30L, -2147483647 - 1},
               {3e9L, 2147483647}, {2147483646.5L, 2147483646}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEvenToInt32(c.x), c.r) << static_cast<double>(c.x);
}

}  // namespace
