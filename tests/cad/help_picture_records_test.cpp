// Help pictures through the drawing device end as display-list records.
#include <gtest/gtest.h>

#include "base/help.h"
#include "base/help_device.h"
#include "base/help_picture.h"
#include "cad/graph_help_device.h"
#include "tests/base/temp_dir.h"
#include "tests/cad/graph_window_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace {

using Records = std::vector<std::string>;

class HelpRecordsTest : public GraphWindowTest {
 protected:
  void SetUp() override {
    GraphWindowTest::SetUp();
    InitHelpPictures();
    InstallGraphHelpDevice();
  }
  // The help device goes first, so that no help call can still draw to a screen that the base
  // class is about to close.
  void TearDown() override {
    SetHelpDevice(nullptr);
    GraphWindowTest::TearDown();
  }
  // Plots one picture from a clean start and returns its records. Clearing the list and resetting
  // the help state and the colour keeps the cases independent, since all of these outlast a plot.
  Records Plot(const std::string& bytes) {
    TempDir::Write(dir / "p.plt", bytes);
    DisplayList->clear();
    InitHelpPictures();
    win.CurrentColour = 0;
    PlotHpglFile(dir / "p.plt");
    return List();
  }
  TempDir dir;
};

// Forty plotter units make one world unit: 4000 becomes 100 and 40 becomes 1. In the label text
// the mark } after u turns the letter into the umlaut \xFC.
TEST_F(HelpRecordsTest, PicturesBecomeRecords) {
  const struct {
    const char* picture;
    Records records;
  } cases[] = {
      {"PU0,0;PD4000,0,4000,4000;", {"4;0;0;100;0", "4;100;0;100;100"}},
      {"SP;PD40,0;", {"8;12", "4;0;0;1;0"}},
      {"SP3;PD80,0;", {"8;10", "4;0;0;2;0"}},
      // The full turn is a circle, not the zero-length line of a device arc.
      {"PU40,0;PD;AA0,0,360;", {"3;0;0;1"}},
      {"CS3;SI0.2,0.3;DI1,0;LBZahnbru}cke\x03;",
       {"9;3;2;2;0",
        "6;0;0;Zahnbr\xFC"
        "cke"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Plot(c.picture), c.records) << c.picture;
  EXPECT_EQ(HelpPictureState.PenX, 0);
  EXPECT_EQ(win.busy, 1);  // the wait cursor stays until the next replay
}

TEST_F(HelpRecordsTest, MissingPictureShowsTheDeviceMessage) {
  ScriptedPromptUi ui;
  // An empty picture file is no error, so the abort below comes from the missing one alone.
  Plot("");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  DisplayList->clear();
  PlotHpglFile(dir / "fehlt.plt");
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui.Messages(), Records{dir / "fehlt.plt" + " nicht gefunden !"});
}

TEST_F(HelpRecordsTest, HelpPictureModeClearsAndSetsTheWindow) {
  Directories.PltDir = dir.path();
  // The index ties number 0120 to the picture zahn; 0122 names none, which is the second case
  // below.
  TempDir::Write(dir / "talvorn.hlp", "0120:zahn\nZahn\n0122\nOhne Bild\n");
  TempDir::Write(dir / "zahn.plt", "SP1;PU0,0;PD40,0;");
  // This line must be gone afterwards, as the picture starts a new list with its window record.
  GraphDevice->Line(0, 0, 5, 5);
  win.CurrentColour = 0;
  ShowHelp(120, 2);
  ASSERT_GE(List().size(), 3u);
  EXPECT_EQ(List().front(), "10;1;1;639;479;0;0;160;120");
  EXPECT_EQ(Records(List().end() - 2, List().end()), (Records{"8;12", "4;0;0;1;0"}));
  // An entry without a picture keeps the window's picture and says so.
  const Records shown = List();
  ScriptedPromptUi ui;
  ShowHelp(122, 2);
  EXPECT_EQ(List(), shown);
  EXPECT_EQ(ui.Messages(), Records{"Hilfebild Nr 122: kein Hilfebild vorhanden."});
}

}  // namespace
