#include "base/demo_text.h"

#include <gtest/gtest.h>

#include <sstream>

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

// The shipped file (data/vyr1_dem.txt as the build converts it) has the 31 steps of the
// tour, each with a text.
TEST_F(DemoTextTest, ShippedFileHasEveryStepOfTheTour) {
  std::istringstream in(TempDir::Read(std::string(VYR1_SOURCE_DIR) + "/data/vyr1_dem.txt"));
  std::string converted;
  for (std::string l; std::getline(in, l);)
    if (l.empty() || l[0] != '#') converted += Utf8ToBytes(l, CodePage::Cp437) + "\n";
  TempDir::Write(dir / "vyr1.dem", converted);
  for (std::uint16_t n = 1; n <= 31; ++n) {
    ReadDemoText(n, c1, c2, text);
    EXPECT_FALSE(text.empty()) << n;
    EXPECT_EQ(text.find("nicht vorhanden"), std::string::npos) << n;
  }
  ReadDemoText(32, c1, c2, text);
  EXPECT_EQ(text, "Demotext Nr.32 nicht vorhanden !");
}

}  // namespace
