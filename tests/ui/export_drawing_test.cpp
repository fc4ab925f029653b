// Every drawing number of "/CADi:j" against the routine, gear and kind it calls, through
// recording routines; numbers without a drawing call nothing, and a drawing whose routine
// this version lacks is told apart from one that does not exist.
#include "ui/export_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts recorders in place of the three export routines. Each turns its arguments into one line of
// text, so a wrong routine, a swapped argument or a second call shows up in calls.
class ExportDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExportRoutines.ManufacturingDrawing = [this](std::uint16_t code, std::uint16_t gear,
                                                 std::uint16_t kind) {
      calls.push_back("mfg code " + N(code) + " gear " + N(gear) + " kind " + N(kind));
    };
    ExportRoutines.ToothFormDrawing = [this](std::uint16_t code, std::uint16_t gear,
                                             std::uint16_t item, std::uint16_t direct) {
      calls.push_back("tooth code " + N(code) + " gear " + N(gear) + " item " + N(item) +
                      " direct " + N(direct));
    };
    // Takes the kind before the code, the other way round from the two routines above.
    ExportRoutines.ShowLifeDiagram = [this](std::uint16_t kind, std::uint16_t code) {
      calls.push_back("life kind " + N(kind) + " code " + N(code));
    };
  }
  // The recorders hold a pointer to this fixture, so the routines are reset before it is
  // destroyed.
  void TearDown() override { InitExportDrawing(); }
  static std::string N(int v) { return std::to_string(v); }

  std::vector<std::string> calls;
};

TEST_F(ExportDrawingTest, EachNumberCallsItsRoutineOnce) {
  std::vector<std::string> want;
  // 0 and 35 lie just outside the valid numbers. Inside, the number gives gear and kind: 12 is
  // gear 2 kind 4 (12 - 8), 30 is gear 2 item 6 (30 - 24), 34 is life kind 2 (34 - 32).
  for (int j = 0; j <= 35; ++j) {
    calls.clear();
    const ExportOutcome outcome = ExportDrawing(5, static_cast<std::uint16_t>(j));
    if (j >= 1 && j <= 8)
      want = {"mfg code 5 gear 1 kind " + N(j)};
    else if (j >= 9 && j <= 16)
      want = {"mfg code 5 gear 2 kind " + N(j - 8)};
    else if (j >= 17 && j <= 24)
      want = {"tooth code 5 gear 1 item " + N(j - 16) + " direct 1"};
    else if (j >= 25 && j <= 32)
      want = {"tooth code 5 gear 2 item " + N(j - 24) + " direct 1"};
    else if (j == 33 || j == 34)
      want = {"life kind " + N(j - 32) + " code 5"};
    else
      want = {};
    EXPECT_EQ(calls, want) << "j = " << j;
    EXPECT_EQ(outcome, want.empty() ? ExportOutcome::NoDrawing : ExportOutcome::Called)
        << "j = " << j;
  }
}

TEST_F(ExportDrawingTest, MissingRoutineIsNotBuiltAndCallsNothing) {
  ExportRoutines.ManufacturingDrawing = nullptr;
  ExportRoutines.ShowLifeDiagram = nullptr;
  // Both ends of the manufacturing range and both diagrams, whose routines were just removed.
  for (std::uint16_t j : {1, 16, 33, 34}) EXPECT_EQ(ExportDrawing(1, j), ExportOutcome::NotBuilt);
  // A number without a drawing stays NoDrawing even while routines are missing; the one routine
  // left still works.
  EXPECT_EQ(ExportDrawing(1, 40), ExportOutcome::NoDrawing);
  EXPECT_EQ(ExportDrawing(2, 17), ExportOutcome::Called);
  EXPECT_EQ(calls, (std::vector<std::string>{"tooth code 2 gear 1 item 1 direct 1"}));
}

// Runs without the fixture, so it sees the routines InitExportDrawing itself installs, not the
// recorders.
TEST(ExportDrawingDefaults, TheToothFormDrawingsAndDiagramsAreThere) {
  InitExportDrawing();
  EXPECT_TRUE(ExportRoutines.ToothFormDrawing);
  EXPECT_TRUE(ExportRoutines.ShowLifeDiagram);
  EXPECT_EQ(ExportDrawingRow(0).Kind, ExportKind::None);
  EXPECT_EQ(ExportDrawingRow(35).Kind, ExportKind::None);
}

}  // namespace
