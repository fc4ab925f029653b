// The shipped project files (data/*_vyr.txt, converted to code page 437 in the build): each
// follows the line table exactly, NULL holds the default pair, and every example is a real
// design that calculates without a fatal message.
#include <gtest/gtest.h>

#include <string>

#include "calc/geometry_chain.h"
#include "tests/calc/project_file_fixture.h"

namespace {

bool HasFatalMessage() {
  for (int i = 1; i <= CalcMessageList.Count; ++i)
    if (CalcMessageList.Entries[i].rfind("Fatal", 0) == 0) return true;
  return RunFlags.CalcErrorFlag != 0;
}

class ProjectDataTest : public ProjectFileTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(ProjectDataTest, FollowsTheLineTableAndCalculates) {
  const std::string shipped = ShippedBytes(GetParam());
  ASSERT_GT(shipped.size(), 1000u);
  ASSERT_EQ(ReadBytes(shipped).status, ProjectReadStatus::Ok);
  // Written back unchanged: every label, count and number in its canonical form.
  EXPECT_EQ(Saved("resaved.vyr"), shipped);

  CalculateAll();
  EXPECT_FALSE(HasFatalMessage()) << CalcMessageList.Entries[1];
  // A calculated pair saves, loads, calculates and saves again to the same bytes.
  const std::string calculated = Saved("a.vyr");
  ASSERT_EQ(ReadProjectFile(Path("a.vyr")).status, ProjectReadStatus::Ok);
  CalculateAll();
  EXPECT_EQ(Saved("b.vyr"), calculated);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ProjectDataTest,
                         ::testing::Values("NULL", "SCHRAEG", "GERADE", "INNEN"));

TEST_F(ProjectFileTest, NullLoadsAsTheDefaultPair) {
  const TGearPairData defaults = GearPairData;
  const TProjectTexts texts = ProjectTexts;
  GearInput.z[1] = 21;
  GearInput.x[2] = 0.1L;
  GearPairInput.beta = 0;
  MaterialData.MaterialName[2] = "GG25";
  TipInputMode[1] = 1;
  ProjectTexts.DrawingNo[2] = "4711";
  ASSERT_EQ(ReadBytes(ShippedBytes("NULL")).status, ProjectReadStatus::Ok);
  EXPECT_TRUE(GearPairData == defaults);
  EXPECT_EQ(ProjectTexts.TextLine, texts.TextLine);
  EXPECT_EQ(ProjectTexts.DrawingNo, texts.DrawingNo);
  EXPECT_EQ(ChangeLog.ChangeCount, 0);
}

}  // namespace
