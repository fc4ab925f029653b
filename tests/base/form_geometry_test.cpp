#include "base/form_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(FormGeometryTest, CentresTheScaledDialogTwentyPixelsBelowTheMiddle) {
  const FormRect main{100, 50, 1000, 800};
  // 440 x 316 at 150 % is 660 x 474.
  EXPECT_EQ(CenterOnMainRect({0, 0, 440, 316}, main, 150), (FormRect{270, 233, 660, 474}));
  // Odd differences truncate.
  EXPECT_EQ(CenterOnMainRect({0, 0, 329, 185}, main, 100), (FormRect{435, 377, 329, 185}));
}

TEST(FormGeometryTest, ADialogLargerThanTheMainWindowStartsAtItsEdge) {
  const FormRect main{100, 50, 500, 300};
  EXPECT_EQ(CenterOnMainRect({0, 0, 440, 316}, main, 150), (FormRect{100, 70, 660, 474}));
}

TEST(FormGeometryTest, ScalingTruncatesAndIgnoresUnusableScales) {
  EXPECT_EQ(ScaleFormRect({7, 9, 329, 185}, 33), (FormRect{7, 9, 108, 61}));
  for (int bad : {0, 9, 1001, -150})
    EXPECT_EQ(ScaleFormRect({0, 0, 440, 316}, bad), (FormRect{0, 0, 440, 316})) << bad;
  EXPECT_EQ(ScaleFormRect({0, 0, 440, 316}, 1000), (FormRect{0, 0, 4400, 3160}));
}

}  // namespace
