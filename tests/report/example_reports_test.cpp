// The geometry part of the full results report of two calculated pairs, pinned byte for
// byte in text and tab-separated form: the program's default pair and the shipped
// internal example (data/INNEN_vyr.txt). Their key values were checked against
// independent evaluations (pair_values.py, run on the tab-separated golden files by
// CTest), so a change of the calculation or the report that moves a value shows here.
// On a mismatch the actual output is left beside the test binary as "actual-<name>".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/codepage.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "report/full_report.h"
#include "tests/report/report_fixture.h"

namespace {

class ExampleReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    InitGearPairModule();
  }

  // A shipped project from its readable source: '#' lines are comments, the rest is the
  // project file in UTF-8.
  void LoadShippedProject(const std::string& name) {
    std::ifstream in(std::string(VYR1_SOURCE_DIR) + "/data/" + name + "_vyr.txt");
    ASSERT_TRUE(in) << name;
    std::string text;
    for (std::string line; std::getline(in, line);)
      if (line.empty() || line[0] != '#') text += line + "\n";
    WriteBytes(name + ".vyr", Utf8ToBytes(text, CodePage::Cp437));
    LoadProjectFile(name + ".vyr");
    ASSERT_EQ(RunFlags.AbortFlag, 0) << name;
  }

  void ExpectGeometryGoldens(const std::string& name) {
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    ConfigSettings.TextDevice = kDeviceScreen;
    ASSERT_TRUE(PrintFullReport(kReportGeometry));
    ASSERT_EQ(delivery.calls.size(), 1u);
    ExpectGolden(delivery.calls[0].content, name + ".txt");
    ConfigSettings.TextDevice = kDeviceTabFile;
    ReportCopyNumber = 0;
    ASSERT_TRUE(PrintFullReport(kReportGeometry));
    ExpectGolden(ReadBytes("$$$1.txt"), name + ".tab");
  }

  void ExpectGolden(const std::string& actual, const std::string& name) {
    const std::string expected = ReadBytes(std::string(VYR1_TEST_DIR) + "/golden/" + name);
    EXPECT_EQ(actual, expected) << "golden " << name << " differs; actual output left as "
                                << (old_cwd_ / ("actual-" + name)).string();
    if (actual != expected) WriteBytes(old_cwd_ / ("actual-" + name), actual);
  }
};

TEST_F(ExampleReportTest, DefaultPairGeometry) { ExpectGeometryGoldens("example_default"); }

TEST_F(ExampleReportTest, InternalExampleGeometry) {
  LoadShippedProject("INNEN");
  ExpectGeometryGoldens("example_internal");
}

}  // namespace
