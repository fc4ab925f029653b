#include "cad/cad_settings.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CadSettingsTest, StartValuesWithoutConfiguration) {
  CadSettings.LayerColour[3] = 99;
  CadOutputState.CadCode = 1;
  InitCadSettings();
  const char* names[] = {"0", "1", "2", "3", "4", "5"};
  const int colours[] = {1, 2, 2, 2, 3, 1};
  const int widths[] = {3, 1, 1, 1, 2, 3};
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(CadSettings.LayerName[i], names[i]);
    EXPECT_EQ(CadSettings.LayerColour[i], colours[i]);
    EXPECT_EQ(CadSettings.LayerWidth[i], widths[i]);
  }
  for (int n = 16; n <= 31; ++n) {
    EXPECT_EQ(CadSettings.HighLayerColour[n], n - 15);
    EXPECT_EQ(CadSettings.HighLayerWidth[n], 1);
  }
  EXPECT_EQ(CadSettings.TextStyleName, "TXT8");
  EXPECT_EQ(CadSettings.TextWidthFactor, 1.0L);
  EXPECT_EQ(CadSettings.PlotCommandCount, 1);
  EXPECT_EQ(CadSettings.PlotCommandLines[5], "C:\\KARVENO\\WKARVENO KARVENO.DXF /M1.0");
  EXPECT_EQ(CadSettings.Decimals, 6);
  EXPECT_NEAR(static_cast<double>(ViewSettings.DefaultViewAngles[0]), -15 * M_PI / 180, 1e-15);
  EXPECT_NEAR(static_cast<double>(ViewSettings.DefaultViewAngles[2]), 210 * M_PI / 180, 1e-15);
  EXPECT_EQ(CadOutputState.CadCode, 3);
  EXPECT_EQ(CadOutputState.FileName, std::string(59, ' '));
  EXPECT_EQ(DrawingExtents.Width, 160);
  EXPECT_EQ(DrawingExtents.Height, 120);
}
