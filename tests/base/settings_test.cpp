#include "base/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/shared_state.h"

TEST(SettingsTest, StartValues) {
  ConfigSettings.TextDevice = 7;
  GraphicsDefaults.ZoomFactor = 3;
  InitSharedState();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitConfigSettings();
  EXPECT_EQ(GraphicsDefaults.ZoomFactor, 1.02L);
  EXPECT_EQ(GraphicsDefaults.GraphicsTextStyle, "gothic l");
  EXPECT_EQ(GraphicsDefaults.ZoomX2, 640);
  EXPECT_EQ(PrintDefaults.TextWindowWidth, 700);
  EXPECT_EQ(PrintDefaults.PrintFontName, "Courier");
  EXPECT_EQ(PrintDefaults.PrinterOrientation, 2);
  // A printout after a fresh start: scale 1, origin 0, no frame.
  EXPECT_EQ(PrintDefaults.PrintScaleX, 1.0);
  EXPECT_EQ(PrintDefaults.PrintOriginY, 0);
  EXPECT_EQ(PrintDefaults.PrintBorder, 0);
  EXPECT_EQ(ConfigSettings.TextDevice, 1);
  EXPECT_EQ(ConfigSettings.InputWindowScale, 100);
  EXPECT_EQ(ConfigSettings.TextProgram, "C:\\WINDOWS\\WRITE.EXE");
  EXPECT_EQ(Directories.ProgramPath, std::filesystem::current_path().string());
  EXPECT_EQ(Directories.DefaultDataDir, Directories.ProgramPath);
}
