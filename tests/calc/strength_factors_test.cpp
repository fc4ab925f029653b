// Load-capacity factors against independent evaluations: textbook forms of DIN 3990 /
// ISO 6336 where they coincide with ours, the program's own rules where it departs from the
// standard (ZW, ZB, the life lines), known reference values (ZE of steel, the knee points of
// the Woehler lines).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/shared_state.h"
#include "calc/strength_factors.h"
#include "tests/calc/strength_reference.h"

namespace {

using strength_ref::kPi;
using strength_ref::Rad;

class StrengthFactorsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSharedState(); }
  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (int i = 1; i <= CalcMessageList.Count; ++i) out.push_back(CalcMessageList.Entries[i]);
    return out;
  }
};

// --- Mesh stiffness ---

TEST_F(StrengthFactorsTest, MeshStiffnessOfTheStandardRack) {
  // Solid spur pair of infinitely many teeth on the standard rack (haP0 = 1.2 mn,
  // alpha 20°): c'th = 1/0.04723, CB = 1, c' = 0.8 c'th.
  const long double q = MeshStiffnessQPrime(1e12L, 1e12L, 0, 0);
  EXPECT_REL(q, 0.04723, 1e-9);
  EXPECT_REL(MeshStiffnessCB(1.2L, 20), 1.0, 1e-15);
  EXPECT_REL(MeshStiffnessCPrime(q, 1, 1, 0), 0.8 / 0.04723, 1e-9);
}

