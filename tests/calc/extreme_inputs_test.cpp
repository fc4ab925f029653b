// Inputs at the edge of what a number field accepts: the calculation either rates the pair
// with finite values or stops with a fatal message and CalcErrorFlag; never a crash, an
// overflow of its integer sums or a NaN in the results without a flag.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/strength.h"
#include "tests/calc/calc_fixture.h"

namespace {

// Names of the result fields that are not finite.
std::vector<std::string> NonFiniteResults() {
  std::vector<std::string> bad;
  auto check = [&](const std::string& name, Real v) {
    if (!std::isfinite(v)) bad.push_back(name);
  };
  const TGearResults& r = GearResults;
  const TTestDimensions& t = TestDimensions;
  const TStrengthFactors& f = StrengthFactors;
  const TGearPairResults& p = GearPairResults;
#define PER_GEAR(x) \
  for (int i = 1; i <= 2; ++i) check(#x + std::to_string(i), x[i]);
  PER_GEAR(r.d)
  PER_GEAR(r.db) PER_GEAR(r.df) PER_GEAR(r.da0) PER_GEAR(r.dFa) PER_GEAR(r.sat) PER_GEAR(r.dNa)
      PER_GEAR(r.dNf) PER_GEAR(r.zetaA) PER_GEAR(r.zetaF) PER_GEAR(r.fp) PER_GEAR(r.fHbeta)
          PER_GEAR(r.n) PER_GEAR(r.T) PER_GEAR(r.nres) PER_GEAR(r.SigmaHB) PER_GEAR(r.SigmaHG)
              PER_GEAR(r.SigmaF) PER_GEAR(r.SigmaFG) PER_GEAR(r.SH) PER_GEAR(r.SF) PER_GEAR(r.tH1)
                  PER_GEAR(r.tH2) PER_GEAR(r.tF) PER_GEAR(t.W) PER_GEAR(t.MdK) PER_GEAR(t.MdR)
                      PER_GEAR(f.ZL) PER_GEAR(f.Zv) PER_GEAR(f.ZR) PER_GEAR(f.YF) PER_GEAR(f.YS)
                          PER_GEAR(CadDrawingData.CadDw)
#undef PER_GEAR
                              for (Real v : {p.alphaWt, p.epsAlpha, p.epsGamma, p.Ft, p.v, p.cgamma,
                                             p.mred, p.SigmaHC, f.Kv, f.KHbeta, f.KHalpha, f.ZH,
                                             f.ZE, f.Zeps, GearPairInput.a}) check("pair value", v);
  return bad;
}

struct ExtremeCase {
  const char* name;
  std::function<void()> set;
};

}  // namespace

TEST_F(CalcTest, ExtremeInputsGiveFiniteResultsOrAFatalStop) {
  const std::vector<ExtremeCase> cases = {
      {"module 1e-9", [] { GearPairInput.mn = 1e-9L; }},
      {"module 1e30", [] { GearPairInput.mn = 1e30L; }},
      {"face width 1e30", [] { GearPairInput.b = 1e30L; }},
      {"face width -5", [] { GearPairInput.b = -5; }},
      {"z 100000 / -100000", [] { GearInput.z[1] = 100000, GearInput.z[2] = -100000; }},
      {"z 16 / 100000", [] { GearInput.z[2] = 100000; }},
      // Sums of counts near the 32-bit limit must not overflow.
      {"z 2e9 / 2e9", [] { GearInput.z[1] = 2000000000, GearInput.z[2] = 2000000000; }},
      {"z -2^31 / -2^31",
       [] { GearInput.z[1] = GearInput.z[2] = std::numeric_limits<std::int32_t>::min(); }},
      {"x 1e30", [] { GearInput.x[1] = 1e30L; }},
      {"centre distance -1e30", [] { GearPairInput.a = -1e30L; }},
      {"tip diameter 0", [] { GearInput.da[1] = 0; }},
      {"power 1e30", [] { GearPairInput.P = 1e30L; }},
      // A negative speed (other direction of rotation) with a negative power.
      {"speed and power negative", [] { GearPairInput.n1 = -1500, GearPairInput.P = -500; }},
      {"speed -1500, method 1",
       [] { GearPairInput.n1 = -1500, GearPairInput.P = -500, StrengthMethod = 1; }},
      {"speed 1e-30", [] { GearPairInput.n1 = 1e-30L; }},
      {"viscosity -10", [] { GearPairInput.nu50 = -10; }},
      {"ball diameter 1e30", [] { GearInput.Dm[1] = 1e30L; }},
      {"teeth spanned 2e9", [] { GearInput.k[1] = 2000000000; }},
      {"chamfer angle 90", [] { GearInput.ToolPreset[1] = 4, GearInput.alkP0[1] = 90; }},
      {"density negative", [] { MaterialData.rho[1] = -7.8L; }},
      {"bearing arrangement 0, method 1",
       [] { GearPairInput.BearingArrangement = 0, StrengthMethod = 1; }},
  };
  for (const ExtremeCase& c : cases) {
    SCOPED_TRACE(c.name);
    InitSharedState();
    InitGearPairModule();
    c.set();
    CalculateAll();
    bool fatal = false;
    for (const std::string& m : Messages())
      if (m.rfind("Fatal", 0) == 0 && m != "Fatal  : l1 angepasst") fatal = true;
    EXPECT_EQ(fatal, RunFlags.CalcErrorFlag != 0);
    if (!RunFlags.CalcErrorFlag) {
      const std::vector<std::string> bad = NonFiniteResults();
      EXPECT_TRUE(bad.empty()) << bad.front();
      // From the second calculation on, every run gives the same data.
      CalculateAll();
      const TGearPairData second = GearPairData;
      CalculateAll();
      EXPECT_TRUE(second == GearPairData);
    }
  }
}

// Values that make the pair impossible stop the calculation with a fatal message that names
// the value, as "mn <= 0!" does: lengths no report can print, negative widths, tool heights
// and strength limits, a root circle at or above the tip circle. The chain's own checks, as
// the forms run its steps singly; CalculateAll refuses a value outside its range before
// them (input_ranges_test).
TEST_F(CalcTest, ImpossibleInputsStopWithAMessageNamingTheValue) {
  const struct {
    const char* name;
    std::function<void()> set;
    const char* fatal;
  } cases[] = {
      {"module 1e18", [] { GearPairInput.mn = 1e18L; }, "Fatal  : mn > 100000!"},
      {"module 1e308", [] { GearPairInput.mn = 1e308L; }, "Fatal  : mn > 100000!"},
      {"module infinite", [] { GearPairInput.mn = std::numeric_limits<Real>::infinity(); },
       "Fatal  : mn > 100000!"},
      {"width 1e300", [] { GearPairInput.b = 1e300L; }, "Fatal  : b > 100000!"},
      {"centre distance 1e6", [] { GearPairInput.a = 1e6L; }, "Fatal  : a > 100000!"},
      {"gear width -10", [] { GearInput.b[1] = -10; }, "Fatal  : b1 < 0!"},
      {"gear width 1e6", [] { GearInput.b[2] = 1e6L; }, "Fatal  : b2 > 100000!"},
      {"reference circle 6.6e5", [] { GearInput.z[2] = 100000; }, "Fatal  : d2 > 100000!"},
      {"tool addendum -1.25",
       [] { GearInput.ToolPreset[1] = 4, GearInput.haP0_mn[1] = -1.25L; },
       "Fatal  : haP0/mn < 0 (1)"},
      {"tool dedendum -1", [] { GearInput.ToolPreset[2] = 4, GearInput.hfP0_mn[2] = -1; },
       "Fatal  : hfP0/mn < 0 (2)"},
      {"tip diameter 1e6", [] { GearInput.da[1] = 1e6L; }, "Fatal  : da1 > 100000!"},
      {"tip below the root", [] { GearInput.da[1] = 90; }, "Fatal  : df >= da (1)"},
      {"tip of the internal gear beyond its root",
       [] { GearInput.z[2] = -58, GearInput.da[2] = -420, GearPairInput.a = 0; },
       "Fatal  : df >= da (2)"},
      {"sigma Hlim -1500", [] { MaterialData.SigmaHlim[1] = -1500; }, "Fatal  : SigmaHlim < 0 !"},
      {"sigma FE -800", [] { MaterialData.SigmaFE[2] = -800; }, "Fatal  : SigmaFE < 0 !"},
      // Test dimensions: 0 lets the calculation choose, anything else is a real span or ball.
      {"teeth spanned 500", [] { GearInput.k[1] = 500; }, "Fatal  : k1 nicht in 1..z1-1!"},
      {"teeth spanned -2", [] { GearInput.k[2] = -2; }, "Fatal  : k2 nicht in 1..z2-1!"},
      {"teeth spanned equal to z", [] { GearInput.k[1] = GearInput.z[1]; },
       "Fatal  : k1 nicht in 1..z1-1!"},
      {"internal gear spanned all round",
       [] {
         GearInput.z[2] = -58, GearInput.da[2] = 0, GearPairInput.a = 0, GearInput.k[2] = 58;
       },
       "Fatal  : k2 nicht in z2+1..-1!"},
      {"ball diameter -3", [] { GearInput.Dm[1] = -3; }, "Fatal  : Dm1 < 0!"},
      {"ball diameter 1e30", [] { GearInput.Dm[2] = 1e30L; }, "Fatal  : Dm2 > 100000!"},
      // The rating's inputs.
      {"root roughness 2147483647", [] { GearInput.RzY[1] = 2147483647; },
       "Fatal  : RzY1 > 100000 !"},
      {"flank roughness -1", [] { GearInput.RzZ[2] = -1; }, "Fatal  : RzZ2 < 0 !"},
      {"root roughness no number",
       [] { GearInput.RzY[2] = std::numeric_limits<Real>::quiet_NaN(); }, "Fatal  : RzY2 < 0 !"},
      {"viscosity -64", [] { GearPairInput.nu50 = -64; }, "Fatal  : nu50 <= 0 !"},
      {"viscosity infinite", [] { GearPairInput.nu50 = std::numeric_limits<Real>::infinity(); },
       "Fatal  : nu50 <= 0 !"},
      {"Poisson's ratio 0", [] { MaterialData.nu[1] = 0; }, "Fatal  : mue <= 0 !"},
      {"Poisson's ratio 1", [] { MaterialData.nu[2] = 1; }, "Fatal  : mue >= 1 !"},
      {"modulus -206000", [] { MaterialData.E[2] = -206000; }, "Fatal  : E-Modul < 0 !"},
      {"density -7.85", [] { MaterialData.rho[1] = -7.85L; }, "Fatal  : rho < 0 !"},
      {"power -500", [] { GearPairInput.P = -500; }, "Fatal  : P < 0 !"},
      {"power 1e18", [] { GearPairInput.P = 1e18L; }, "Fatal  : P > 1e18 !"},
      {"speed -1500", [] { GearPairInput.n1 = -1500; }, "Fatal  : n1 < 0 !"},
      {"speed 1e300", [] { GearPairInput.n1 = 1e300L; }, "Fatal  : n1 > 1e18 !"},
      {"speed 1e-300", [] { GearPairInput.n1 = 1e-300L; }, "Fatal  : T > 1e18 !"},
      {"application factor flank 0", [] { GearPairInput.KAH = 0; }, "Fatal  : KAH <= 0 !"},
      {"application factor root -1", [] { GearPairInput.KAF = -1; }, "Fatal  : KAF <= 0 !"},
      {"engagements 0", [] { GearInput.e[2] = 0; }, "Fatal  : e2 <= 0 !"},
      {"load cycles -1", [] { GearInput.Np[1] = -1; }, "Fatal  : Np1 < 0 !"},
      // Entered factors that would rate the root with a negative safety.
      {"entered root factor negative",
       [] {
         StrengthMethod = 3;
         StrengthFactors = {};
         for (Real* f : {&StrengthFactors.Kv, &StrengthFactors.KHbeta, &StrengthFactors.KFbeta,
                         &StrengthFactors.KHalpha, &StrengthFactors.KFalpha, &StrengthFactors.ZH,
                         &StrengthFactors.ZB, &StrengthFactors.Zeps, &StrengthFactors.Zbeta,
                         &StrengthFactors.Ybeta})
           *f = 1;
         for (PerGear<Real>* f : {&StrengthFactors.ZL, &StrengthFactors.Zv, &StrengthFactors.ZR,
                                  &StrengthFactors.ZW, &StrengthFactors.ZX, &StrengthFactors.YF,
                                  &StrengthFactors.YS, &StrengthFactors.YdrelT,
                                  &StrengthFactors.YRrelT, &StrengthFactors.YX,
                                  &StrengthFactors.YA})
           f->Fill(1);
         StrengthFactors.YRrelT[2] = -0.5L;
       },
       "Fatal  : SF < 0 (2) !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InitSharedState();
    InitGearPairModule();
    c.set();
    ClearCalcMessages();
    CalculateGeometry();
    if (!RunFlags.CalcErrorFlag) CalculateStrength();
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    const std::vector<std::string> messages = Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), c.fatal), messages.end())
        << ::testing::PrintToString(messages);
  }
  // The start pair passes every check.
  InitSharedState();
  InitGearPairModule();
  CalculateAll();
  EXPECT_EQ(RunFlags.CalcErrorFlag, 0) << ::testing::PrintToString(Messages());
}

// An internal gear's span count carries the sign of its z: one typed without it, or kept
// from when the gear was external, is the same count and measures the same span.
TEST_F(CalcTest, AnInternalGearsSpanCountTakesTheSignOfItsTeeth) {
  Real span[2];
  for (std::int32_t k : {-3, 3}) {
    InitSharedState();
    InitGearPairModule();
    // The default pair with the wheel made a hub.
    GearInput.z[2] = -16, GearInput.x[2] = -0.52L, GearPairInput.a = 0;
    TipInputMode[1] = TipInputMode[2] = 2;
    GearInput.k[2] = k;
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0) << ::testing::PrintToString(Messages());
    EXPECT_EQ(GearInput.k[2], -3);
    span[k > 0] = TestDimensions.W[2];
  }
  EXPECT_EQ(span[0], span[1]);
}
