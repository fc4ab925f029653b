#include "base/shared_state.h"

#include <gtest/gtest.h>

#include <string>

class CalcMessageListTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSharedState(); }
};

TEST_F(CalcMessageListTest, LongMessageStoredOnceAsItsFirst36Characters) {
  const std::string msg(50, 'x');
  AddCalcMessage(msg);
  AddCalcMessage(msg);
  ASSERT_EQ(CalcMessageList.Count, 1);
  EXPECT_EQ(CalcMessageList.Entries[1], std::string(36, 'x'));
}

TEST_F(CalcMessageListTest, MessagesEqualInTheirFirst36CharactersAreOne) {
  const std::string head = "Warnung: 123456789012345678901234567";
  ASSERT_EQ(head.size(), 36u);
  AddCalcMessage(head + "A");
  AddCalcMessage(head + "B");
  EXPECT_EQ(CalcMessageList.Count, 1);
}

TEST_F(CalcMessageListTest, TwelfthMessageIsDropped) {
  for (int i = 1; i <= 12; ++i) AddCalcMessage("Fehler : " + std::to_string(i));
  EXPECT_EQ(CalcMessageList.Count, 11);
  EXPECT_EQ(CalcMessageList.Entries[11], "Fehler : 11");
  AddCalcMessage("Fehler : 1");  // a duplicate of a stored one changes nothing either
  EXPECT_EQ(CalcMessageList.Count, 11);
}

TEST_F(CalcMessageListTest, ClearEmptiesListAndCalcErrorFlag) {
  AddCalcMessage("Fatal  : df <=0 !");
  RunFlags.CalcErrorFlag = 1;
  ClearCalcMessages();
  EXPECT_EQ(CalcMessageList.Count, 0);
  EXPECT_EQ(RunFlags.CalcErrorFlag, 0);
  AddCalcMessage("Warnung: x");
  EXPECT_EQ(CalcMessageList.Entries[1], "Warnung: x");
}

TEST_F(CalcMessageListTest, EmptyTextStoredOnce) {
  AddCalcMessage("");
  AddCalcMessage("");
  ASSERT_EQ(CalcMessageList.Count, 1);
  EXPECT_EQ(CalcMessageList.Entries[1], "");
}

TEST(SharedStateTest, StartValues) {
  InitSharedState();
  EXPECT_EQ(ProgramIdentity.ProgramName, "TALVORN");
  EXPECT_EQ(ProgramIdentity.DataFileExt, "EXT");
  EXPECT_EQ(CurrentProject.ProjectName, "demo");
  EXPECT_EQ(CurrentProject.ProjectDir, "WUNOR");
  EXPECT_EQ(HelpState.HelpLevel, 1);
  EXPECT_EQ(RunFlags.ErrorBoxesEnabled, 1);
  EXPECT_EQ(TextLineBuffer.TextLineCount, 1);
  EXPECT_EQ(TextLineBuffer.TextLines[135], std::string(60, ' '));
  EXPECT_EQ(WrapLineBuffer.Lines[5], std::string(64, ' '));
  EXPECT_EQ(ProjectTexts.TextLine[1], "Berechnungsbeispiel");
  EXPECT_EQ(ProjectTexts.TextLine[3], "");
  EXPECT_EQ(BlockConfig.LinesPerPage, 66);
  EXPECT_EQ(BlockConfig.HardcopyRotated, 'J');
  EXPECT_EQ(LastDbRecordNo, 1);
}

TEST(SharedStateTest, FixedCapacityKeepsTheFirstCharactersButPathsStayWhole) {
  const std::string deep = "/" + std::string(300, 'd') + "/";
  for (PathText* dir : {&Directories.StartDir, &Directories.TempDir, &Directories.CadDir,
                        &Directories.DbfDir, &Directories.EdiDir, &Directories.PltDir,
                        &Directories.ProgramDir}) {
    *dir = deep;
    EXPECT_EQ(dir->str(), deep);
  }
  ProgramIdentity.DataFileExt = "vyrx";
  EXPECT_EQ(ProgramIdentity.DataFileExt, "vyr");
}
