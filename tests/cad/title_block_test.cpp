/*
 * Draws the title block and its change rows into a call recorder, then checks what was recorded:
 * texts are picked out by their x position, lines by their coordinates and block inserts by their
 * text. The inputs are global settings and records that each test fills before it draws. Recorded
 * calls pile up from one drawing to the next, so a test that draws again clears them first.
 */
#include "cad/title_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "calc/project_records.h"
#include "tests/cad/recorded_drawing.h"

namespace {

class TitleBlockTest : public RecordedDrawingTest {
 protected:
  void SetUp() override {
    RecordedDrawingTest::SetUp();
    InitProjectRecords();
    // Points the logo lookup at the fixture's own directory, so a logo is found only once a test
    // writes one there.
    Directories.TempDir = tmp_.path();
    ConfigSettings.ChangeIndexStyle = 0;
  }

  // Fills entries 1 to count, as the log counts from 1. Entries above count keep their old
  // contents; ChangeCount alone says how many are valid.
  void SetChanges(int count) {
    ChangeLog.ChangeCount = static_cast<std::uint16_t>(count);
    for (int i = 1; i <= count; ++i) {
      ChangeLog.Changes[i].Text = "change " + std::to_string(i);
      ChangeLog.Changes[i].Date = "01.02.2026";
      ChangeLog.Changes[i].Editor = "ab";
    }
  }

  // The texts drawn at x.
  std::vector<Placed> At(double x) const {
    std::vector<Placed> out;
    for (const Placed& p : Texts())
      if (std::abs(p.x - x) < 1e-9) out.push_back(p);
    return out;
  }