TEST_F(StrengthFactorsTest, MeshStiffnessOfShiftedHelicalAndInternalPairs) {
  struct Case {
    const char* what;
    double zn1, zn2, x1, x2, ha1, ha2, alpha, beta, epsAlpha;
  };
  const Case cases[] = {
      {"helical, shifted", 16.7, 60.6, 0.52, 0.57, 1.25, 1.25, 20, 9, 1.35},
      {"spur, large shift", 14, 40, 1.0, -0.3, 1.25, 1.4, 20, 0, 1.2},
      {"internal", 20, -80, 0.3, 0.3, 1.25, 1.25, 25, 15, 1.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double q = 0.04723 + 0.15551 / c.zn1 + 0.25791 / c.zn2 - 0.00635 * c.x1 -
                     0.11654 * c.x1 / c.zn1 - 0.00193 * c.x2 - 0.24188 * c.x2 / c.zn2 +
                     0.00529 * c.x1 * c.x1 + 0.00182 * c.x2 * c.x2;
    const double CB1 = (1 + 0.5 * (1.2 - c.ha1)) * (1 - 0.02 * (20 - c.alpha));
    const double CB2 = (1 + 0.5 * (1.2 - c.ha2)) * (1 - 0.02 * (20 - c.alpha));
    const double cp = 0.8 / q * (CB1 + CB2) / 2 * std::cos(Rad(c.beta));
    const long double qp = MeshStiffnessQPrime(c.zn1, c.zn2, c.x1, c.x2);
    EXPECT_REL(qp, q, 1e-12);
    const long double cPrime = MeshStiffnessCPrime(qp, MeshStiffnessCB(c.ha1, c.alpha),
                                                   MeshStiffnessCB(c.ha2, c.alpha), Rad(c.beta));
    EXPECT_REL(cPrime, cp, 1e-12);
    EXPECT_REL(MeshStiffnessCGamma(cPrime, c.epsAlpha), cp * (0.75 * c.epsAlpha + 0.25), 1e-12);
  }
}

// --- Dynamic factor ---

TEST_F(StrengthFactorsTest, KvCoefficientsSwitchAtTotalContactRatioTwo) {
  const TKvCoefficients two = CalcKvCoefficients(2.0L);
  EXPECT_EQ(two.Cv2, 0.34L);
  EXPECT_EQ(two.Cv3, 0.23L);
  EXPECT_EQ(two.Cv4, 0.90L);
  EXPECT_EQ(two.Cv6, 0.47L);
  EXPECT_REL(two.Cv7, 0.875, 1e-15);
  const double eg = 2.0001;
  const TKvCoefficients above = CalcKvCoefficients(eg);
  EXPECT_REL(above.Cv2, 0.57 / (eg - 0.3), 1e-12);
  EXPECT_REL(above.Cv3, 0.096 / (eg - 1.56), 1e-12);
  EXPECT_REL(above.Cv4, (0.57 - 0.05 * eg) / (eg - 1.44), 1e-12);
  EXPECT_REL(above.Cv6, 0.12 / (eg - 1.74), 1e-12);
  EXPECT_REL(CalcKvCoefficients(1.5L).Cv7, 0.75, 1e-15);
  EXPECT_REL(CalcKvCoefficients(1.75L).Cv7, 0.125 * std::sin(kPi * -0.25) + 0.875, 1e-12);
  EXPECT_REL(CalcKvCoefficients(2.6L).Cv7, 1.0, 1e-15);
}

TEST_F(StrengthFactorsTest, KvInEachSpeedRangeAndContinuousBetweenThem) {
  const TKvCoefficients c = CalcKvCoefficients(1.6L);
  const double BP = 0.4, Bf = 0.3, Bk = 0.8;
  const double sub = 1 + c.Cv1 * BP + c.Cv2 * Bf + c.Cv4 * Bk;
  const double sup = c.Cv5 * BP + c.Cv6 * Bf + c.Cv7;
  EXPECT_REL(CalcKv(c, 0.5L, BP, Bf, Bk), 1 + 0.5 * (c.Cv1 * BP + c.Cv2 * Bf + c.Cv3 * Bk), 1e-12);
  EXPECT_REL(CalcKv(c, 1.0L, BP, Bf, Bk), sub, 1e-12);
  EXPECT_REL(CalcKv(c, 1.3L, BP, Bf, Bk), sup + (sub - sup) * (1.5 - 1.3) / 0.35, 1e-12);
  EXPECT_REL(CalcKv(c, 2.0L, BP, Bf, Bk), sup, 1e-12);
  // The intermediate range joins the resonance range at 1.15 and the supercritical at 1.5.
  EXPECT_NEAR(static_cast<double>(CalcKv(c, 1.15L, BP, Bf, Bk)),
              static_cast<double>(CalcKv(c, 1.1500001L, BP, Bf, Bk)), 1e-6);
  EXPECT_NEAR(static_cast<double>(CalcKv(c, 1.5L, BP, Bf, Bk)),
              static_cast<double>(CalcKv(c, 1.5000001L, BP, Bf, Bk)), 1e-6);
}

TEST_F(StrengthFactorsTest, CaAndQualityAllowance) {
  EXPECT_REL(CalcCa(1500), std::pow(1500.0 / 97 - 18.45, 2) / 18 + 1.5, 1e-12);
  EXPECT_EQ(QualityAllowance(1), 0.05L);
  EXPECT_EQ(QualityAllowance(6), 2.5L);
  EXPECT_EQ(QualityAllowance(12), 60.0L);
  EXPECT_EQ(QualityAllowance(0), 0.05L);
  EXPECT_EQ(QualityAllowance(40), 60.0L);
}

// --- Face and transverse load ---

TEST_F(StrengthFactorsTest, RunInAllowanceByMaterialAndSpeed) {
  struct Case {
    const char* what;
    int type, heat;
    double SigmaHlim, Fbx, v, expected;
  };
  const Case cases[] = {
      {"through-hardened, slow", 1, 1, 700, 30, 3, 30 * 320.0 / 700},
      {"through-hardened, limited by Fbx", 1, 1, 200, 30, 3, 30},
      {"through-hardened, 5 < v <= 10", 1, 1, 700, 100, 10, 25600.0 / 700},
      {"through-hardened, v > 10", 1, 1, 700, 100, 12, 12800.0 / 700},
      {"grey cast iron", 5, 0, 400, 30, 3, 0.55 * 30},
      {"grey cast iron, 5 < v < 10", 5, 0, 400, 100, 7, 45},
      {"grey cast iron, v = 10 takes no limit", 5, 0, 400, 100, 10, 55},
      {"grey cast iron, v > 10", 5, 0, 400, 100, 12, 22},
      {"case-hardened", 2, 2, 1500, 30, 3, 4.5},
      {"case-hardened, at most 6", 2, 2, 1500, 60, 3, 6},
      {"hardening overrides grey cast iron", 5, 3, 400, 20, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_REL(CalcRunInAllowance(c.type, c.heat, c.SigmaHlim, c.Fbx, c.v), c.expected, 1e-12);
  }
}

TEST_F(StrengthFactorsTest, FaceLoadFactors) {
  // Linear branch, root branch, upper limit 2.
  EXPECT_REL(CalcKHbetaFromFby(20, 10, 400), 1 + 20.0 * 10 / 800, 1e-12);
  // The root branch starts at KHbeta = 2 and is cut there.
  EXPECT_EQ(CalcKHbetaFromFby(20, 40, 400), 2.0L);
  EXPECT_EQ(CalcKHbetaFromFby(20, 300, 400), 2.0L);
  // Teil 41: Fbx = fHbeta/2, y = 0.15 Fbx.
  EXPECT_REL(CalcKHbetaMethod2(20, 16, 400), 1 + 20 * (8 - 1.2) / 800, 1e-12);
  EXPECT_REL(CalcKHbetaMethod2(20, 100, 800), 1 + 20 * (50 - 6.0) / 1600, 1e-12);
  // KFbeta exponent from b/h, b/h at least 3.
  const double r = 88 / 14.6;
  EXPECT_REL(CalcKFbeta(1.3L, 88, 14.6L), std::pow(1.3, r * r / (1 + r + r * r)), 1e-12);
  EXPECT_REL(CalcKFbeta(1.3L, 20, 14.6L), std::pow(1.3, 9.0 / 13), 1e-12);
}

TEST_F(StrengthFactorsTest, TransverseLoadFactor) {
  const double cg = 20, fp2 = 12, wm = 300, KHb = 1.2;
  const double ya = std::min(0.075 * fp2, 3.0);
  const double load = cg * (fp2 - ya) / (wm * KHb);
  EXPECT_REL(CalcKHalphaRaw(1.8L, cg, fp2, wm, KHb), 0.9 * (0.9 + 0.4 * load), 1e-12);
  EXPECT_REL(CalcKHalphaRaw(2.4L, cg, fp2, wm, KHb), 0.9 + 0.4 * std::sqrt(2 * 1.4 / 2.4) * load,
             1e-12);
  // y alpha at most 3 µm.
  const double big = cg * (60 - 3.0) / (wm * KHb);
  EXPECT_REL(CalcKHalphaRaw(1.8L, cg, 60, wm, KHb), 0.9 * (0.9 + 0.4 * big), 1e-12);
  // Limits 1 .. epsGamma/(epsAlpha Zeps²).
  EXPECT_EQ(LimitKHalpha(0.95L, 1.8L, 1.5L, 0.9L), 1.0L);
  EXPECT_REL(LimitKHalpha(5, 1.8L, 1.5L, 0.9L), 1.8 / (1.5 * 0.81), 1e-12);
  EXPECT_EQ(LimitKHalpha(1.1L, 1.8L, 1.5L, 0.9L), 1.1L);
}

// --- Contact ---

TEST_F(StrengthFactorsTest, ZoneFactorSpurAndHelical) {
  struct Case {
    const char* what;
    double alphaN, beta, alphaWtDeg;
  };
  const Case cases[] = {{"spur, zero shift", 20, 0, 20},
                        {"helical, shifted", 20, 9, 23.5},
                        {"helical 30°", 20, 30, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double at = std::atan(std::tan(Rad(c.alphaN)) / std::cos(Rad(c.beta)));
    const double bb = std::atan(std::tan(Rad(c.beta)) * std::cos(at));
    const double awt = Rad(c.alphaWtDeg);
    // DIN 3990: ZH = sqrt(2 cos betaB cos alphaWt / (cos² alphaT sin alphaWt)).
    const double ref =
        std::sqrt(2 * std::cos(bb) * std::cos(awt) / (std::pow(std::cos(at), 2) * std::sin(awt)));
    EXPECT_REL(CalcZH(bb, awt, at), ref, 1e-12);
  }
  // Spur, no shift: the textbook 2.495.
  EXPECT_NEAR(static_cast<double>(CalcZH(0, Rad(20), Rad(20))), 2.4946, 1e-4);
}

TEST_F(StrengthFactorsTest, ElasticityFactorOfSteel) {
  EXPECT_NEAR(static_cast<double>(CalcZE(206000, 0.3L, 206000, 0.3L)), 189.81, 0.01);
  // Steel on grey cast iron.
  const double ref = std::sqrt(1 / (kPi * ((1 - 0.09) / 206000 + (1 - 0.0625) / 118000)));
  EXPECT_REL(CalcZE(206000, 0.3L, 118000, 0.25L), ref, 1e-12);
}

TEST_F(StrengthFactorsTest, SinglePairContactFactor) {
  // z1 >= 20: 1 without any root.
  EXPECT_EQ(CalcZB(20, 5, Rad(20), 0, 0, 2, Rad(20), 0), 1.0L);
  EXPECT_TRUE(Messages().empty());
  struct Case {
    const char* what;
    int z1;
    double mn, beta, x1, u, alphaWtDeg;
  };
  const Case cases[] = {{"spur", 16, 6.5, 0, 0.3, 58.0 / 16, 21.5},
                        {"helical", 16, 6.5, 9, 0.52, 58.0 / 16, 22.8},
                        {"internal", 18, 4, 0, 0.2, -60.0 / 18, 20.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double mt = c.mn / std::cos(Rad(c.beta));
    const double at = std::atan(std::tan(Rad(20)) / std::cos(Rad(c.beta)));
    const double d1 = mt * c.z1, db1 = d1 * std::cos(at), da1 = d1 + 2 * c.mn * (1 + c.x1);
    const double pe = kPi * c.mn * std::cos(Rad(20));
    const double T1 = (std::sqrt(da1 * da1 - db1 * db1) - 2 * pe) / db1;
    const double k = std::tan(Rad(c.alphaWtDeg)) * std::cos(Rad(c.beta));
    const double T2 = (c.u + 1) * k / c.u - T1 / c.u;
    const double ref = std::max(k / std::sqrt(T1 * T2), 1.0);
    EXPECT_REL(CalcZB(c.z1, c.mn, Rad(20), da1, db1, c.u, Rad(c.alphaWtDeg), Rad(c.beta)), ref,
               1e-12);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(StrengthFactorsTest, ContactRatioAndHelixFactors) {
  EXPECT_REL(CalcZeps(1.6L, 0.4L), std::sqrt(0.4 / 1.6 + 0.6 * 2.4 / 3), 1e-12);
  EXPECT_REL(CalcZeps(1.6L, 1.0L), std::sqrt(1 / 1.6), 1e-12);
  EXPECT_REL(CalcZeps(1.6L, 0), std::sqrt(2.4 / 3), 1e-12);
  EXPECT_REL(CalcZbeta(Rad(9)), std::sqrt(std::cos(Rad(9))), 1e-12);
  EXPECT_REL(CalcYeps(Rad(8.45), 1.45L), 0.25 + 0.75 * std::pow(std::cos(Rad(8.45)), 2) / 1.45,
             1e-12);
}

TEST_F(StrengthFactorsTest, HelixFactorOfTheRoot) {
  EXPECT_REL(CalcYbeta(9, 0.5L), 1 - 9 * 0.5 / 120, 1e-12);
  EXPECT_REL(CalcYbeta(30, 1.5L), 0.75, 1e-12);
  // Lower limit 1 - 0.25 epsBeta.
  EXPECT_REL(CalcYbeta(45, 0.9L), 1 - 0.25 * 0.9, 1e-12);
  // A left-hand helix entered with a negative angle rates like the right-hand one.
  EXPECT_EQ(CalcYbeta(-9, 0.5L), CalcYbeta(9, 0.5L));
  EXPECT_EQ(CalcYbeta(0, 0), 1.0L);
}

TEST_F(StrengthFactorsTest, LubricantSpeedAndRoughnessFactors) {
  struct Case {
    const char* what;
    double SigmaHlim, S;  // S: the limit clamped to 850..1200
  };
  const Case cases[] = {
      {"through-hardened", 700, 850}, {"nitrided", 1000, 1000}, {"case-hardened", 1500, 1200}};
  const double nu50 = 100, v = 13.7, RzZ1 = 5, RzZ2 = 3.2, a = 250;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double CZL = 0.83 + 0.08 * (c.S - 850) / 350;
    EXPECT_REL(CalcZL(c.SigmaHlim, nu50), CZL + 4 * (1 - CZL) / std::pow(1.2 + 80 / nu50, 2),
               1e-12);
    const double CZv = 0.85 + 0.08 * (c.S - 850) / 350;
    EXPECT_REL(CalcZv(c.SigmaHlim, v), CZv + 2 * (1 - CZv) / std::sqrt(0.8 + 32 / v), 1e-12);
    const double CZR = 0.12 + (1000 - c.S) / 5000;
    const double Rz100 = (RzZ1 + RzZ2) / 2 * std::cbrt(100 / a);
    EXPECT_REL(CalcZRMethod1(c.SigmaHlim, RzZ1, RzZ2, a), std::pow(3 / Rz100, CZR), 1e-12);
    EXPECT_REL(CalcZRMethod1(c.SigmaHlim, RzZ1, RzZ2, 0), std::pow(3 / ((RzZ1 + RzZ2) / 2), CZR),
               1e-12);
  }
  EXPECT_REL(CalcZRMethod2(RzZ1, RzZ2, -a), 1.02 * std::pow(std::cbrt(a) / (RzZ1 + RzZ2), 0.08),
             1e-12);
  EXPECT_EQ(CalcZRMethod2(RzZ1, RzZ2, 0), 0.0L);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(StrengthFactorsTest, WorkHardeningAndSizeFactors) {
  EXPECT_REL(CalcZW(130), 1.2, 1e-15);
  EXPECT_REL(CalcZW(300), 1.1, 1e-12);
  EXPECT_REL(CalcZW(740), 1.0, 1e-15);
  struct Case {
    const char* what;
    int heat, type;
    double mn, ZX, YX;
  };
  const Case cases[] = {
      {"case-hardened, small module", 2, 2, 6.5, 1.0, 0.985},
      {"induction-hardened, large module", 3, 2, 30, 0.9, 0.8},
      {"gas-nitrided", 5, 3, 10, 0.97, 0.95},
      {"bath-nitrided, very large module", 6, 3, 40, 0.75, 0.8},
      {"through-hardened", 1, 1, 10, 1.0, 0.97},
      {"through-hardened, very large module", 1, 1, 100, 1.0, 0.7},
      {"grey cast iron", 0, 5, 10, 1.0, 0.925},
      {"grey cast iron, large module", 0, 6, 30, 1.0, 0.7},
      {"case-hardened, module 3", 2, 2, 3, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_REL(CalcZX(c.heat, c.mn), c.ZX, 1e-12);
    EXPECT_REL(CalcYX(c.heat, c.type, c.mn), c.YX, 1e-12);
  }
}

TEST_F(StrengthFactorsTest, RootMaterialFactors) {
  EXPECT_REL(CalcYdrelT(2.3L), 0.9434 + 0.0231 * std::sqrt(3.3), 1e-12);
  EXPECT_REL(CalcYRrelT(5), 1.674 - 0.529 * std::pow(6.0, 0.1), 1e-12);
  EXPECT_REL(CalcYRrelT(0.1L), 1.12, 1e-12);  // upper limit
  EXPECT_EQ(CalcYA(0), 1.0L);
  EXPECT_REL(CalcYA(1000), 0.6275 + 0.0417 * 3, 1e-12);
  EXPECT_EQ(CalcYA(1e12L), 1.0L);
}

// --- Tooth form and stress correction factor (method B) ---

struct FormCase {
  const char* what;
  int z;
  double x, beta, mn, epsAlpha;
  double ha, rho, pr;  // tool, factors of mn
};

// The tool and blank of a generated gear; the wheel's tip form diameter is its tip.
TYFYSInput FormInput(const FormCase& c) {
  const double an = Rad(20), b = Rad(c.beta), m = c.mn;
  const double at = std::atan(std::tan(an) / std::cos(b));
  const double bb = std::atan(std::tan(b) * std::cos(at));
  const double zn = c.z / (std::cos(b) * std::pow(std::cos(bb), 2));
  const double d = m / std::cos(b) * c.z;
  const double df = d - 2 * c.ha * m + 2 * c.x * m;
  const double da = d + 2 * (c.x * m + m);
  return {c.z, zn, c.x, d, df, da, c.ha * m, c.rho * m, c.pr * m, an, b, m, c.epsAlpha, bb};
}

TEST_F(StrengthFactorsTest, FormAndStressCorrectionFactors) {
  const FormCase cases[] = {
      {"spur pinion", 20, 0, 0, 4, 1.55, 1.25, 0.25, 0},
      {"helical pinion of the example pair", 16, 0.52, 9, 6.5, 1.35, 1.25, 0.25, 0.02},
      {"helical wheel of the example pair", 58, 0.57, 9, 6.5, 1.35, 1.25, 0.25, 0.02},
      {"large profile shift", 14, 1.0, 0, 5, 1.2, 1.25, 0.38, 0},
      {"internal ring gear", -60, 0.2, 0, 4, 1.8, 1.25, 0.25, 0},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TYFYSInput in = FormInput(c);
    const strength_ref::FormFactors ref = strength_ref::CalcFormFactors(in);
    const TYFYS got = CalcYFYS(in);
    // The program stops the fillet iteration after ten steps (about 1e-6 short).
    EXPECT_REL(got.YF, ref.YF, 5e-6);
    EXPECT_REL(got.YS, ref.YS, 5e-6);
    EXPECT_REL(got.qs, ref.qs, 5e-6);
    // Plausible magnitudes of a real tooth.
    EXPECT_GT(got.YF, 0.8L);
    EXPECT_LT(got.YF, 3.5L);
    EXPECT_GT(got.YS, 1.2L);
    EXPECT_LT(got.YS, 3.5L);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(StrengthFactorsTest, ProfileShiftMakesTheToothStronger) {
  const TYFYSInput lo = FormInput({"x 0", 14, 0.0, 0, 5, 1.4, 1.25, 0.38, 0});
  const TYFYSInput hi = FormInput({"x 1", 14, 1.0, 0, 5, 1.2, 1.25, 0.38, 0});
  EXPECT_LT(CalcYFYS(hi).YF, CalcYFYS(lo).YF);
}

// --- Lives ---

TEST_F(StrengthFactorsTest, EnduranceGivesNoLife) {
  EXPECT_EQ(CalcPittingLife(2, 2, 1, 1.0L, 1500, 1, 1), 0.0L);
  EXPECT_EQ(CalcRootLife(2, 2, 1.5L, 1500, 1), 0.0L);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(StrengthFactorsTest, PittingLinesPassTheirKneePoints) {
  // With Zp = 1 each line comes down to 1e5 load cycles at its limit ratio of stresses, its
  // static point; there the flank fails at once.
  struct Case {
    const char* what;
    int heat, type;
    double knee;
  };
  const Case cases[] = {{"nitrocarburised", 7, 2, 1.1},
                        {"gas-nitrided", 5, 3, 1.3},
                        {"grey cast iron class 6", 1, 6, 1.3},
                        {"case-hardened", 2, 2, 1.6},
                        {"through-hardened", 1, 1, 1.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_REL(CalcPittingLife(c.heat, c.type, 1, (1 / c.knee) * (1 + 1e-15L), 1000, 1, 1),
               1e5 / 1000 / 60, 1e-9);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(CalcPittingLife(c.heat, c.type, 1, 1 / c.knee, 1000, 1, 1), 0.0L);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Fehler : Pitting"});
    ClearCalcMessages();
  }
}

TEST_F(StrengthFactorsTest, PittingLifeOfCaseHardenedSteel) {
  const double Zp = 1.05 * 0.98 * 1.02, n = 414, e = 2;
  const double slope500 = std::log(500.0) / std::log(1.6 / Zp);
  const double slope5000 = std::log(5000.0) / std::log(1.6 / Zp);
  // Slight pitting, considerable pitting below and above q = 1.3.
  double q = 1 / 0.85;
  EXPECT_REL(CalcPittingLife(2, 2, 1, 0.85L, n, e, Zp), 5e7 / std::pow(q, slope500) / n / 60 / e,
             1e-9);
  EXPECT_REL(CalcPittingLife(2, 2, 2, 0.85L, -n, e, Zp), 1e9 / std::pow(q, slope5000) / n / 60 / e,
             1e-9);
  // Beyond q = 1.3 the lower of the two lines: here the steeper one, which the flatter one
  // does not meet at 1.3.
  q = 1 / 0.7;
  EXPECT_LT(1e9 / std::pow(q, slope5000), 3e8 / std::pow(q, slope500));
  EXPECT_REL(CalcPittingLife(2, 2, 2, 0.7L, n, 1, Zp), 1e9 / std::pow(q, slope5000) / n / 60,
             1e-9);
  EXPECT_TRUE(Messages().empty());
  // Beyond the static limit the line still gives a value, with a message.
  CalcPittingLife(2, 2, 1, 0.5L, n, 1, Zp);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fehler : Pitting"});
}

TEST_F(StrengthFactorsTest, PittingLifeOfClassEightIsZero) {
  EXPECT_EQ(CalcPittingLife(1, 8, 1, 0.95L, 1000, 1, 1), 0.0L);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(CalcPittingLife(1, 8, 1, 0.5L, 1000, 1, 1), 0.0L);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fehler : Pitting"});
}

// Every pitting line over the lubricant, speed and roughness products a gear can have
// (Zp from 0.7 to 1.8, on both sides of each knee) and overloads from SH 0.999 down to 0.3:
// the life never rises as the safety falls, it is 0 exactly from the line's static point
// q·Zp = knee on (for every overload where Zp reaches the knee), and considerable pitting
// never comes before slight pitting.
TEST_F(StrengthFactorsTest, PittingLifeNeverRisesAsTheSafetyFalls) {
  struct Line {
    const char* what;
    int heat, type;
    double knee;
  };
  const Line lines[] = {{"nitrocarburised", 7, 2, 1.1},
                        {"gas-nitrided", 5, 3, 1.3},
                        {"bath-nitrided", 6, 3, 1.3},
                        {"grey cast iron", 0, 6, 1.3},
                        {"case-hardened", 2, 2, 1.6},
                        {"through-hardened", 1, 3, 1.6},
                        {"nodular iron", 0, 4, 1.6}};
  const double n = 700, e = 2;
  for (const Line& l : lines) {
    for (double Zp = 0.7; Zp < 1.8; Zp += 0.025) {
      SCOPED_TRACE(std::string(l.what) + " Zp " + std::to_string(Zp));
      long double last[3] = {0, 1e30L, 1e30L};
      for (double SH = 0.999; SH > 0.3; SH -= 0.002) {
        const double q = 1 / SH;
        long double life[3];
        for (int kind : {1, 2}) {
          ClearCalcMessages();
          life[kind] = CalcPittingLife(l.heat, l.type, kind, SH, n, e, Zp);
          ASSERT_TRUE(std::isfinite(static_cast<double>(life[kind])));
          ASSERT_LE(life[kind], last[kind]) << "SH " << SH << " kind " << kind;
          const bool failsAtOnce = q * Zp >= l.knee;
          ASSERT_EQ(life[kind] == 0, failsAtOnce) << "SH " << SH;
          // The message: beyond the static point, or beyond the knee itself.
          ASSERT_EQ(Messages().size(), failsAtOnce || q > l.knee ? 1u : 0u) << "SH " << SH;
          last[kind] = life[kind];
        }
        ASSERT_GE(life[2], life[1]) << "SH " << SH;
      }
    }
  }
}

TEST_F(StrengthFactorsTest, ConsiderablePittingLifeIsTheLowerLineBeyondQ13) {
  // At Zp near 1 the flatter line lies above the steeper one at q = 1.3, with a smaller one
  // below it; either way the life just beyond 1.3 is no longer than at 1.3.
  const double n = 1000;
  for (double Zp : {0.8, 0.9, 0.969, 1.0, 1.1, 1.2}) {
    SCOPED_TRACE(Zp);
    const double L = std::log(1.6 / Zp);
    const long double at = CalcPittingLife(2, 2, 2, 1 / 1.3L, n, 1, Zp);
    const long double beyond = CalcPittingLife(2, 2, 2, 1 / 1.3001L, n, 1, Zp);
    EXPECT_LE(beyond, at);
    const double q = 1.3001;
    const double steep = 1e9 / std::pow(q, std::log(5000.0) / L);
    const double flat = 3e8 / std::pow(q, std::log(500.0) / L);
    EXPECT_REL(beyond, std::min(steep, flat) / n / 60, 1e-9);
  }
}

TEST_F(StrengthFactorsTest, RootLifeByMaterial) {
  struct Case {
    const char* what;
    int heat, type;
    double SF, k, limit;
  };
  const Case cases[] = {{"nitrocarburised", 7, 2, 0.95, 1 / 0.012, 1.1},
                        {"bath-nitrided", 6, 3, 0.95, 1 / 0.059, 1.1},
                        {"case-hardened", 2, 2, 0.8, 1 / 0.115, 1.6},
                        {"flame-hardened", 4, 2, 0.7, 1 / 0.115, 1.6},
                        {"through-hardened", 1, 1, 0.6, 1 / 0.16, 2.5}};
  const double n = 1500, e = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double N = 3e6 / std::pow(1 / c.SF, c.k);
    EXPECT_REL(CalcRootLife(c.heat, c.type, c.SF, n, e), N / n / 60 / e, 1e-9);
    // At the static limit the line ends at 3e6 / limit^k cycles.
    EXPECT_REL(CalcRootLife(c.heat, c.type, (1 / c.limit) * (1 + 1e-12), n, 1),
               3e6 / std::pow(c.limit, c.k) / n / 60, 1e-9);
  }
  EXPECT_TRUE(Messages().empty());
  CalcRootLife(2, 2, 0.5L, n, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fehler : Dauerbruch"});
  EXPECT_EQ(CalcRootLife(1, 8, 0.95L, n, 1), 0.0L);
}

TEST_F(StrengthFactorsTest, NoPermissibleStressGivesZeroLifeWithAMessage) {
  EXPECT_EQ(CalcPittingLife(2, 2, 1, 0, 1500, 1, 1), 0.0L);
  EXPECT_EQ(CalcRootLife(2, 2, 0, 1500, 1), 0.0L);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Fehler : Pitting", "Fehler : Dauerbruch"}));
}

}  // namespace
