// The full results report (geometry and load capacity, as the batch report writes it) of
// two calculated pairs, pinned byte for byte in text and tab-separated form: the
// program's default pair and the shipped internal example (data/INNEN_vyr.txt). Their key
// values are checked against independent evaluations: the geometry by pair_values.py (run
// on the tab-separated golden files by CTest), the safeties and lives here against the
// load-capacity tests' own rating, so a change of the calculation or the report that
// moves a value shows.
// On a mismatch the actual output is left beside the test binary as "actual-<name>".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/codepage.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "report/excerpt_report.h"
#include "report/full_report.h"
#include "report/workshop.h"
#include "tests/calc/strength_reference.h"
#include "tests/report/full_report_fixture.h"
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

  // rel_h, rel_f: the agreement of the pitting and root safeties with the reference.
  void ExpectFullReportGoldens(const std::string& name, double rel_h, double rel_f) {
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    const strength_ref::Rating ref = strength_ref::RefRate();
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_REL(GearResults.SH[i], ref.SH[i], rel_h);
      EXPECT_REL(GearResults.SF[i], ref.SF[i], rel_f);
    }
    ConfigSettings.TextDevice = kDeviceScreen;
    ASSERT_TRUE(PrintFullReport(kReportBoth));
    ASSERT_EQ(delivery.calls.size(), 1u);
    ExpectGolden(delivery.calls[0].content, name + ".txt");
    ConfigSettings.TextDevice = kDeviceTabFile;
    ReportCopyNumber = 0;
    ASSERT_TRUE(PrintFullReport(kReportBoth));
    ExpectGolden(ReadBytes("$$$1.txt"), name + ".tab");
  }

  void ExpectGolden(const std::string& actual, const std::string& name) {
    const std::string expected = ReadBytes(std::string(VYR1_TEST_DIR) + "/golden/" + name);
    EXPECT_EQ(actual, expected) << "golden " << name << " differs; actual output left as "
                                << (old_cwd_ / ("actual-" + name)).string();
    if (actual != expected) WriteBytes(old_cwd_ / ("actual-" + name), actual);
  }
};

TEST_F(ExampleReportTest, DefaultPair) { ExpectFullReportGoldens("example_default", 1e-6, 1e-4); }

// Quality 7 (the default pair has 6): the running-in allowance of the dynamic factor
// follows the grade.
TEST_F(ExampleReportTest, InternalExample) {
  LoadShippedProject("INNEN");
  ExpectFullReportGoldens("example_internal", 1e-6, 1e-4);
}

// A left-hand helix is rated and measured by the size of its angle: the mirror image of
// the default pair (and of an odd helical gear, which gets its dimension over pins by the
// same rule) reports the same values; only the signed helix angles show the other hand.
TEST_F(ExampleReportTest, MirrorImagePairReportsTheSameValues) {
  for (const int z1 : {16, 17}) {
    SCOPED_TRACE(z1);
    std::vector<TabRow> reports[2];
    for (int hand = 0; hand < 2; ++hand) {
      InitGearPairModule();
      GearInput.z[1] = z1;
      GearPairInput.beta = hand == 0 ? 9 : -9;
      CalculateAll();
      ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
      ConfigSettings.TextDevice = kDeviceTabFile;
      ReportCopyNumber = 0;
      ASSERT_TRUE(PrintFullReport(kReportBoth));
      reports[hand] = TabRows(ReadBytes("$$$1.txt"));
    }
    const auto& right = reports[0];
    const auto& left = reports[1];
    ASSERT_EQ(right.size(), left.size());
    auto unsigned_value = [](std::string v) {
      std::erase(v, ' ');
      if (!v.empty() && v[0] == '-') v.erase(0, 1);
      return v;
    };
    int mirrored_rows = 0;
    for (std::size_t r = 0; r < right.size(); ++r) {
      if (right[r] == left[r]) continue;
      SCOPED_TRACE(testing::PrintToString(right[r]) + " / " + testing::PrintToString(left[r]));
      ASSERT_EQ(right[r].size(), left[r].size());
      ASSERT_GE(right[r].size(), 4u);
      for (std::size_t f = 0; f < 3; ++f) EXPECT_EQ(right[r][f], left[r][f]);
      for (std::size_t f = 3; f < right[r].size(); ++f)
        EXPECT_EQ(unsigned_value(right[r][f]), unsigned_value(left[r][f]));
      ++mirrored_rows;
    }
    EXPECT_GE(mirrored_rows, 1);  // the helix angle itself
    EXPECT_LE(mirrored_rows, 3);
  }
}