  TempDir tmp_;
};

TEST_F(TitleBlockTest, TenChangesDrawTheNewestEightWithTheirOwnIndexes) {
  for (const int style : {0, 1}) {
    // Without this the second style would find the first style's eight rows as well, 16 in all.
    rec.calls.clear();
    ConfigSettings.ChangeIndexStyle = static_cast<std::uint16_t>(style);
    SetChanges(10);
    DrawChangeHistoryRows();
    const auto idx = At(21), txt = At(27);
    ASSERT_EQ(idx.size(), 8u);
    ASSERT_EQ(txt.size(), 8u);
    // Ten changes in eight rows leave out 1 and 2. The first index is therefore that of change 3,
    // "c" or "3", and does not restart at "a".
    EXPECT_EQ(idx.front().text, style == 0 ? "c" : "3");
    EXPECT_EQ(idx.back().text, style == 0 ? "j" : "10");
    EXPECT_EQ(txt.front().text, "change 3");
    EXPECT_EQ(txt.back().text, "change 10");
    // Eight rows from 10.7 to 40.1 are 4.2 apart; a ninth would stand at 44.3, above the limit of
    // 43 checked below.
    EXPECT_NEAR(idx.front().y, 10.7, 1e-9);
    EXPECT_NEAR(idx.back().y, 40.1, 1e-9);
    for (const Placed& p : Texts()) EXPECT_LT(p.y, 43) << p.text;
  }
}

TEST_F(TitleBlockTest, FewChangesStartAtTheBottomRowAndNoneDrawNothing) {
  SetChanges(2);
  DrawChangeHistoryRows();
  const auto idx = At(21);
  ASSERT_EQ(idx.size(), 2u);
  EXPECT_EQ(idx[0].text, "a");
  EXPECT_NEAR(idx[0].y, 10.7, 1e-9);
  EXPECT_EQ(At(66)[1].text, "ab");
  rec.calls.clear();
  SetChanges(0);
  DrawChangeHistoryRows();
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(TitleBlockTest, ReplacementTextsAreCutAndLeftOutWhenEmpty) {
  DrawingInfo.ReplacesText = "ABCDEFGHIJKLMNO";
  DrawTitleBlock("Name", "Zeile 2", "Nr");
  const auto replaces = At(118);
  ASSERT_EQ(replaces.size(), 1u);
  EXPECT_EQ(replaces[0].text, std::string("Ersatz für "_cp437) + "ABCDEFGHIJKLMNO");
  // The prefix has 11 characters and the name 15. The sum is 26 bytes only because the umlaut
  // takes one byte in code page 437; UTF-8 would give 27.
  EXPECT_EQ(replaces[0].text.size(), 26u);
  EXPECT_TRUE(At(162).empty());
  EXPECT_EQ(PrintDefaults.SheetFrameKind, 2);

  rec.calls.clear();
  // An empty text must suppress its prefix too, so nothing at all may stand at x = 118.
  DrawingInfo.ReplacesText = "";
  DrawingInfo.ReplacedByText = "123456789012345";
  DrawTitleBlock("Name", "", "Nr");
  EXPECT_TRUE(At(118).empty());
  ASSERT_EQ(At(162).size(), 1u);
  EXPECT_EQ(At(162)[0].text, "Ersetzt durch 123456789012345");
}

TEST_F(TitleBlockTest, FrameNamesAndInfoStandWhereTheSheetNeedsThem) {
  CadSettings.Row4Label = "Frei";
  DrawingInfo.DrawnName = "mb";
  DrawTitleBlock("Stirnrad", "Zahnrad 1", "4711");
  bool found = false;
  for (const Placed& p : Texts()) {
    if (p.text == "Stirnrad") {
      EXPECT_NEAR(p.y, 32.5, 1e-9);
    }
    if (p.text == "4711") {
      EXPECT_NEAR(p.y, 12, 1e-9);
    }
    if (p.text == "Zahnrad 1") {
      EXPECT_NEAR(p.y, 25, 1e-9);
    }
    if (p.text == "Frei") found = true;
  }
  EXPECT_TRUE(found);
  // "Name" and the drawn name; the empty names draw nothing.
  ASSERT_EQ(At(100).size(), 2u);
  bool frame = false;
  // The bottom frame line is matched exactly, including its direction from x = 205 to x = 18.
  for (const auto& l : All("line"))
    if (l == std::vector<double>{205, 5, 18, 5}) frame = true;
  EXPECT_TRUE(frame);
}

// The foot of the sheet names the project's file, whose name the file system holds in
// UTF-8, in the drawing's code page 437: a character without a counterpart there as '?'.
TEST_F(TitleBlockTest, FootNamesTheProjectFileInTheDrawingsCodePage) {
  ProgramIdentity.DataFileExt = "vyr";
  const struct {
    const char* name;
    const char* dir;
    // With 0 the foot is built as directory, slash, name, dot and extension; with 1 the name is
    // shown as given and the directory is ignored.
    int command_line;
    std::string shown;
  } cases[] = {
      {"Zahnräder Müller", "/daten/Größen", 0,
       std::string("/daten/Größen/Zahnräder Müller.vyr"_cp437)},
      {"Łódź €", "/daten", 0, std::string("/daten/?ód? ?.vyr"_cp437)},
      {"../Zahnräder Müller.vyr", "/daten", 1, std::string("../Zahnräder Müller.vyr"_cp437)},
      {"M\xFCller", "/daten", 0, "/daten/M?ller.vyr"},
  };
  for (const auto& c : cases) {
    CurrentProject.ProjectName = c.name;
    CurrentProject.ProjectDir = c.dir;
    CurrentProject.OpenedFromCommandLine = c.command_line;
    rec.calls.clear();
    DrawTitleBlock("a", "b", "c");
    const auto foot = At(18);
    ASSERT_EQ(foot.size(), 1u) << c.name;
    EXPECT_EQ(foot[0].text, c.shown) << c.name;
    EXPECT_NEAR(foot[0].y, 1.0, 1e-9);
  }
}

TEST_F(TitleBlockTest, TheLogoGoesOnTheScreenAndToThePlotterOnlyFromItsFile) {
  // A minimal DXF file with one line from (0,0) to (7,0). Placed at (75,10), it starts there and
  // ends at x = 82, which is what logo_line looks for.
  const std::string logo = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n7\n21\n0\n0\nEOF\n";
  const auto logo_line = [&] {
    for (const auto& l : All("line"))
      if (std::abs(l[0] - 75) < 1e-9 && std::abs(l[1] - 10) < 1e-9 &&
          std::abs(l[2] - 82) < 1e-9)
        return true;
    return false;
  };
  DrawTitleBlock("a", "b", "c");
  EXPECT_FALSE(logo_line());
  TempDir::Write(tmp_ / "$logo_1.dx$", logo);
  // The file exists by now, yet these outputs must show the logo neither as lines nor as an
  // insert.
  for (const std::uint16_t code : {kCadDxf, kCadIges, kCadText}) {
    rec.calls.clear();
    CadOutputState.CadCode = code;
    DrawTitleBlock("a", "b", "c");
    EXPECT_FALSE(logo_line()) << code;
    EXPECT_TRUE(rec.Of("insert").empty()) << code;
  }
  rec.calls.clear();
  CadOutputState.CadCode = kCadScreen;
  DrawTitleBlock("a", "b", "c");
  EXPECT_TRUE(logo_line());
  // The plotting program's file inserts the logo it defined from the file (at the start of
  // its blocks), and only then.
  CadOutputState.CadCode = kCadPlotter;
  rec.calls.clear();
  DrawTitleBlock("a", "b", "c");
  EXPECT_TRUE(rec.Of("insert").empty());
  // Even an empty block of this name is enough for the insert, since the title block refers to it
  // by name.
  BeginCadBlock("logo_1");
  EndCadBlock();
  // Drops the calls recorded while the block was defined, leaving only those of the title block.
  rec.calls.clear();
  DrawTitleBlock("a", "b", "c");
  EXPECT_EQ(rec.Of("insert"), Calls{"insert logo_1 75 10 0 1 1"});
  EXPECT_FALSE(logo_line());
}

}  // namespace
