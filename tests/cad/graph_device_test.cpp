/*
 * Checks that drawing calls reach the graphics window as text records in its display list, and
 * that the file and gear helpers cope with missing files and cancelled choices. The window tests
 * draw through the global GraphDevice and compare the list, or replay it onto a recording canvas.
 * The other tests have no window: they reset the shared state first, because it outlives a single
 * test, and then read the outcome from it and from the scripted prompts.
 */
#include "cad/graph_device.h"

#include <gtest/gtest.h>

#include "base/prompts.h"
#include "base/textfile.h"
#include "cad/choose_gear.h"
#include "tests/base/temp_dir.h"
#include "tests/cad/graph_window_fixture.h"
#include "tests/cad/recording_canvas.h"
#include "tests/support/scripted_prompt.h"

namespace {

using Records = std::vector<std::string>;

TEST_F(GraphWindowTest, DeviceForwardsToTheWindow) {
  GraphDevice->Header(-1, -1, 19, 16.5L);
  GraphDevice->SetColorAcad(31);
  GraphDevice->SetColorAcad(7);
  GraphDevice->SetLineStyle(2);
  GraphDevice->SetTextJustify(1, 2);
  GraphDevice->Line(0, 0, 36.9L, 32);
  GraphDevice->Circle(1, 1, 2);
  // The literal is split because a hex escape takes in all hex digits that follow: \xE1 directly
  // before e would be read as \xE1e.
  GraphDevice->OutTextXY(
      "Gr\x94\xE1"
      "e",
      0, 0);  // code page 437 umlauts
  GraphDevice->SetViewPort(0, 0, 0, 0, 1, 1, 0, 0, 640, 480);
  // SetTextJustify leaves no record between the line style 11;2 and the line after it. The text
  // arrives converted from code page 437 to Latin-1, \x94\xE1 becoming \xF6\xDF.
  EXPECT_EQ(List(), (Records{"10;1;1;639;479;-1;-1;19;16.5", "11;0", "8;9", "8;15", "11;2",
                             "4;0;0;36.9;32", "3;1;1;2",
                             "6;0;0;Gr\xF6\xDF"
                             "e",
                             "10;0;0;640;480;0;0;640;480"}));
  EXPECT_EQ(AcadToBgiColour(31), 9);
  EXPECT_EQ(AcadToBgiColour(7), 15);
  GraphDevice->ClearDevice();
  EXPECT_TRUE(List().empty());
}

TEST_F(GraphWindowTest, DeviceWithoutWindowDoesNothing) {
  FormVariables.MainForm = nullptr;
  GraphDevice->Line(0, 0, 1, 1);
  GraphDevice->DrawLogo();
  EXPECT_TRUE(List().empty());
}

TEST_F(GraphWindowTest, JustificationDoesNotMoveTexts) {
  PixelWindow();
  GraphDevice->SetTextJustify(2, 2);
  GraphDevice->OutTextXY("A", 100, 100);
  RecordingCanvas c;
  win.Replay(c, nullptr);
  EXPECT_EQ(c.Of("text"), (Records{"text 100,364 A"}));
}

TEST(DataFilePathTest, Cases) {
  InitSharedState();
  ProgramIdentity.DataFileExt = "vyr";
  // An empty name gives an empty path, not the bare directory. A slash is added when the directory
  // lacks one, and a command-line name is used as given, without directory or extension.
  const struct {
    const char* name;
    const char* dir;
    int command_line;
    const char* path;
  } cases[] = {{"", "/data", 0, ""},
               {"GERADE", "/data", 0, "/data/GERADE.vyr"},
               {"GERADE", "/data/", 0, "/data/GERADE.vyr"},
               {"../x/GERADE.vyr", "/data", 1, "../x/GERADE.vyr"}};
  for (const auto& c : cases) {
    CurrentProject.ProjectName = c.name;
    CurrentProject.ProjectDir = c.dir;
    CurrentProject.OpenedFromCommandLine = c.command_line;
    EXPECT_EQ(DataFilePath(), c.path) << c.name;
  }
}

TEST(CheckFileTest, MissingFileNamedWithoutBlanks) {
  InitSharedState();
  TempDir dir;
  const std::string present = dir / "da ist.txt";
  TempDir::Write(present, "x\n");
  ScriptedPromptUi ui;
  TGraphDevice device;
  // This file name holds a blank and is found, so blanks are dropped for the message and not for
  // the search.
  device.CheckFile(present);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_TRUE(ui.Messages().empty());
  device.CheckFile(dir / "fehlt hier .dxf");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui.Messages(),
            (std::vector<std::string>{dir.path() + "/fehlthier.dxf nicht gefunden !"}));
  // Only the file's own name loses its blanks: the directory is named as it is.
  device.CheckFile(dir / "mit Leerzeichen/fehlt hier .dxf");
  EXPECT_EQ(ui.Messages().back(),
            dir.path() + "/mit Leerzeichen/fehlthier.dxf nicht gefunden !");
}

TEST(CheckFileTest, LeavesAFileBeingWrittenOpen) {
  InitSharedState();
  TempDir dir;
  const std::string out = dir / "out.txt";
  const std::string probe = dir / "probe.txt";
  TempDir::Write(probe, "x\n");
  // CheckFile runs between two writes to this shared file. Were it to close or reassign the file
  // for its own test, the second line would not arrive.
  TSharedTextFile& f = SharedTextFile;
  f.Assign(out);
  f.Rewrite();
  WriteLine("erste");
  TGraphDevice device;
  device.CheckFile(probe);
  WriteLine("zweite");
  f.Close();
  EXPECT_EQ(TempDir::Read(out), "erste\nzweite\n");
}

struct GearCase {
  std::uint16_t in;
  std::optional<int> answer;  // 0-based choice, nullopt: Cancel
  std::uint16_t out;
  int preselected;
  std::uint8_t abort;
};

TEST(ChooseGearTest, ChoiceAndCancel) {
  // Gears count from 1 and choices from 0, so answer 1 gives gear 2. On Cancel a valid gear stays,
  // whereas 0 and 3 become 1, which is also the line preselected for them.
  const GearCase cases[] = {{1, 1, 2, 0, 0},
                            {2, 0, 1, 1, 0},
                            {3, std::nullopt, 1, 0, 1},
                            {0, std::nullopt, 1, 0, 1},
                            {2, std::nullopt, 2, 1, 1}};
  for (const auto& c : cases) {
    InitSharedState();
    TextLineBuffer.TextLines[3] = "bleibt";
    TextLineBuffer.TextLines[29] = "auch";
    ScriptedPromptUi ui;
    ui.Queue(Answer::Choose(c.answer));
    std::uint16_t gear = c.in;
    ChooseGear(gear);
    EXPECT_EQ(gear, c.out) << c.in;
    EXPECT_EQ(RunFlags.AbortFlag, c.abort) << c.in;
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].kind, "choose");
    EXPECT_EQ(ui.events[0].text, "Zahnrad w\xE4hlen ...\nRad 1\nRad 2");
    EXPECT_EQ(ui.events[0].preselected, c.preselected) << c.in;
    EXPECT_EQ(ui.events[0].help, 8220);
    EXPECT_EQ(TextLineBuffer.TextLines[30], std::to_string(c.out));
    EXPECT_EQ(TextLineBuffer.TextLines[1], "Rad 1");
    EXPECT_EQ(TextLineBuffer.TextLines[3], "bleibt");
    EXPECT_EQ(TextLineBuffer.TextLines[29], "auch");
  }
}

}  // namespace
