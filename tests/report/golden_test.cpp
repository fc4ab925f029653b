// A small synthetic report in the three forms, pinned byte for byte: frames, headers, page
// breaks, table rows and unit rows. On a mismatch the actual output is left beside the
// test binary as "actual-<golden name>".
#include <gtest/gtest.h>

#include "base/codepage.h"
#include "report/report_lines.h"
#include "report/report_units.h"
#include "tests/report/report_fixture.h"

namespace {

// The explanation file of the synthetic message: its cause needs three lines of 64.
void WriteExplanations() {
  WriteBytes("vyr1.err",
             "Warnung: Zahnfuss < zulaessig\n"
             "Die Zahnfussspannung liegt ueber der zulaessigen Spannung des Werkstoffs, weil "
             "das Drehmoment fuer diese Baugroesse zu hoch gewaehlt wurde.\n"
             "Modul oder Zahnbreite vergroessern.\n");
}

// One set of calls; the device decides the form.
void WriteSyntheticReport(OutputDevice device) {
  BlockConfig.LinesPerPage = 30;
  AddCalcMessage("Warnung: Zahnfuss < zulaessig");
  WriteExplanations();

  InitReport("", "Stirnradpaar 17/53 & Co <Test>", "Geometrie nach DIN 3960", "Seite 3", "", 0);
  SetColumnHeadings("", "Zeichen", "Einheit", "Rad 1", "Rad 2");
  OpenOutput(device, "synth");
  ASSERT_EQ(RunFlags.AbortFlag, 0);
  OpenReportFile();
  ASSERT_EQ(RunFlags.AbortFlag, 0);

  OutPageHeader(1);
  OutPairRow("Zähnezahl"_cp437, "z", "", "17", "-53");
  OutLengthPair("Normalmodul", "mn", "4.5", "4.5");
  OutValueRow("Betriebseingriffswinkel mit langem Text", "αw"_cp437, "°"_cp437, "23.946");
  OutLength("Achsabstand", "a", "250.00");
  OutStress("Zahnfussspannung", "σF"_cp437, "312.5");
  OutForce("Umfangskraft", "Ft", "12500");
  OutMicronPair("Flankenlinien-Winkelabweichung", "fHß"_cp437, "12.5", "14");
  OutLine("Hinweis: a < b & c > d");
  OutPageEnd();

  NumberFormatSettings.UnitSystem = 1;
  OutPageHeader(0);
  OutLength("Achsabstand", "a", "250.00");
  OutStress("Zahnfussspannung", "σF"_cp437, "312.5");
  OutForce("Umfangskraft", "Ft", "12500");
  OutMicronPair("Flankenlinien-Winkelabweichung", "fHß"_cp437, "12.5", "14");
  NumberFormatSettings.UnitSystem = 0;
  OutMessagesSection();
  CloseOutput();
}

class GoldenTest : public ReportTest {
 protected:
  void ExpectGolden(const std::string& actual, const std::string& name) {
    const std::string expected = ReadBytes(std::string(VYR1_TEST_DIR) + "/golden/" + name);
    EXPECT_EQ(actual, expected) << "golden " << name << " differs; actual output left as "
                                << (old_cwd_ / ("actual-" + name)).string();
    if (actual != expected) WriteBytes(old_cwd_ / ("actual-" + name), actual);
  }
};

TEST_F(GoldenTest, TextFormOnTheScreenDevice) {
  WriteSyntheticReport(kDeviceScreen);
  ASSERT_EQ(delivery.calls.size(), 1u);
  EXPECT_EQ(delivery.calls[0].kind, "viewer");
  ExpectGolden(delivery.calls[0].content, "synthetic.txt");
}

TEST_F(GoldenTest, TabSeparatedForm) {
  WriteSyntheticReport(kDeviceTabFile);
  ExpectGolden(ReadBytes("$$$1.txt"), "synthetic.tab");
}

TEST_F(GoldenTest, HtmlForm) {
  ConfigSettings.HtmlBrowserProgram = "/usr/bin/browser";
  WriteSyntheticReport(kDeviceHtmlFile);
  ExpectGolden(ReadBytes("vyr1.htm"), "synthetic.htm");
}

}  // namespace
