// Paging of the text form and the row forms of the tab-separated and HTML output.
#include <gtest/gtest.h>

#include <sstream>

#include "base/codepage.h"
#include "report/report_lines.h"
#include "report/report_rules.h"
#include "report/report_units.h"
#include "tests/report/report_fixture.h"

namespace {

class PagesTest : public ReportTest {
 protected:
  // Opens a screen report; the text reaches the recorded viewer on Close().
  void Open(OutputDevice device = kDeviceScreen) {
    InitReport("", "Kopfzeile 2", "Kopfzeile 3", "Kopfzeile 4", "", 0);
    SetColumnHeadings("", "Zeichen", "Einheit", "1", "2");
    OpenOutput(device, "");
    OpenReportFile();
    ASSERT_EQ(RunFlags.AbortFlag, 0);
  }
  std::string CloseScreen() {
    CloseOutput();
    EXPECT_EQ(delivery.calls.size(), 1u);
    return delivery.calls.empty() ? "" : delivery.calls[0].content;
  }
  static int Count(const std::vector<std::string>& lines, const std::string& what) {
    int n = 0;
    for (const auto& l : lines) n += l.find(what) != std::string::npos;
    return n;
  }
};

TEST_F(PagesTest, LineThatWouldBeTheLastOfAPageMovesToANewFramedPage) {
  BlockConfig.LinesPerPage = 66;
  Open();
  OutPageHeader(1);  // 16 lines
  const int header_lines = ReportOutputState.LineNo;
  ASSERT_EQ(header_lines, 16);
  for (int i = 1; i <= 66 - header_lines; ++i) OutLine("Zeile " + std::to_string(i));
  const auto lines = Lines(CloseScreen());
  // Zeile 50 would be line 66: a form feed, a new header of the same kind and an empty
  // line come first.
  ASSERT_EQ(lines.size(), 16u + 49u + 1u + 16u + 1u + 1u);
  EXPECT_EQ(lines[16 + 48], "       Zeile 49");
  EXPECT_EQ(lines[65], "\f");
  EXPECT_NE(lines[66].find('\xC9'), std::string::npos);  // frame top
  EXPECT_NE(lines[66 + 2].find("Blatt  2"), std::string::npos);
  EXPECT_NE(lines[66 + 13].find("Zeichen"), std::string::npos);  // kind 1 again
  EXPECT_EQ(lines[66 + 15], "       ");                          // the header's own empty line
  EXPECT_EQ(lines[66 + 16], "       ");                          // the page break's
  EXPECT_EQ(lines[66 + 17], "       Zeile 50");
}

TEST_F(PagesTest, PagesShorterThanTheirHeaderEndWithoutRecursion) {
  BlockConfig.LinesPerPage = 5;
  Open();
  OutPageHeader(1);
  for (int i = 1; i <= 4; ++i) OutLine("Inhalt " + std::to_string(i));
  OutPageEnd();
  OutPageHeader(0);
  OutLine("Inhalt 5");
  const auto lines = Lines(CloseScreen());
  // Every content line is written once, each on a page of its own behind a full header.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Count(lines, "Inhalt " + std::to_string(i)), 1) << i;
  EXPECT_EQ(Count(lines, "Blatt"), 7);
  EXPECT_EQ(Count(lines, "\f"), 6);
  EXPECT_EQ(ReportOutputState.Page, 7);
}

TEST_F(PagesTest, HeaderOnFirstPageOnlySeparatesPagesByFormFeedLines) {
  ConfigSettings.PrintHeaderMode = 2;
  BlockConfig.LinesPerPage = 20;
  Open();
  OutPageHeader(0);  // 13 lines
  for (int i = 1; i <= 30; ++i) OutLine("Zeile " + std::to_string(i));
  OutPageEnd();      // writes nothing
  OutPageHeader(0);  // no second header
  OutLine("Ende");
  const auto lines = Lines(CloseScreen());
  EXPECT_EQ(Count(lines, "\xC9"), 1);
  EXPECT_EQ(Count(lines, "Blatt"), 0);  // no sheet number with header mode 2
  // Line 20 of page 1 (Zeile 7) and every 20th line after start with a form feed line.
  ASSERT_EQ(lines[13 + 6], "\f");
  EXPECT_EQ(lines[13 + 7], "       Zeile 7");
  EXPECT_EQ(lines[13 + 7 + 20], "\f");
  // A report that ends inside a page closes with a form feed (no line end).
  EXPECT_EQ(lines.back(), "\f");
}

TEST_F(PagesTest, CompressedModeWritesNoRulesAndKeepsShortSectionsOnOnePage) {
  BlockConfig.TextPrintMode = 4;
  BlockConfig.LinesPerPage = 66;
  Open();
  OutPageHeader(1);
  OutValueRow("Wert", "x", "mm", "1.5");
  OutPairRow("Paar", "y", "mm", "1", "2");
  OutLine(OutRule());
  OutPageEnd();      // less than half a page: nothing
  OutPageHeader(0);  // and no new header
  OutLine("Zweiter Abschnitt");
  const auto lines = Lines(CloseScreen());
  for (const auto& l : lines) {
    EXPECT_EQ(l.find("$!$"), std::string::npos);
    EXPECT_EQ(l.find('\xC4'), std::string::npos);
    EXPECT_EQ(l.find('\xCD'), std::string::npos);
  }
  EXPECT_EQ(Count(lines, "\f"), 1);  // only the closing one
  EXPECT_EQ(Count(lines, "Zeichen"), 1);
  EXPECT_EQ(ReportOutputState.Page, 1);
  EXPECT_EQ(lines[0], "       ");  // one empty line ahead of the compressed header
}

TEST_F(PagesTest, BlankModeDrawsFramesAsBlankLines) {
  BlockConfig.TextPrintMode = 3;
  Open();
  OutPageHeader(0);
  const auto lines = Lines(CloseScreen());
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], std::string(77, ' '));
  EXPECT_EQ(lines[2].substr(7),
            "     VYR1/VYR1+  V1.0" + std::string(38, ' ') + "Blatt  1" + std::string(5, ' '));
}

