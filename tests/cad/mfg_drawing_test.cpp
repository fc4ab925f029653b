/*
 * Runs manufacturing drawings of the shipped example projects into a recording target and checks
 * which texts arrive and where. Each test loads a project, changes global inputs or queues the
 * user's answers, calls ManufacturingDrawing, and then reads the recorded calls and dialog events.
 * Kind and gear passed directly skip the menu, while zeros bring it up and consume the queued
 * answers in order. The recording accumulates, so tests that draw several times clear it before
 * each drawing.
 */
#include "cad/mfg_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_settings.h"
#include "cad/diagram.h"
#include "cad/drawing_state.h"
#include "cad/mfg_tables.h"
#include "calc/geometry_chain.h"
#include "tests/cad/recording_cad_target.h"
#include "tests/cad/project_drawing_fixture.h"

namespace {

class MfgDrawingTest : public ProjectDrawingTest {
 protected:
  // The kind is set back to 0 so that every test starts from the same state, whatever kind an
  // earlier test drew last.
  void SetUp() override {
    ProjectDrawingTest::SetUp();
    MfgDrawingKind = 0;
  }

  using Text = RecordingCadTarget::PlacedText;
  std::vector<std::string> TextsAt(double x) const {
    std::vector<std::string> out;
    for (const Text& t : rec.Texts())
      if (std::fabs(t.x - x) < 1e-6) out.push_back(t.text);
    return out;
  }
  // Compares the whole text, leading blanks included, so a padded table entry must be given with
  // its padding.
  bool HasText(std::string_view s) const {
    for (const Text& t : rec.Texts())
      if (t.text == s) return true;
    return false;
  }
  int Count(std::string_view s) const {
    int n = 0;
    for (const Text& t : rec.Texts()) n += t.text == s;
    return n;
  }

};

TEST_F(MfgDrawingTest, HandEnteredAllowancesMoveTheCentreDistanceUp) {
  Load("SCHRAEG");
  for (const std::uint16_t field : {4, 9}) {
    rec.calls.clear();
    GearPairInput.AaField = field;
    GearPairInput.Aae = 0.05L;
    GearPairInput.Aai = -0.03L;
    ManufacturingDrawing(kCadScreen, 1, kMfgGearData);
    std::vector<double> ys;
    // Picks one column (x = 79) and the strip between y = 30 and 40, keeping the order of drawing;
    // the comparisons below therefore check order as well as position.
    for (const Text& t : rec.Texts())
      if (std::fabs(t.x - 79) < 1e-9 && t.y > 30 && t.y < 40) ys.push_back(t.y);
    if (field < 9) {
      EXPECT_EQ(ys, (std::vector<double>{32.5}));
    } else {
      // With field 9 a second entry appears 6 above the one at 32.5, and it is drawn first.
      EXPECT_EQ(ys, (std::vector<double>{38.5, 32.5}));
    }
  }
}

TEST_F(MfgDrawingTest, NoPremachiningDropsOnlyTheGearDataTablesPremachinedRows) {
  Load("GERADE");
  // Counts texts containing the abbreviation anywhere, so headings count as well as table rows.
  const auto premachined_rows = [&] {
    int n = 0;
    for (const Text& t : rec.Texts()) n += t.text.find("vorb.") != std::string::npos;
    return n;
  };
  // Only the input q of gear 1 changes between the rounds: 0.2 gives three matches in the gear
  // data table and 0 gives none, while the other two drawings keep their one heading in both
  // rounds.
  for (const long double q : {0.2L, 0.0L}) {
    GearInput.q[1] = q;
    rec.calls.clear();
    ManufacturingDrawing(kCadScreen, 1, kMfgGearDataTest);  // direct: all three groups
    EXPECT_EQ(premachined_rows(), q > 0 ? 3 : 0) << q;
    rec.calls.clear();
    ManufacturingDrawing(kCadScreen, 1, kMfgTestDimensions);
    EXPECT_EQ(premachined_rows(), 1) << "heading of kind 5";
    rec.calls.clear();
    ManufacturingDrawing(kCadScreen, 1, kMfgSheet);
    EXPECT_EQ(premachined_rows(), 1) << "heading of the sheet's test dimensions";
  }
}

TEST_F(MfgDrawingTest, SpurGearShowsADashAndAsksNoFlankDirection) {
  Load("GERADE");
  ASSERT_EQ(GearPairInput.beta, 0);
  EXPECT_EQ(FlankDirectionText(1), "     -");
  // Answers are zero-based menu positions, so 3 picks kind 4. The final empty answer leaves the
  // menu when it returns after the drawing.
  ui.Queue(Answer::Choose(3));  // kind 4
  ui.Queue(Answer::Choose(1));  // gear 2
  ui.Queue(Answer::Choose(std::nullopt));
  ManufacturingDrawing(kCadScreen, 0, 0);
  EXPECT_EQ(ui.Pending(), 0u);
  for (const auto& e : ui.events) EXPECT_EQ(e.text.find("Flankenrichtung"), std::string::npos);
  EXPECT_TRUE(HasText("     -"));
}

TEST_F(MfgDrawingTest, HelicalSheetAsksGearOnesDirectionWhicheverGearIsDrawn) {
  Load("SCHRAEG");
  ASSERT_GT(GearPairInput.beta, 0);
  // Both gears start at 1, so the 2 expected for gear 1 can only come from the answer given below,
  // although gear 2 is the one drawn.
  HelixDirection[1] = 1;
  HelixDirection[2] = 1;
  ui.Queue(Answer::Choose(6));  // kind 7
  ui.Queue(Answer::Choose(1));  // gear 2
  ui.Queue(Answer::Choose(1));  // linkssteigend
  ui.Queue(Answer::Choose(std::nullopt));
  ManufacturingDrawing(kCadScreen, 0, 0);
  EXPECT_EQ(ui.Pending(), 0u);
  // The stored direction is the menu position plus one: answer 1 becomes 2.
  EXPECT_EQ(HelixDirection[1], 2);
  bool asked = false;
  for (const auto& e : ui.events)
    if (e.kind == "choose" && e.text.find("Flankenrichtung Rad 1") != std::string::npos)
      asked = true;
  EXPECT_TRUE(asked);
  // The frame block with its title block reaches the screen.
  EXPECT_TRUE(HasText("Änderung"_cp437));
}

TEST_F(MfgDrawingTest, TheMenuPreselectsTheNextKindAndBackAfterTheLast) {
  Load("GERADE");
  ui.Queue(Answer::Choose(0));  // kind 1
  ui.Queue(Answer::Choose(0));  // gear 1
  ui.Queue(Answer::Choose(7));  // kind 8
  ui.Queue(Answer::Choose(0));  // gear 1
  ui.Queue(Answer::Choose(2));  // span width
  ui.Queue(Answer::Choose(std::nullopt));
  ManufacturingDrawing(kCadScreen, 0, 0);
  EXPECT_EQ(ui.Pending(), 0u);
  std::vector<int> menus;
  // The prefix keeps only the kind menu; the questions for gear and measurement are choices too.
  for (const auto& e : ui.events)
    if (e.kind == "choose" && e.text.rfind("Fertigungszeichnung\n", 0) == 0) menus.push_back(e.preselected);
  // Preselections are zero-based: first 0, then 1 (kind 2) after kind 1, and after kind 8 position
  // 8, the entry behind the eight kinds.
  EXPECT_EQ(menus, (std::vector<int>{0, 1, 8}));
  EXPECT_GE(Count(" W min./max."), 1);
  EXPECT_EQ(Count(" MdK min./max."), 0);
}

TEST_F(MfgDrawingTest, FailedCalculationShowsTheMessagesAndOpensNothing) {
  Load("GERADE");
  RunFlags.CalcErrorFlag = 1;
  AddCalcMessage("Fehler");
  for (std::uint16_t kind = 1; kind <= 8; ++kind) {
    rec.calls.clear();
    // One answer per kind; none left pending at the end shows that each of the eight calls asked
    // once.
    ui.Queue(Answer::Choose(std::nullopt));  // leaves the message list
    EXPECT_EQ(ManufacturingDrawing(kCadScreen, 1, kind), CadOutcome::Cancelled);
    EXPECT_TRUE(rec.calls.empty()) << kind;
  }
  EXPECT_EQ(ui.Pending(), 0u);
}

TEST_F(MfgDrawingTest, InternalSheetSwapsTheLimitsAndShowsBothRootTolerances) {
  Load("INNEN");
  ManufacturingDrawing(kCadScreen, 2, kMfgSheet);
  ASSERT_LT(GearInput.z[2], 0);
  const auto& t = TestDimensions;
  // The tooth number is negative for the internal gear; absolute values are compared, and the
  // width at the smallest shift stands in the maximum row.
  EXPECT_TRUE(HasText(" " + FmtRealD(3, std::fabs(t.W_xemin[2]))));
  // "W max." row's finished value is the one at xemin.
  const auto texts = rec.Texts();
  // Texts are recorded in drawing order, so the finished value is found two places after its
  // label; the bound keeps that access inside the list.
  for (std::size_t i = 0; i + 3 < texts.size(); ++i)
    if (texts[i].text == " W max.") {
      EXPECT_EQ(texts[i + 2].text, " " + FmtRealD(3, std::fabs(t.W_xemin[2])));
    }
  bool plus = false;
  for (const Text& x : texts) plus |= x.text.rfind("+", 0) == 0;
  EXPECT_TRUE(plus);
  // xe: half the range either way.
  const long double half = std::fabs(GearResults.xemax[2] - GearResults.xemin[2]) / 2;
  bool xe = false;
  // Searches within the text because the tolerance follows other characters; a range of 0.08, for
  // example, is shown as plus or minus 0.04.
  for (const Text& x : texts) xe |= x.text.find("+/-" + RealToStr(1, 3, half)) != std::string::npos;
  EXPECT_TRUE(xe);
}

}  // namespace
