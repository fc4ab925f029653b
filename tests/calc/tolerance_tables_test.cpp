#include "calc/tolerance_tables.h"

#include <gtest/gtest.h>

#include "calc_fixture.h"

TEST(IsoToleranceTest, SizeRangeUpperBoundsAreInclusive) {
  struct Case {
    long double a;
    int range;
  };
  for (const Case& c :
       {Case{0, 1}, Case{3.0L, 1}, Case{3.02L, 2}, Case{80.0L, 7}, Case{80.02L, 8},
        Case{2500.0L, 20}, Case{2500.02L, 21}, Case{1e9L, 21}, Case{-80.0L, 7}, Case{-80.02L, 8}}) {
    EXPECT_EQ(IsoSizeRange(c.a), c.range) << static_cast<double>(c.a);
  }
}

TEST(IsoToleranceTest, TableValuesByGradeAndSize) {
  EXPECT_EQ(IsoTolerance(4, 250.0L), 46);   // IT7 over 180 up to 250
  EXPECT_EQ(IsoTolerance(4, 250.02L), 52);  // IT7 over 250
  EXPECT_EQ(IsoTolerance(1, 2.0L), 3);      // IT4, first range
  EXPECT_EQ(IsoTolerance(8, 5000.0L), 1350);
  EXPECT_EQ(IsoTolerance(5, 80.0L), 46);
  EXPECT_EQ(IsoTolerance(5, 80.02L), 54);
  EXPECT_EQ(IsoTolerance(0, 100), 0);
  EXPECT_EQ(IsoTolerance(9, 100), 0);
}

TEST(Din3967Test, DiameterRangeBoundaries) {
  EXPECT_EQ(Din3967DiameterRange(10.0L), 1);
  EXPECT_EQ(Din3967DiameterRange(10.001L), 2);
  EXPECT_EQ(Din3967DiameterRange(125.0L), 3);
  EXPECT_EQ(Din3967DiameterRange(125.001L), 4);
  EXPECT_EQ(Din3967DiameterRange(-125.0L), 3);  // internal gear: same range as external
  EXPECT_EQ(Din3967DiameterRange(10000.0L), 11);
  EXPECT_EQ(Din3967DiameterRange(50000.0L), 11);
}

TEST(Din3967Test, ToleranceAndUpperDeviationValues) {
  EXPECT_EQ(Din3967Tolerance(5, 125.0L), 40);    // series 25, range 3
  EXPECT_EQ(Din3967Tolerance(5, 125.001L), 50);  // range 4
  EXPECT_EQ(Din3967Tolerance(1, 5), 3);
  EXPECT_EQ(Din3967Tolerance(10, 9000), 2400);
  EXPECT_EQ(Din3967Tolerance(11, 100), 0);
  EXPECT_EQ(Din3967Tolerance(0, 100), 0);
  EXPECT_EQ(Din3967UpperDeviation(8, 125.0L), 40);  // e
  EXPECT_EQ(Din3967UpperDeviation(8, 125.001L), 56);
  EXPECT_EQ(Din3967UpperDeviation(1, 9000), 2000);  // a, last range
  EXPECT_EQ(Din3967UpperDeviation(11, 400), 0);     // h
  EXPECT_EQ(Din3967UpperDeviation(12, 400), 0);
}

TEST(Din3967Test, SeriesTexts) {
  EXPECT_EQ(AsneSeriesLetter(1), "a");
  EXPECT_EQ(AsneSeriesLetter(8), "e");
  EXPECT_EQ(AsneSeriesLetter(11), "h");
  EXPECT_EQ(AsneSeriesLetter(12), "");
  EXPECT_EQ(AaFieldText(1), "js 4");
  EXPECT_EQ(AaFieldText(8), "js11");
  EXPECT_EQ(AaFieldText(9), "");
}

TEST_F(CalcTest, NextStandardModule) {
  struct Case {
    int mode;
    long double m;
    long double expected;
  };
  for (const Case& c :
       {Case{+1, 2.5L, 3}, Case{-1, 2.5L, 2}, Case{0, 2.6L, 3}, Case{-1, 2.6L, 2.5L},
        Case{0, 2.5L, 2.5L}, Case{0, 0.01L, 0.05L}, Case{-1, 0.05L, 0.05L}, Case{+1, 60, 60},
        Case{0, 100, 60}, Case{0, 6.5L, 8}}) {
    EXPECT_EQ(NextStandardModule(c.mode, c.m), c.expected)
        << c.mode << " " << static_cast<double>(c.m);
  }
  RunFlags.AbortFlag = 1;
  EXPECT_EQ(NextStandardModule(0, 2.5L), 0);
}

TEST_F(CalcTest, ToolPresets) {
  GearPairInput.alpha_n = 20;
  auto load = [](int i, std::uint16_t preset) {
    GearInput.ToolPreset[i] = preset;
    GearInput.hfP0_mn[i] = 1.1L;
    GearInput.haP0_mn[i] = 1.3L;
    GearInput.rhoaP0_mn[i] = 0.3L;
    GearInput.alprP0[i] = 7;
    GearInput.prP0_mn[i] = 0.03L;
    GearInput.alkP0[i] = 40;
    GearInput.hFfP0_mn[i] = 0.7L;
    ToolProfileName[i] = "alt";
  };
  load(1, 3);
  ApplyToolPreset(1);
  EXPECT_EQ(GearInput.haP0_mn[1], 1.4L);
  EXPECT_EQ(GearInput.rhoaP0_mn[1], 0.4L);
  EXPECT_EQ(GearInput.alprP0[1], 6);
  EXPECT_EQ(GearInput.prP0_mn[1], 0.02L);
  EXPECT_EQ(GearInput.alkP0[1], 20);
  EXPECT_EQ(GearInput.hFfP0_mn[1], 1);
  EXPECT_EQ(ToolProfileName[1], "Protub.");

  load(1, 2);
  ApplyToolPreset(1);
  EXPECT_EQ(GearInput.rhoaP0_mn[1], 0.375L);
  EXPECT_EQ(ToolProfileName[1], "Normal");

  load(1, 4);  // entered values stay
  ApplyToolPreset(1);
  EXPECT_EQ(GearInput.haP0_mn[1], 1.3L);
  EXPECT_EQ(GearInput.alkP0[1], 40);
  EXPECT_EQ(ToolProfileName[1], "");

  load(1, 9);  // protuberance removed only
  ApplyToolPreset(1);
  EXPECT_EQ(GearInput.alprP0[1], 0);
  EXPECT_EQ(GearInput.prP0_mn[1], 0);
  EXPECT_EQ(GearInput.haP0_mn[1], 1.3L);
  EXPECT_EQ(ToolProfileName[1], "Normal");

  load(1, 7);  // no preset: nothing at all
  ApplyToolPreset(1);
  EXPECT_EQ(GearInput.haP0_mn[1], 1.3L);
  EXPECT_EQ(ToolProfileName[1], "alt");
}
