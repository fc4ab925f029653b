// The table writer in the three forms, pinned byte for byte beside the report goldens. On a
// mismatch the actual output is left beside the test binary as "actual-<golden name>".
#include "dbase-dataset/html_table_writer.h"

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "report/report_lines.h"
#include "tests/report/report_fixture.h"

namespace {

const std::string kGoldenDir = std::string(VYR1_SOURCE_DIR) + "/tests/report/golden/";

// The page header, then three tables: two columns with a third width that is never reached, two columns with a
// zero second width, and four columns.
void WriteTables(OutputDevice device) {
  InitReport("", "Tabelle ZAHNRAD", "", "", "", 0);
  OpenOutput(device, "tabelle");
  ASSERT_EQ(RunFlags.AbortFlag, 0);
  OpenReportFile();
  ASSERT_EQ(RunFlags.AbortFlag, 0);
  // As the browse window prints: the page header and an empty line first.
  OutPageHeader(0);
  OutLine("");
  {
    HtmlTableWriter w;
    w.Init({11, 21, 0, 9, 9, 9, 9}, {"Feld", "Inhalt & <Wert>", "nie", "nie", "", "", ""});
    w.Row({"Größe"_cp437, "Zähnezahl"_cp437, "x", "x", "", "", ""});
    w.Row({"A&B", "a < b > c", "x", "", "", "", ""});
  }
  {
    HtmlTableWriter w;
    w.Init({11, 0, 0, 0, 0, 0, 0}, {"Nr", "Text", "", "", "", "", ""});
    w.Row({"1", std::string(50, 'a') + std::string(20, 'b'), "", "", "", "", ""});
  }
  {
    HtmlTableWriter w;
    w.Init({6, 8, 5, 7, 0, 0, 0}, {"NAME", "MODUL", "Z", "BREITE", "", "", ""});
    w.Row({"Rad 1", "4.5", "17", "40.00", "", "", ""});
    w.Row({"Rad 2", "4.5", "-53", "38.50", "", "", ""});
  }
  CloseOutput();
}

class HtmlTableWriterTest : public ReportTest {
 protected:
  void ExpectGolden(const std::string& actual, const std::string& name) {
    const std::string expected = ReadBytes(kGoldenDir + name);
    EXPECT_EQ(actual, expected) << "golden " << name << " differs; actual output left as "
                                << (old_cwd_ / ("actual-" + name)).string();
    if (actual != expected) WriteBytes(old_cwd_ / ("actual-" + name), actual);
  }
};

TEST_F(HtmlTableWriterTest, TabSeparatedForm) {
  WriteTables(kDeviceTabFile);
  ExpectGolden(ReadBytes("$$$1.txt"), "table_writer.tab");
}

TEST_F(HtmlTableWriterTest, HtmlForm) {
  ConfigSettings.HtmlBrowserProgram = "/usr/bin/browser";
  WriteTables(kDeviceHtmlFile);
  ExpectGolden(ReadBytes("vyr1.htm"), "table_writer.htm");
}

// The text form, as on the text-file device (that device's header would name the chosen
// temporary directory).
TEST_F(HtmlTableWriterTest, TextForm) {
  WriteTables(kDeviceScreen);
  ASSERT_EQ(delivery.calls.size(), 1u);
  ExpectGolden(delivery.calls[0].content, "table_writer.txt");
}

TEST_F(HtmlTableWriterTest, KeepsTheTextsOfTheLastRowCutToSixtyCharacters) {
  InitReport("", "", "", "", "", 0);
  OpenOutput(kDeviceTabFile, "tabelle");
  OpenReportFile();
  HtmlTableWriter w;
  w.Init({5, 5, 0, 0, 0, 0, 0}, {std::string(61, 'k'), "b", "", "", "", "", ""});
  EXPECT_TRUE(w.RuleAfterRow);
  EXPECT_EQ(w.Text[0], std::string(60, 'k'));
  EXPECT_EQ(w.Width[7], 0);
  w.Row({"x", std::string(75, 'z'), "", "", "", "", ""});
  EXPECT_EQ(w.Text[1], std::string(60, 'z'));
}

}  // namespace
