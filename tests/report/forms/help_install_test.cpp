// The installed help behind a standard dialog's help buttons and the form hints, offscreen.
#include <QPushButton>

#include <gtest/gtest.h>

#include "base/forms/prompt_dialogs.h"
#include "base/help_device.h"
#include "base/help_picture.h"
#include "report/forms/form_help.h"
#include "report/forms/help_install.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/cad/graph_window_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace {

class HelpInstallTest : public GraphWindowTest {
 protected:
  void SetUp() override {
    TestApp();
    GraphWindowTest::SetUp();
    InitHelpPictures();
    Directories.PltDir = dir.path();
    TempDir::Write(dir / "talvorn.hlp",
                   "0120:zahn\nZ\x84hnezahl des Ritzels.\n0121\nGanze Zahl.\n0125\nx\n");
    TempDir::Write(dir / "zahn.plt", "SP1;PU0,0;PD40,0;");
    InstallHelp();
  }
  void TearDown() override {
    SetDialogHelpHandler(nullptr);
    ReportFormHelp = {};
    SetHelpDevice(nullptr);
    GraphWindowTest::TearDown();
  }
  TempDir dir;
  ScriptedPromptUi ui;
};

TEST_F(HelpInstallTest, DialogButtonsShowTextAndPicture) {
  HelpState.CurrentHelpNumber = 120;
  Tin_textdialog dialog;
  dialog.show();
  RunFlags.AbortFlag = 1;
  dialog.Button_hilfetext->click();
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].caption, "HILFETEXT Nr.120");
  EXPECT_EQ(ui.events[0].text, "Z\xE4hnezahl des Ritzels. Ganze Zahl.    ");
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(RunFlags.AbortFlag, 0);

  dialog.Button_hilfebild->click();
  EXPECT_EQ(ui.events.size(), 1u);
  ASSERT_FALSE(List().empty());
  EXPECT_EQ(List().front(), "10;1;1;639;479;0;0;160;120");
  EXPECT_EQ(List().back(), "4;0;0;1;0");
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(HelpInstallTest, HintsComeFromTheHelpTexts) {
  EXPECT_EQ(ReportFormHint(121), "Ganze Zahl.    ");
  EXPECT_EQ(ReportFormHint(130), "Hilfetext Nr 130: keine Hilfe vorhanden.");
}

}  // namespace
