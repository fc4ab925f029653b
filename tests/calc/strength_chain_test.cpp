// The load capacity inside the whole calculation of the example pair.
#include <gtest/gtest.h>

#include <string>

#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "tests/calc/strength_reference.h"

namespace {

class StrengthChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitGearPairModule();
  }
};

// At 500 kW the example pair is endurance-proof (lives 0); at 1200 kW both gears have
// finite lives on their Woehler lines.
TEST_F(StrengthChainTest, ExamplePairIsRatedByEachMethod) {
  for (const long double P : {500.0L, 1200.0L})
    for (int method : {1, 2, 3}) {
      SCOPED_TRACE(method);
      SCOPED_TRACE(static_cast<double>(P));
      InitSharedState();
      InitGearPairModule();
      GearPairInput.P = P;
      if (method == 3) CalculateAll();  // the factors of Teil 41 serve as the entered ones
      StrengthMethod = method;
      CalculateAll();
      ASSERT_FALSE(RunFlags.CalcErrorFlag);
      for (int i = 1; i <= CalcMessageList.Count; ++i)
        EXPECT_NE(CalcMessageList.Entries[i].rfind("Fatal", 0), 0u) << CalcMessageList.Entries[i];
      const strength_ref::Rating ref = strength_ref::RefRate();
      for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(GearResults.SH[i], 0);
        if (P > 1000) {
          EXPECT_GT(GearResults.tH1[i], 0);
        }
        EXPECT_REL(GearResults.SH[i], ref.SH[i], 1e-9);
        EXPECT_REL(GearResults.SF[i], ref.SF[i], 1e-7);
        EXPECT_REL(GearResults.tH1[i], ref.tH1[i], 1e-7);
        EXPECT_REL(GearResults.tH2[i], ref.tH2[i], 1e-7);
        EXPECT_REL(GearResults.tF[i], ref.tF[i], 1e-7);
      }
    }
}

TEST_F(StrengthChainTest, ASecondCalculationGivesIdenticalResults) {
  for (int method : {1, 2}) {
    SCOPED_TRACE(method);
    InitSharedState();
    InitGearPairModule();
    StrengthMethod = method;
    CalculateAll();  // may replace the entered centre distance by the working one
    CalculateAll();
    const TGearPairData first = GearPairData;
    CalculateAll();
    EXPECT_TRUE(GearPairData == first);
  }
}

TEST_F(StrengthChainTest, AFatalGeometryErrorSkipsTheRating) {
  GearPairInput.mn = 0;
  CalculateAll();
  EXPECT_TRUE(RunFlags.CalcErrorFlag);
  EXPECT_EQ(GearResults.SH[1], 0);
}

}  // namespace
