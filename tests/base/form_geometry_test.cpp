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

TEST(FormGeometryTest, KeepOnScreenMovesAndCutsIntoTheScreen) {
  const FormRect screen{0, 30, 1024, 738};
  struct Case {
    FormRect form, placed;
  } cases[] = {
      {{100, 100, 300, 200}, {100, 100, 300, 200}},  // already on it
      {{900, 700, 300, 200}, {724, 568, 300, 200}},  // past right and bottom
      {{-50, 0, 300, 200}, {0, 30, 300, 200}},       // past left and top
      {{200, 400, 500, 1200}, {200, 30, 500, 738}},  // taller than the screen
  };
  for (const Case& c : cases) EXPECT_EQ(KeepOnScreen(c.form, screen), c.placed);
}

TEST(FormGeometryTest, BesideRectKeepsClearOfTheAreaOrCoversItsLeast) {
  const FormRect wide{0, 0, 1920, 1080}, small{0, 0, 1024, 768};
  struct Case {
    const char* what;
    FormRect area, screen, placed;
  } cases[] = {
      {"right of it", {0, 0, 1360, 1020}, wide, {1368, 385, 300, 250}},
      {"left of it", {560, 0, 1360, 1020}, wide, {252, 385, 300, 250}},
      {"below it", {0, 0, 1920, 700}, wide, {810, 708, 300, 250}},
      {"above it", {0, 380, 1920, 700}, wide, {810, 122, 300, 250}},
      // Centred along the side, moved onto the screen without reaching the area.
      {"right, at the top", {0, -400, 1360, 600}, wide, {1368, 0, 300, 250}},
      // No side has room: the right leaves 80 pixels, the most; at the screen's edge there.
      {"least covered", {0, 20, 944, 708}, small, {724, 249, 300, 250}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BesideRect({5, 5, 300, 250}, c.area, c.screen), c.placed) << c.what;
}
