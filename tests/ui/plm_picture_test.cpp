// The pictures of the contact-pattern and bearing choices: drawn from the shipped files
// into the graphics window before the choice is asked.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/help.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "cad/display_list.h"
#include "cad/graph_help_device.h"
#include "tests/cad/graph_window_fixture.h"
#include "tests/support/scripted_prompt.h"
#include "ui/strength_input.h"

namespace {

// Notes how much of the picture is in the display list when the choice opens.
class ListWatchingUi : public ScriptedPromptUi {
 public:
  std::optional<int> Choose(std::string_view prompt, const std::vector<std::string>& options,
                            int preselected) override {
    records_when_asked = DisplayList->size();
    stale_when_asked = std::find(DisplayList->begin(), DisplayList->end(), "stale") !=
                       DisplayList->end();
    beside_when_asked = beside;
    return ScriptedPromptUi::Choose(prompt, options, preselected);
  }
  void BesidePicture(bool on) override { beside = on; }
  std::size_t records_when_asked = 0;
  bool beside = false;
  bool beside_when_asked = false;
  bool stale_when_asked = true;
};

class PlmPictureTest : public GraphWindowTest {
 protected:
  void SetUp() override {
    GraphWindowTest::SetUp();
    InitPrompts();
    InstallGraphHelpDevice();
    Directories.PltDir = VYR1_DATA_BUILD_DIR;
  }
};

TEST_F(PlmPictureTest, PictureIsDrawnWhenTheChoiceIsAsked) {
  struct Case {
    const char* name;
    int count;
  };
  for (const Case c : {Case{"TRAGBILD", 6}, Case{"LAGERUNG", 5}}) {
    SCOPED_TRACE(c.name);
    ListWatchingUi ui;
    for (int i = 1; i <= c.count; ++i)
      TextLineBuffer.TextLines[i] = std::string("Bild ") + static_cast<char>('a' + i - 1);
    DisplayList->push_back("stale");
    ui.Queue(Answer::Choose(2));
    RunFlags.AbortFlag = 1;
    std::uint16_t choice = 1;
    ShowPlmPicture("Titel", c.name, choice, c.count);
    EXPECT_EQ(choice, 3);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].text.substr(0, ui.events[0].text.find('\n')), "Titel");
    EXPECT_EQ(std::count(ui.events[0].text.begin(), ui.events[0].text.end(), '\n'), c.count);
    // Cleared first, then the picture's lines, before the question.
    EXPECT_FALSE(ui.stale_when_asked);
    EXPECT_GT(ui.records_when_asked, 50u);
    // Asked beside the pictures; later questions are centred again.
    EXPECT_TRUE(ui.beside_when_asked);
    EXPECT_FALSE(ui.beside);
    EXPECT_EQ(ui.Messages().size(), 0u) << ui.Messages()[0];
  }
}

// Below help level 2 the choices are asked without their pictures; their picture button
// shows the same pictures through the help entries of the two questions.
TEST_F(PlmPictureTest, PictureButtonOfTheChoicesDrawsTheirPictures) {
  ProgramIdentity.FileStem = "VYR1";
  for (const std::uint16_t help : {5540, 5550}) {
    SCOPED_TRACE(help);
    ScriptedPromptUi ui;
    DisplayList->clear();
    ShowHelp(help, 2);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{});
    EXPECT_GT(DisplayList->size(), 50u);
  }
}

TEST_F(PlmPictureTest, MissingPictureIsReportedAndTheChoiceStillAsked) {
  ScriptedPromptUi ui;
  TextLineBuffer.TextLines[1] = "Bild a";
  ui.Queue(Answer::Choose(0));
  std::uint16_t choice = 0;
  ShowPlmPicture("Titel", "FEHLT", choice, 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("FEHLT.PLM"), std::string::npos);
  EXPECT_EQ(choice, 1);
}

}  // namespace
