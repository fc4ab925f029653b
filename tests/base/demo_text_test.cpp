#include "base/demo_text.h"

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/shared_state.h"
#include "temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

class DemoTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ProgramIdentity.FileStem = "vyr1";
    Directories.PltDir = dir.path();
    TempDir::Write(dir / "vyr1.dem",
                   "Kopf\nKopf 2\n"
                   "Titel 1\nAB\nText eins\n\n"
                   "Titel 2\nC\nText zwei\n\n");
  }
  TempDir dir;
  char c1 = 'x', c2 = 'y';
  std::string text;
};

TEST_F(DemoTextTest, StepsAreRecordsOfFourLines) {
  ReadDemoText(1, c1, c2, text);
  EXPECT_EQ(text, "Text eins");
  EXPECT_EQ(c1, 'A');
  EXPECT_EQ(c2, 'B');
  ReadDemoText(2, c1, c2, text);
  EXPECT_EQ(text, "Text zwei");
  EXPECT_EQ(c1, 'C');
  EXPECT_EQ(c2, ' ');  // short control line
  EXPECT_EQ(DemoText, "Text zwei");
}

TEST_F(DemoTextTest, MissingStepAndMissingFile) {
  ReadDemoText(3, c1, c2, text);
  EXPECT_EQ(text, "Demotext Nr.3 nicht vorhanden !");
  EXPECT_EQ(c1, '0');
  EXPECT_EQ(c2, '0');
  Directories.PltDir = dir / "none";
  c1 = 'x';
  ReadDemoText(1, c1, c2, text);
  EXPECT_EQ(text, "Demosteuerdatei " + dir.path() + "/none/vyr1.dem nicht gefunden !");
  EXPECT_EQ(c1, 'x');
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(DemoTextTest, ShowDosMessageConvertsToLatin1) {
  ScriptedPromptUi ui;
  ShowDosMessage("Zähnezahl ±1"_cp437);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Zähnezahl ±1"_l1);
}

}  // namespace
