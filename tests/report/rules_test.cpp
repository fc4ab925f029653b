#include "report/report_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "base/shared_state.h"

namespace {

std::string Box(char left, char fill, char right) {
  return std::string(1, left) + std::string(68, fill) + std::string(1, right);
}

struct ModeCase {
  int mode;
  std::string rule, double_rule, top, middle, bottom, side;
  char side_char;
};

class RulesByModeTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override { InitSharedState(); }
};

TEST_P(RulesByModeTest, RulesAndFramesFollowTheTextPrintMode) {
  const ModeCase& c = GetParam();
  BlockConfig.TextPrintMode = c.mode;
  EXPECT_EQ(OutRule(), c.rule);
  EXPECT_EQ(OutDoubleRule(), c.double_rule);
  EXPECT_EQ(OutFrameTop(), c.top);
  EXPECT_EQ(OutFrameMiddle(), c.middle);
  EXPECT_EQ(OutFrameBottom(), c.bottom);
  EXPECT_EQ(OutFrameSide(), c.side);
  EXPECT_EQ(FrameSideChar(), c.side_char);
}

const std::string k70Blanks(70, ' ');
const std::string kSkip(kSkipLine);

INSTANTIATE_TEST_SUITE_P(
    Modes, RulesByModeTest,
    ::testing::Values(ModeCase{1, std::string(70, '-'), std::string(70, '='), std::string(70, '*'),
                               std::string(70, '*'), std::string(70, '*'), Box('*', ' ', '*'), '*'},
                      // Code page 437: C4 single line, CD double line, C9 BB / CC B9 / C8 BC
                      // corners and joints, BA double vertical.
                      ModeCase{2, std::string(70, '\xC4'), std::string(70, '\xCD'),
                               Box('\xC9', '\xCD', '\xBB'), Box('\xCC', '\xCD', '\xB9'),
                               Box('\xC8', '\xCD', '\xBC'), Box('\xBA', ' ', '\xBA'), '\xBA'},
                      ModeCase{3, k70Blanks, k70Blanks, k70Blanks, k70Blanks, k70Blanks, k70Blanks,
                               ' '},
                      ModeCase{4, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, ' '},
                      ModeCase{7, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, ' '}));

TEST(InsertFieldTest, PiecesMoveTheRestRightAndTheLineStopsAt72) {
  std::string line(72, ' ');
  const std::string text = "Ein Text von genau vierzig Zeichen Lang";
  ASSERT_EQ(text.size(), 39u);
  InsertField(line, text + "e", 1);
  InsertField(line, "SYM", 35);
  InsertField(line, "mm", 44);
  InsertField(line, "12.5", 56);
  ASSERT_EQ(line.size(), 72u);
  // The symbol splits the text at column 35; the rest of the text follows it.
  EXPECT_EQ(line.substr(0, 34), text.substr(0, 34));
  EXPECT_EQ(line.substr(34, 3), "SYM");
  EXPECT_EQ(line.substr(37, 6), (text + "e").substr(34, 6));
  EXPECT_EQ(line.substr(43, 2), "mm");
  EXPECT_EQ(line.substr(55, 4), "12.5");
}

TEST(InsertFieldTest, ColumnPastTheEndAppends) {
  std::string line = "abc";
  InsertField(line, "X", 10);
  EXPECT_EQ(line, "abcX");
  InsertField(line, "Y", 0);
  EXPECT_EQ(line, "YabcX");
}

}  // namespace