// Clutch toothing (z1 + z2 = 0, centre distance 0) calculated from the default pair with the
// wheel made the hub: the geometry runs through, the load capacity is skipped with its
// warning, and the full report gives its geometry part.
TEST_F(ExampleReportTest, ClutchToothingGeometryPart) {
  GearInput.z[2] = -16;
  GearInput.x[2] = -0.52L;
  GearPairInput.a = 0;
  TipInputMode[1] = TipInputMode[2] = 2;
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  EXPECT_EQ(GearPairInput.a, 0);
  EXPECT_EQ(CalcMessageList.Entries[CalcMessageList.Count], "Warnung: z1+z2=0 !");
  ConfigSettings.TextDevice = kDeviceScreen;
  ASSERT_TRUE(PrintFullReport(kReportGeometry));
  ASSERT_EQ(delivery.calls.size(), 1u);
  ExpectGolden(delivery.calls[0].content, "example_clutch.txt");
  ConfigSettings.TextDevice = kDeviceTabFile;
  ReportCopyNumber = 0;
  ASSERT_TRUE(PrintFullReport(kReportGeometry));
  ExpectGolden(ReadBytes("$$$1.txt"), "example_clutch.tab");
}

// The excerpt (both pages) and the workshop printouts of both gears of the calculated
// default pair, metric in the three forms and in inch as text, and of the same pair under
// a load its gears do not endure (safeties below 1, with their service lives).
struct ShortCalculatedCase {
  const char* name;
  void (*set)();
};

class CalculatedShortReportTest : public ExampleReportTest,
                                  public ::testing::WithParamInterface<ShortCalculatedCase> {
 protected:
  std::string Run(OutputDevice device) {
    ConfigSettings.TextDevice = device;
    ConfigSettings.HtmlBrowserProgram = "/usr/bin/browser";
    std::string out;
    for (const auto& report :
         {+[] { return PrintExcerptReport(kReportBoth); }, +[] { return WorkshopPrintout(1); },
          +[] { return WorkshopPrintout(2); }}) {
      delivery.calls.clear();
      ReportCopyNumber = 0;
      EXPECT_TRUE(report());
      if (device == kDeviceScreen)
        out += delivery.calls.empty() ? std::string() : delivery.calls[0].content;
      else if (device == kDeviceTabFile)
        out += ReadBytes("$$$1.txt");
      else
        out += ReadBytes("vyr1.htm");
      std::filesystem::remove("vyr1.htm");
    }
    return out;
  }
};

TEST_P(CalculatedShortReportTest, ExcerptAndWorkshop) {
  GetParam().set();
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  const strength_ref::Rating ref = strength_ref::RefRate();
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_REL(GearResults.SH[i], ref.SH[i], 1e-6);
    EXPECT_REL(GearResults.SF[i], ref.SF[i], 1e-4);
    EXPECT_REL(GearResults.tH1[i], ref.tH1[i], 1e-3);
    EXPECT_REL(GearResults.tH2[i], ref.tH2[i], 1e-3);
    EXPECT_REL(GearResults.tF[i], ref.tF[i], 1e-2);
  }
  const std::string base = std::string("calculated_") + GetParam().name;
  ExpectGolden(Run(kDeviceScreen), base + ".txt");
  if (NumberFormatSettings.UnitSystem == 1) return;
  ExpectGolden(Run(kDeviceTabFile), base + ".tab");
  ExpectGolden(Run(kDeviceHtmlFile), base + ".htm");
}

const ShortCalculatedCase kCalculatedCases[] = {
    {"default", [] {}},
    {"inch", [] { NumberFormatSettings.UnitSystem = 1; }},
    {"overload", [] { GearPairInput.P = 1400; }},
};

INSTANTIATE_TEST_SUITE_P(Pairs, CalculatedShortReportTest, ::testing::ValuesIn(kCalculatedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
