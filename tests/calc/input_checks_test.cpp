// Input checks and base quantities of the first step, and the driver's message convention.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "base/codepage.h"
#include "calc/geometry_chain.h"
#include "calc_fixture.h"

namespace {

struct InputCase {
  const char* name;
  std::function<void()> set;
  const char* fatal;  // nullptr: accepted
};

}  // namespace

TEST_F(CalcTest, InputCheckTable) {
  const InputCase cases[] = {
      {"alpha 5", [] { GearPairInput.alpha_n = 5; }, nullptr},
      {"alpha 45", [] { GearPairInput.alpha_n = 45; }, nullptr},
      {"alpha 4.99", [] { GearPairInput.alpha_n = 4.99L; }, "Fatal  : alpha !"},
      {"alpha 45.01", [] { GearPairInput.alpha_n = 45.01L; }, "Fatal  : alpha !"},
      {"alpha NaN", [] { GearPairInput.alpha_n = std::numeric_limits<long double>::quiet_NaN(); },
       "Fatal  : alpha !"},
      {"alpha before beta",
       [] {
         GearPairInput.alpha_n = 4;
         GearPairInput.beta = 50;
       },
       "Fatal  : alpha !"},
      {"beta -45", [] { GearPairInput.beta = -45; }, nullptr},
      {"beta 45.5", [] { GearPairInput.beta = 45.5L; }, "Fatal  : beta > 45!"},
      {"beta -45.5", [] { GearPairInput.beta = -45.5L; }, "Fatal  : beta > 45!"},
      {"mn 0", [] { GearPairInput.mn = 0; }, "Fatal  : mn <= 0!"},
      {"mn -1", [] { GearPairInput.mn = -1; }, "Fatal  : mn <= 0!"},
      {"b 0", [] { GearPairInput.b = 0; }, "Fatal  : b <= 0!"},
      {"z1 1", [] { GearInput.z[1] = 1; }, "Fatal  : z1 < 2!"},
      {"z1 1 and z2 1",
       [] {
         GearInput.z[1] = 1;
         GearInput.z[2] = 1;
       },
       "Fatal  : z1 < 2!"},
      {"z2 -1", [] { GearInput.z[2] = -1; }, "Fatal  : z2 < 2!"},
      // Only gear 2 may be internal, and then it holds the pinion only with more teeth or
      // as the clutch toothing with as many.
      {"z1 -16 internal pinion", [] { GearInput.z[1] = -16; }, "Fatal  : z1 < 2!"},
      {"z2 -2 internal, smaller than the pinion", [] { GearInput.z[2] = -2; },
       "Fatal  : Wertebereich z2 !"},
      {"z2 -15 internal, smaller than the pinion", [] { GearInput.z[2] = -15; },
       "Fatal  : Wertebereich z2 !"},
      {"z2 -16 clutch", [] { GearInput.z[2] = -16; }, nullptr},
      {"z2 -17 internal", [] { GearInput.z[2] = -17; }, nullptr},
      {"z1 3, z2 -4 internal", [] { GearInput.z[1] = 3, GearInput.z[2] = -4; }, nullptr},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    InitSharedState();
    InitGearPairModule();
    c.set();
    Unit0();
    if (c.fatal == nullptr) {
      EXPECT_EQ(RunFlags.CalcErrorFlag, 0);
      EXPECT_EQ(CalcMessageList.Count, 0);
    } else {
      EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
      EXPECT_EQ(Messages(), std::vector<std::string>{c.fatal});
    }
  }
}

