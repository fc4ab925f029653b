#include "base/textprint.h"

#include <gtest/gtest.h>

namespace {

TEST(TextPrintTest, FontStyleNumbers) {
  EXPECT_EQ(FontStyleToInt({true, false, true, false}), 5);
  EXPECT_EQ(IntToFontStyle(15), (TFontStyle{true, true, true, true}));
  EXPECT_EQ(IntToFontStyle(0), TFontStyle{});
  for (int n = 0; n <= 15; ++n) EXPECT_EQ(FontStyleToInt(IntToFontStyle(n)), n);
  EXPECT_EQ(IntToFontStyle(16), TFontStyle{});
  EXPECT_EQ(IntToFontStyle(-1), TFontStyle{});
}

TEST(TextPrintTest, LineHeightIsThePageHeightDividedByTheLines) {
  EXPECT_EQ(PrintLineHeight(6600, 66), 100);
  EXPECT_EQ(PrintLineHeight(6650, 66), 100);
  EXPECT_EQ(PrintLineHeight(6600, 0), 100);  // unusable setting: the default 66
  EXPECT_EQ(PrintLineHeight(50, 66), 1);
}

std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(std::to_string(i));
  return v;
}

// First line of every page.
std::vector<std::string> Starts(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> s;
  for (const auto& p : pages) s.push_back(p.empty() ? "" : p.front());
  return s;
}

TEST(TextPrintTest, FormFeedsAndFullPagesStartNewPages) {
  std::vector<std::string> lines = Numbered(1, 130);
  lines.insert(lines.begin() + 10, "\f");
  const auto pages = PaginateText(lines, 66, 66);
  EXPECT_EQ(Starts(pages), (std::vector<std::string>{"1", "11", "77"}));
  EXPECT_EQ(pages[0].size(), 10u);
  EXPECT_EQ(pages[1].size(), 66u);
  EXPECT_EQ(pages[2].back(), "130");
}

TEST(TextPrintTest, PaperThatHoldsFewerLinesEndsThePageEarlier) {
  const auto pages = PaginateText(Numbered(1, 100), 66, 40);
  EXPECT_EQ(Starts(pages), (std::vector<std::string>{"1", "41", "81"}));
}

TEST(TextPrintTest, FormFeedLinesAreNotPrintedAndATrailingOneAddsNoPage) {
  const std::vector<std::string> lines = {"a", "\fRest", "\f", "b", "\f"};
  const auto pages = PaginateText(lines, 66, 66);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], std::vector<std::string>{"a"});
  EXPECT_TRUE(pages[1].empty());  // two form feeds in a row: an empty page between them
  EXPECT_EQ(pages[2], std::vector<std::string>{"b"});
  EXPECT_EQ(PaginateText({}, 66, 66).size(), 1u);
}

}  // namespace
