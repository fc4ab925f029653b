// A shipped example project loaded and calculated, with the CAD output reset and every call
// of a drawing recorded instead of drawn: for drawings that open their own output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/diagram.h"
#include "calc/geometry_chain.h"
#include "tests/cad/recording_cad_target.h"
#include "tests/calc/project_file_fixture.h"

class ProjectDrawingTest : public ProjectFileTest {
 protected:
  void SetUp() override {
    ProjectFileTest::SetUp();
    InitGraphicsDefaults();
    InitPrintDefaults();
    InitCadSettings();
    InitCadOutput();
    ResetDiagramWindow();
    BatchCadExport = 0;
    SetCadTargetOverride(&rec);
  }
  void TearDown() override {
    SetCadTargetOverride(nullptr);
    ProjectFileTest::TearDown();
  }

  void Load(const std::string& stem) {
    ASSERT_EQ(ReadBytes(ShippedBytes(stem)).status, ProjectReadStatus::Ok);
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  }

  RecordingCadTarget rec;
};
