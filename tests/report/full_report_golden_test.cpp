// The result reports pinned byte for byte in their three forms (date and time from the
// injected clock). On a mismatch the actual output is left beside the test binary as
// "actual-<golden name>".
#include <gtest/gtest.h>

#include <functional>

#include "report/excerpt_report.h"
#include "report/workshop.h"
#include "tests/report/full_report_fixture.h"

namespace {

class ReportGoldenTest : public ResultReportTest {
 protected:
  void ExpectGolden(const std::string& actual, const std::string& name) {
    const std::string expected = ReadBytes(std::string(VYR1_TEST_DIR) + "/golden/" + name);
    EXPECT_EQ(actual, expected) << "golden " << name << " differs; actual output left as "
                                << (old_cwd_ / ("actual-" + name)).string();
    if (actual != expected) WriteBytes(old_cwd_ / ("actual-" + name), actual);
  }
  // The text form as the screen viewer gets it.
  std::string Screen(const std::function<bool()>& report) {
    ConfigSettings.TextDevice = kDeviceScreen;
    EXPECT_TRUE(report());
    return delivery.calls.empty() ? std::string() : delivery.calls.back().content;
  }
  std::string Tab(const std::function<bool()>& report) {
    ConfigSettings.TextDevice = kDeviceTabFile;
    ReportCopyNumber = 0;
    EXPECT_TRUE(report());
    return ReadBytes("$$$1.txt");
  }
  std::string Html(const std::function<bool()>& report) {
    ConfigSettings.TextDevice = kDeviceHtmlFile;
    ConfigSettings.HtmlBrowserProgram = "/usr/bin/browser";
    EXPECT_TRUE(report());
    const std::string bytes = ReadBytes("vyr1.htm");
    std::filesystem::remove("vyr1.htm");  // the next report writes it anew without a question
    return bytes;
  }
};

// The filled pair (hand-set results): the full report in its three forms.
TEST_F(ReportGoldenTest, FilledPairFullReport) {
  const auto report = [] { return PrintFullReport(kReportBoth); };
  ExpectGolden(Screen(report), "filled_full.txt");
  ExpectGolden(Tab(report), "filled_full.tab");
  ExpectGolden(Html(report), "filled_full.htm");
}

// Excerpt (both pages, the geometry page alone for clutch toothing) followed by the
// workshop printout of gear 1, for four kinds of pair, in the three forms.
struct ShortReportCase {
  const char* name;
  void (*set)();
};

class ShortReportGoldenTest : public ReportGoldenTest,
                              public ::testing::WithParamInterface<ShortReportCase> {};

TEST_P(ShortReportGoldenTest, ExcerptAndWorkshop) {
  GetParam().set();
  const bool clutch = GearInput.z[1] + GearInput.z[2] == 0;
  const auto excerpt = [clutch] {
    return PrintExcerptReport(clutch ? kReportGeometry : kReportBoth);
  };
  const auto workshop = [] { return WorkshopPrintout(1); };
  const std::string base = std::string("short_") + GetParam().name;
  std::string text = Screen(excerpt);
  text += Screen(workshop);
  std::string tab = Tab(excerpt);
  tab += Tab(workshop);
  std::string html = Html(excerpt);
  html += Html(workshop);
  ExpectGolden(text, base + ".txt");
  ExpectGolden(tab, base + ".tab");
  ExpectGolden(html, base + ".htm");
}

const ShortReportCase kShortCases[] = {
    {"filled", [] {}},
    {"low_safety",
     [] {
       GearResults.SH[1] = 0.92L;
       GearResults.tH1[1] = 4120;
       GearResults.tH2[1] = 8700;
       GearResults.SF[2] = 0.85L;
       GearResults.tF[2] = 310;
       GearInput.q.Fill(0.15L);
       GearInput.Aq.Fill(0.05L);
       auto& t = TestDimensions;
       for (int i = 1; i <= 2; ++i) {
         t.W_xemaxq[i] = t.W_xemax[i] + 0.41L;
         t.W_xeminq[i] = t.W_xemin[i] + 0.33L;
         t.MdK_xemaxq[i] = t.MdK_xemax[i] + 0.62L;
         t.MdK_xeminq[i] = t.MdK_xemin[i] + 0.5L;
         t.MdR_xemaxq[i] = t.MdR_xemax[i] + 0.6L;
         t.MdR_xeminq[i] = t.MdR_xemin[i] + 0.48L;
       }
     }},
    {"inch", [] { NumberFormatSettings.UnitSystem = 1; }},
    {"clutch",
     [] {
       GearInput.z[2] = -16;
       GearPairResults.AaText = "";
     }},
};

INSTANTIATE_TEST_SUITE_P(Pairs, ShortReportGoldenTest, ::testing::ValuesIn(kShortCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