TEST_F(CalcTest, StepsAfterAFatalInputAddOnlyTheirOwnLine) {
  // A span the gear cannot have: inside its range, refused by the first step.
  GearInput.k[1] = 500;
  const long double a = GearPairInput.a;
  CalculateAll();
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
  ASSERT_GE(CalcMessageList.Count, 3);
  EXPECT_EQ(CalcMessageList.Entries[1], "Fatal  : k1 nicht in 1..z1-1!");
  // The steps that did not run name the input forms, not routines a user never sees.
  EXPECT_EQ(CalcMessageList.Entries[2], std::string("Fatal  : Qualität nicht berechnet"_cp437));
  EXPECT_EQ(CalcMessageList.Entries[3], "Fatal  : Abmessungen nicht berechnet");
  EXPECT_EQ(CalcMessageList.Count, 3);
  EXPECT_EQ(GearPairInput.a, a);  // nothing adapted

  // A second run starts clean.
  GearInput.k[1] = 0;
  CalculateAll();
  EXPECT_EQ(RunFlags.CalcErrorFlag, 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"eps.beta < 1 !"});

  RunFlags.CalcErrorFlag = 1;
  ClearCalcMessages();
  RunFlags.CalcErrorFlag = 1;
  Unit0();
  EXPECT_EQ(Messages(),
            std::vector<std::string>{std::string("Fatal  : ungeprüft: Abmessungen"_cp437)});
}

TEST_F(CalcTest, ChamferAngleZeroMeansPressureAngle) {
  GearInput.alkP0[1] = 0;
  GearInput.hFfP0_mn[1] = 0.8L;
  GearInput.alkP0[2] = 45;
  Unit0();
  EXPECT_EQ(GearInput.alkP0[1], 20);
  EXPECT_EQ(ChamferFlank[1], 0);
  EXPECT_EQ(GearInput.hFfP0_mn[1], GearInput.hfP0_mn[1]);
  EXPECT_EQ(ChamferFlank[2], 1);
  EXPECT_EQ(GearInput.hFfP0_mn[2], 0.8L);
}

TEST_F(CalcTest, FaceWidthsRaisedToTheCommonWidth) {
  GearInput.b[1] = 80;
  GearInput.b[2] = 95;
  Unit0();
  EXPECT_EQ(GearInput.b[1], 88);
  EXPECT_EQ(GearInput.b[2], 95);
}

TEST_F(CalcTest, HelixDirectionOfGear2) {
  struct Case {
    std::uint16_t first;
    int z2;
    std::uint16_t expected;
  };
  for (const Case& c : {Case{1, 58, 2}, Case{1, -58, 1}, Case{2, 58, 1}, Case{2, -58, 2},
                        Case{3, 58, 3}, Case{7, 58, 5}}) {
    HelixDirection[1] = c.first;
    HelixDirection[2] = 5;
    GearInput.z[2] = c.z2;
    Unit0();
    EXPECT_EQ(HelixDirection[2], c.expected) << c.first << " " << c.z2;
  }
}

TEST_F(CalcTest, BaseQuantitiesOfTheExamplePair) {
  Unit0();
  const long double alpha = ref::Rad(20), beta = ref::Rad(9);
  const long double mt = 6.5L / std::cos(beta);
  EXPECT_REL(GearPairResults.mt, mt, 1e-15);
  EXPECT_REL(GearResults.d[1], 16 * mt, 1e-15);  // 105.29637
  EXPECT_REL(GearResults.d[2], 58 * mt, 1e-15);  // 381.69935
  EXPECT_NEAR(static_cast<double>(GearResults.d[1]), 105.2963731, 1e-7);
  EXPECT_REL(GearPairResults.alphaT, std::atan(std::tan(alpha) / std::cos(beta)), 1e-15);
  EXPECT_REL(GearPairResults.Pn, 25.4L / 6.5L, 1e-15);
  const long double zminTheor = 2 / (std::sin(alpha) * std::sin(alpha));  // 17.097
  EXPECT_REL(GearPairResults.zminTheor, zminTheor, 1e-15);
  EXPECT_REL(GearPairResults.zminPract, zminTheor * 5 / 6, 1e-15);
  EXPECT_REL(GearResults.xminUndercut[1],
             (zminTheor * 5 / 6 - 16 / std::pow(std::cos(beta), 3)) / zminTheor, 1e-14);
}
