/*
 * Checks a table that is built row by row. BeginDrawingTable places the column borders and draws
 * the heading, and AddDrawingTableRow continues below it from the state kept in the returned
 * table. DrawRuleLines needs no table. What was drawn is read back from the calls the fixture
 * records.
 */
#include "cad/drawing_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/cad/recorded_drawing.h"

namespace {

using DrawingTableTest = RecordedDrawingTest;

TEST_F(DrawingTableTest, BordersFollowTheLeadingWidthsAboveZero) {
  const struct {
    TTableWidths widths;
    int borders;
  } cases[] = {
      {{27, 9, 9, 0, 0, 0, 0}, 4},
      {{1, 1, 1, 1, 1, 1, 1}, 8},
      {{1, 1, 1, 1, 1, 1, 0}, 7},
      // A later width does not count once one column is unused.
      {{5, 0, 5, 0, 0, 0, 0}, 2},
  };
  for (const auto& c : cases) {
    const TDrawingTable t = BeginDrawingTable(10, 100, 3.5, c.widths, {});
    EXPECT_EQ(t.BorderCount, c.borders) << c.widths[0] << " " << c.widths[1];
  }
  const TDrawingTable t = BeginDrawingTable(10, 100, 3.5, {27, 9, 9}, {});
  // A column is its width times the text height times 0.9: 27 x 3.5 x 0.9 = 85.05, then 28.35 more
  // for each 9.
  EXPECT_NEAR(t.Borders[2] - 10, 85.05, 1e-12);
  EXPECT_NEAR(t.Borders[3] - 10, 113.4, 1e-12);
  EXPECT_NEAR(t.Borders[4] - 10, 141.75, 1e-12);
}

// At height 3 a row takes 6 units, so the heading's bottom line is at 94 and the row's at 88. The
// texts stand 1.5 above those, and a text without a column is dropped.
TEST_F(DrawingTableTest, RowsAreTwoHeightsHighWithTheirTextsHalfAHeightUp) {
  TDrawingTable t = BeginDrawingTable(0, 100, 3, {10, 10}, {"A", "B"});
  AddDrawingTableRow(t, {"c", "", "not drawn"});
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, " A");
  EXPECT_NEAR(texts[0].y, 95.5, 1e-9);
  EXPECT_EQ(texts[2].text, " c");
  EXPECT_NEAR(texts[2].y, 89.5, 1e-9);
  // An empty cell still draws its blank.
  EXPECT_EQ(texts[3].text, " ");
  EXPECT_NEAR(texts[3].x, 27, 1e-9);
  // The row draws its bottom line at 88 and its borders from there up to the heading.
  EXPECT_NEAR(t.LineY, 82, 1e-9);
  const auto lines = All("line");
  const std::vector<double> bottom{0, 88, 54, 88}, middle{27, 88, 27, 94};
  int found = 0;
  const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < 4; ++i)
      if (std::abs(a[i] - b[i]) > 1e-9) return false;
    return true;
  };
  for (const auto& l : lines) found += same(l, bottom) + same(l, middle);
  EXPECT_EQ(found, 2);
}

TEST_F(DrawingTableTest, OnlyTheHeadingSetsTheTextStyle) {
  TDrawingTable t = BeginDrawingTable(0, 50, 4, {5}, {"h"});
  EXPECT_EQ(rec.Of("textstyle"), (Calls{"textstyle 2 0 4 3"}));
  rec.calls.clear();
  SetCadTextStyle(1, 0, 2, 1);
  AddDrawingTableRow(t, {"r"});
  // The one call is the style set just above; the row adds none.
  EXPECT_EQ(rec.Of("textstyle").size(), 1u);
  EXPECT_EQ(rec.Of("layer"), (Calls{"layer 17", "layer 18"}));
}

TEST_F(DrawingTableTest, LongTextsAreCutToEightyCharacters) {
  const std::string long_text(100, 'x');
  TDrawingTable t = BeginDrawingTable(0, 50, 4, {5}, {long_text});
  // The cut comes before the leading blank, so 81 characters are drawn.
  EXPECT_EQ(t.Texts[1].size(), 80u);
  EXPECT_EQ(Texts()[0].text, " " + std::string(80, 'x'));
}

TEST_F(DrawingTableTest, RuleLinesStepDownFromTheGivenHeight) {
  DrawRuleLines(2, 18, 43, 55, 4.2);
  const auto lines = All("line");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0][1], 38.8, 1e-9);
  EXPECT_NEAR(lines[1][1], 34.6, 1e-9);
  // The fourth argument is a length: 18 + 55 = 73.
  EXPECT_NEAR(lines[1][2], 73, 1e-9);
}

}  // namespace