TEST_F(PagesTest, TotalPagesShowsSheetOfTotal) {
  Open();
  ReportOutputState.TotalPages = 3;
  OutPageHeader(0);
  const auto lines = Lines(CloseScreen());
  const std::string title = lines[2].substr(7);
  EXPECT_EQ(title.find("Bl. 1 v. 3"), 57u);
}

TEST_F(PagesTest, HeaderSpaceLinesPrecedeTheFrame) {
  ConfigSettings.HeaderSpaceLines = 2;
  Open();
  OutPageHeader(0);
  const auto lines = Lines(CloseScreen());
  EXPECT_EQ(lines[0], "       ");
  EXPECT_EQ(lines[1], "       ");
  EXPECT_EQ(lines[2][7], '\xC9');
  EXPECT_EQ(ReportOutputState.LineNo, 15);
}

// Line 2 of the header names the project's file, whose name the file system holds in
// UTF-8, in the report's code page: a character without a counterpart there shows as '?'.
// The path is left out by what the line shows, not by the name's bytes.
TEST_F(PagesTest, ProjectFileLineShowsTheNameInTheReportsCodePage) {
  const struct {
    const char* name;
    const char* dir;
    int command_line;
    std::string shown;
  } cases[] = {
      {"Zahnräder Müller", "/daten/wunor", 0,
       std::string("/daten/wunor/Zahnräder Müller.vyr"_cp437)},
      {"Łódź €", "/daten/Łódź", 0, std::string("/daten/?ód?/?ód? ?.vyr"_cp437)},
      {"../Zahnräder Müller.vyr", "/daten", 1, std::string("../Zahnräder Müller.vyr"_cp437)},
      {"Zahnräder Müller Öl", "/daten/Größen/Übersetzung/Öl", 0,
       std::string("/daten/Größen/Übersetzung/Öl/Zahnräder Müller Öl.vyr"_cp437)},
      {"M\xFCller", "/daten", 0, "/daten/M?ller.vyr"},
  };
  for (const auto& c : cases) {
    CurrentProject.ProjectName = c.name;
    CurrentProject.ProjectDir = c.dir;
    CurrentProject.OpenedFromCommandLine = c.command_line;
    Open();
    OutPageHeader(0);
    const auto lines = Lines(CloseScreen());
    delivery.calls.clear();
    ASSERT_GT(lines.size(), 4u) << c.name;
    const std::string& line = lines[4];
    // Columns 6 to 57, before the date.
    ASSERT_LE(c.shown.size(), 52u);
    EXPECT_EQ(line.substr(12, 52), c.shown + std::string(52 - c.shown.size(), ' ')) << c.name;
    EXPECT_EQ(line.substr(7 + 57, 10), "07.03.2003") << c.name;
    EXPECT_EQ(CurrentProject.ProjectName, c.name);  // the file keeps its name
  }
}

