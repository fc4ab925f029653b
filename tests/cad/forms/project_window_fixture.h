#pragma once
// A graphics window on a 640x480 virtual screen with the project modules set up, for tests
// that draw a read and calculated project and replay what the window holds.
#include "base/settings.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/cad/virtual_screen.h"
#include "tests/calc/project_file_fixture.h"

class ProjectWindowTest : public ProjectFileTest {
 protected:
  void SetUp() override {
    TestApp();
    ProjectFileTest::SetUp();
    InitGraphicsDefaults();
    InitPrintDefaults();
    InitConfigSettings();
    InitCadSettings();
    InitCadOutput();
    InitGraphicsWindow();
    GraphicsDefaults.BackgroundColour = 0xFFFFFF;
    screen.Open(&win);
  }
  void TearDown() override {
    screen.Close();
    ProjectFileTest::TearDown();
  }
  TGraphWindow win;
  VirtualScreen screen;
  TGraphDevice& device = screen.device;
};