// The tab-separated and HTML files begin with their own file's name, blanks left out. The
// file system holds it in UTF-8; both files are Latin-1, so it reads as typed there, and a
// character Latin-1 has not, or the report's code page has not, shows as '?'.
TEST_F(PagesTest, TabSeparatedAndHtmlHeadersShowTheFileNameAsTyped) {
  ConfigSettings.HtmlBrowserProgram = "browser";
  const struct {
    OutputDevice device;
    const char* dir;
    std::string copy;  // the file the user receives, in that directory
    std::size_t line;
    std::string shown;
  } cases[] = {
      {kDeviceTabFile, "Büro Müller", "$$1.txt", 1, std::string("BüroMüller/$$$1.txt"_l1)},
      {kDeviceTabFile, "Łódź", "$$2.txt", 1, std::string("?ód?/$$$2.txt"_l1)},
      {kDeviceHtmlFile, "Büro Müller", "vyr1.htm", 0,
       std::string("<!-- BüroMüller/vyr1.htm -->"_l1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir + std::string(" ") + c.copy);
    std::filesystem::create_directories(dir_ / c.dir);
    Directories.TempDir = std::string(c.dir) + "/";
    Open(c.device);
    OutPageHeader(0);
    CloseOutput();
    const auto lines = Lines(ReadBytes(dir_ / c.dir / c.copy));
    ASSERT_GT(lines.size(), c.line);
    EXPECT_EQ(lines[c.line], c.shown);
  }
}

TEST_F(PagesTest, PauseQuestionBeforeEachPrintedPage) {
  Open();
  ReportOutputState.PausePerPage = 1;
  ui.Queue(Answer::Yes());
  OutPageHeader(0);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  ui.Queue(Answer::No());
  OutPageHeader(0);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ReportOutputState.Page, 1);
  ASSERT_EQ(ui.events.size(), 2u);
  EXPECT_EQ(ui.events[0].text, "Blatt in Drucker einlegen.  Fortfahren ?");
  CloseOutput();
  EXPECT_TRUE(delivery.calls.empty());  // an aborted report is not shown
}

TEST_F(PagesTest, TabSeparatedRowsUseTheTableDecimalMark) {
  for (int mark : {1, 2}) {
    NumberFormatSettings.TableDecimalMark = mark;
    ReportCopyNumber = 0;
    Open(kDeviceTabFile);
    OutValueRow("Wert", "x", "mm", "12.345");
    OutPairRow("Paar", "y", "mm", "1,5", "2.5");
    OutLine(OutRule());
    OutLine(OutDoubleRule());
    OutLine(std::string(kSkipLine));
    OutColumnHeadings();
    CloseOutput();
    const std::string expected =
        mark == 1 ? "Wert\tx\tmm\t12.345\nPaar\ty\tmm\t1.5\t2.5\n\tZeichen\tEinheit\t1\t2\n"
                  : "Wert\tx\tmm\t12,345\nPaar\ty\tmm\t1,5\t2,5\n\tZeichen\tEinheit\t1\t2\n";
    EXPECT_EQ(ReadBytes("$$$1.txt"), expected) << mark;
  }
}

TEST_F(PagesTest, HtmlTablesOpenAndCloseAroundTextLines) {
  ConfigSettings.HtmlBrowserProgram = "";
  ui.Queue(Answer::File((dir_ / "bericht.htm").string()));
  Open(kDeviceHtmlFile);
  OutPairRow("A", "a", "mm", "1", "2");  // opens a table with the heading row
  OutLine("Text");                       // closes it
  OutValueRow("B", "b", "mm", "3");      // opens one without headings
  OutPairRow("C", "c", "mm", "4", "5");  // stays in that table
  OutText("x & y");
  OutCellRow("<Zelle>");
  CloseOutput();
  const std::string html = ReadBytes(dir_ / "bericht.htm");
  EXPECT_EQ(html,
            "<TABLE BORDER = \"2\" WIDTH= \"100%\">\n"
            "<TR><TD><CENTER></CENTER></TD><TD>Zeichen</TD><TD>Einheit</TD><TD>1</TD><TD>2</TD>"
            "</TR>\n"
            "<TR><TD>A</TD><TD>a</TD><TD>mm</TD><TD>1</TD><TD>2</TD></TR>\n"
            "</TABLE>\n"
            "<br>Text\n"
            "<TABLE BORDER = \"2\" WIDTH= \"100%\">\n"
            "<TR><TD>B</TD><TD>b</TD><TD>mm</TD><TD><DIV ALIGN=RIGHT>3</DIV></TD></TR>\n"
            "<TR><TD>C</TD><TD>c</TD><TD>mm</TD><TD>4</TD><TD>5</TD></TR>\n"
            "</TABLE>\n"
            "<br>x &amp; y<TABLE BORDER = \"2\" WIDTH= \"100%\">\n"
            "<TR><TD>&lt;Zelle&gt;</TD></TR>\n"
            "</TABLE>\n"
            "</BODY>\n"
            "</HTML>\n");
}

TEST_F(PagesTest, LongTextsWrapIntoCellRowsOfAtMost64Characters) {
  Open(kDeviceDosFile);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Wort" + std::to_string(i) + " ";  // ~270 characters
  OutWrappedText(text);
  OutWrappedText("");
  OutWrappedText(std::string(72, 'k'));  // 72 characters stay one line
  CloseOutput();
  const auto lines = Lines(ReadBytes("OUTDOS.TXT"));
  ASSERT_GE(lines.size(), 6u);  // more than the five lines of the wrap buffer
  std::string joined;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 7u + 64u);
    EXPECT_EQ(lines[i].back(), ' ');  // broken after a blank
    joined += lines[i].substr(7);
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(lines.back(), "       " + std::string(72, 'k'));
}

TEST(NumberLineTest, NumberAtColumn40) {
  EXPECT_EQ(FormatNumberLine("Zeichnung Rad 1", "4711"),
            "Zeichnung Rad 1" + std::string(24, ' ') + "Nr.: 4711" + std::string(24, ' '));
}

struct UnitCase {
  std::string (*convert)(std::string_view);
  std::string in, out;
};

class UnitTextTest : public ::testing::TestWithParam<UnitCase> {
 protected:
  void SetUp() override { InitNumberFormatSettings(); }
};

TEST_P(UnitTextTest, ConvertsKeepingThePrecisionOfTheText) {
  EXPECT_EQ(GetParam().convert(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, UnitTextTest,
    ::testing::Values(UnitCase{ToInchText, "100.00", " 3.937"},  // width 2, 3 decimals
                      UnitCase{ToInchText, "", ""}, UnitCase{ToInchText, "   ", ""},
                      UnitCase{ToInchText, "254", "10.0"},     // no mark: width 2, 1 decimal
                      UnitCase{ToInchText, "2,54", " 0.100"},  // ',' read as the mark
                      UnitCase{ToPsiText, "312.5", "45324"}, UnitCase{ToPsiText, "1000", "145037"},
                      UnitCase{ToLbfText, "4448.22", "1000.000"},
                      UnitCase{ToMicroInchText, "25.4", "1000"},  // 1 µm = 1000/25.4 µin
                      UnitCase{ToMicroInchText, "2.54", "100.0"}));

TEST_F(PagesTest, InchRowsConvertAndLabelTheirUnits) {
  NumberFormatSettings.UnitSystem = 1;
  Open(kDeviceDosFile);
  OutMicronPair("Abweichung", "f", "25.4", "2.54");
  OutLength("Breite", "b", "25.40");
  CloseOutput();
  const auto lines = Lines(ReadBytes("OUTDOS.TXT"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(7 + 43, 3), "\xE6in");
  EXPECT_EQ(lines[0].substr(7 + 50, 4), "1000");
  EXPECT_EQ(lines[0].substr(7 + 61, 5), "100.0");
  EXPECT_EQ(lines[2].substr(7 + 43, 2), "in");
  EXPECT_EQ(lines[2].substr(7 + 55, 6), " 1.000");
}

}  // namespace
