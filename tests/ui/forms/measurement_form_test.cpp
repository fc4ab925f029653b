// The measurement form offscreen, driven through its widgets.
#include "ui/forms/measurement_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/test_dimensions.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/support/scripted_prompt.h"
#include "ui/forms/edit_commands.h"

namespace {

// Exercises the form against the global gear data: each test prepares the globals, builds a form
// on the stack, types and clicks, then reads the globals back. A value reaches GearInput through
// OK or the unit switch, while a proposal stays in the fields. Preparation has to come before the
// form is built, because the form takes its texts and unit from the globals.
class MeasurementFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitNumberFormatSettings();
    InitGearPairModule();
    CalculateAll();
    // A fatal failure in SetUp keeps the test body from running, so no test works on a gear pair
    // that could not be calculated.
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  }
  // The unit system is global and some tests switch it to inches. The gear data need no reset here
  // because SetUp initialises them again.
  void TearDown() override { InitNumberFormatSettings(); }
};

// Halves go up: 2.5 gives 3, where rounding to even would give 2. Numbers beyond the 32-bit range,
// text and an empty field all store 0.
TEST_F(MeasurementFormTest, TypedTeethSpannedAreRoundedAndBadOnesLetTheCalculationChoose) {
  const struct {
    const char* typed;
    std::int32_t stored;
  } cases[] = {{"3.6", 4}, {"3.4", 3}, {"2.5", 3}, {"1e12", 0}, {"-1e12", 0}, {"abc", 0},
               {"", 0},    {"5", 5}};
  for (const auto& c : cases) {
    // Set again for each row, so a stored 0 must come from OK and cannot be left over from the row
    // before.
    GearInput.k[1] = 7;
    TForm_messen form;
    form.show();
    ClearAndType(form.Edit_k1, c.typed);
    QTest::mouseClick(form.Button_ok, Qt::LeftButton);
    EXPECT_EQ(GearInput.k[1], c.stored) << c.typed;
    EXPECT_EQ(RunFlags.AbortFlag, 0);
  }
}

TEST_F(MeasurementFormTest, InchModeShowsAndStoresMillimetres) {
  NumberFormatSettings.UnitSystem = 1;
  GearInput.Dm[1] = 12;
  TForm_messen form;
  form.show();
  EXPECT_EQ(form.Button_mm->text(), "in");
  // 12 / 25.4 = 0.47244, shown with four decimals.
  EXPECT_EQ(form.Edit_dm1->text(), "0.4724");
  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  // The tolerance is half of the last shown digit in millimetres, 0.00127. Reading 0.4724 back
  // gives 11.99896, which lies within it.
  EXPECT_NEAR(static_cast<double>(GearInput.Dm[1]), 12.0, 0.5e-4 * 25.4);
}

TEST_F(MeasurementFormTest, ProposalIsShownButCancelKeepsTheValues) {
  GearInput.k[1] = 9;
  GearInput.k[2] = 11;
  GearInput.Dm[1] = 7.5L;
  GearInput.Dm[2] = 8.5L;
  const TGearPairData before = GearPairData;

  // What the calculation proposes for each gear.
  std::int32_t k[3];
  Real dm[3];
  for (int i = 1; i <= 2; ++i) {
    // With 0 the calculation chooses the count itself and writes it into GearInput.k, from where
    // the next lines pick it up.
    GearInput.k[i] = 0;
    CalcSpanWidth(i, GearInput.x[i]);
    k[i] = GearInput.k[i];
    dm[i] = DmMess(GearInput.z[i], GearPairResults.betaRad, GearPairResults.alphaRad,
                   GearResults.xemin[i], GearPairInput.mn);
  }
  // The loop overwrote the counts 9 and 11. They must be back before the form opens, or the
  // comparisons with the snapshot below would fail.
  GearPairData = before;
  ASSERT_GT(k[1], 0);
  ASSERT_GT(dm[1], 0);

  TForm_messen form;
  form.show();
  QTest::mouseClick(form.Button_din, Qt::LeftButton);
  EXPECT_EQ(form.Edit_k1->text(), QString::number(k[1]));
  EXPECT_EQ(form.Edit_k2->text(), QString::number(k[2]));
  EXPECT_EQ(form.Edit_dm1->text(), QString::fromStdString(FmtLength(dm[1])));
  EXPECT_EQ(form.Edit_dm2->text(), QString::fromStdString(FmtLength(dm[2])));
  // The proposal has only filled the fields at this point; the gear data still hold 9, 11, 7.5 and
  // 8.5.
  EXPECT_TRUE(GearPairData == before);
  QTest::mouseClick(form.Button_cancel, Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(GearPairData == before);
}

TEST_F(MeasurementFormTest, UnitSwitchShowsTheSameLengthsAndSurvivesCancel) {
  GearInput.Dm[2] = 25.4L;
  TForm_messen form;
  form.show();
  EXPECT_EQ(form.Button_mm->text(), "mm");
  ClearAndType(form.Edit_dm1, "12.7");
  // The switch first takes over the typed 12.7 mm and then rewrites both fields in inches: 12.7 /
  // 25.4 = 0.5 and 25.4 / 25.4 = 1.
  QTest::mouseClick(form.Button_mm, Qt::LeftButton);
  EXPECT_EQ(NumberFormatSettings.UnitSystem, 1);
  EXPECT_EQ(form.Button_mm->text(), "in");
  EXPECT_EQ(form.Edit_dm1->text(), "0.5000");
  EXPECT_EQ(form.Edit_dm2->text(), "1.0000");
  QTest::mouseClick(form.Button_cancel, Qt::LeftButton);
  EXPECT_EQ(NumberFormatSettings.UnitSystem, 1);
  // The switch stored what was typed (the menu's Cancel rule then recalculates).
  EXPECT_NEAR(static_cast<double>(GearInput.Dm[1]), 12.7, 1e-9);
}

// Through the menu: a ball diameter typed, stored by the unit switch, then "Abbrechen":
// the results are those of the stored inputs.
TEST_F(MeasurementFormTest, MenuCommandRecalculatesAfterACancelThatStoredValues) {
  CurrentProject.ProjectModified = 0;
  // Has to be registered before the command runs, since the command returns only after its modal
  // form has closed.
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_messen*>(w);
    ASSERT_NE(form, nullptr);
    ClearAndType(form->Edit_dm1, "9");
    form->Button_mm->click();
    form->Button_cancel->click();
  });
  EditMeasurementCommand();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(GearInput.Dm[1], 9);
  EXPECT_EQ(CurrentProject.ProjectModified, 1);
  // Calculating once more must change nothing. If the command had left old results beside the new
  // diameter, this copy would differ from the fresh calculation.
  const TGearPairData shown = GearPairData;
  CalculateAll();
  EXPECT_TRUE(GearPairData == shown);
}

// OK refuses a span count or ball no gear can be measured with: a message naming the value,
// the form stays open on that field and the gear data keep their values.
TEST_F(MeasurementFormTest, OkRefusesImpossibleCountsAndBalls) {
  struct Case {
    const char* what;
    std::int32_t z2;
    // A pointer to member lets the table name a field before a form exists; each row applies it to
    // its own form.
    QLineEdit* TForm_messen::*edit;
    const char* typed;
    const char* message;  // "" when OK stores the value
  };
  const Case cases[] = {
      {"k 500", 58, &TForm_messen::Edit_k1, "500", "Messzaehnezahl k1 = 500 "},
      {"k -2", 58, &TForm_messen::Edit_k1, "-2", "Messzaehnezahl k1 = -2 "},
      {"k = z", 58, &TForm_messen::Edit_k2, "58", "Messzaehnezahl k2 = 58 "},
      {"k z-1", 58, &TForm_messen::Edit_k2, "57", ""},
      {"k 0 lets the calculation choose", 58, &TForm_messen::Edit_k1, "0", ""},
      {"internal gear k -7", -58, &TForm_messen::Edit_k2, "-7", ""},
      {"internal gear k 7 takes the sign of z", -58, &TForm_messen::Edit_k2, "7", ""},
      {"internal gear k -58", -58, &TForm_messen::Edit_k2, "-58", "Messzaehnezahl k2 = -58 "},
      {"ball -3", 58, &TForm_messen::Edit_dm1, "-3", "Kugel-und Rollendurchmesser DM1 = -3 "},
      {"ball 1e6", 58, &TForm_messen::Edit_dm2, "1e6", "Kugel-und Rollendurchmesser DM2 = "},
      {"ball 0 lets the calculation choose", 58, &TForm_messen::Edit_dm2, "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh one per row, so the count of messages covers this row alone.
    ScriptedPromptUi ui;
    GearInput.z[2] = c.z2;
    GearInput.k[1] = 3;
    GearInput.k[2] = c.z2 < 0 ? -8 : 8;
    GearInput.Dm[1] = GearInput.Dm[2] = 12;
    // Taken after the row's inputs are set, so a difference can only come from the form.
    const TGearPairData before = GearPairData;
    RunFlags.AbortFlag = 0;
    TForm_messen form;
    form.show();
    QLineEdit* edit = form.*c.edit;
    ClearAndType(edit, c.typed);
    QTest::mouseClick(form.Button_ok, Qt::LeftButton);
    if (*c.message) {
      ASSERT_EQ(ui.Messages().size(), 1u);
      // rfind from position 0 tests for a prefix; the rest of the message is left open, and for
      // 1e6 the printed number too.
      EXPECT_EQ(ui.Messages()[0].rfind(c.message, 0), 0u) << ui.Messages()[0];
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(form.focusWidget(), edit);
      EXPECT_EQ(edit->text(), c.typed);
      EXPECT_TRUE(GearPairData == before);
    } else {
      EXPECT_TRUE(ui.Messages().empty());
      EXPECT_FALSE(form.isVisible());
      // Each accepted row stores something other than its starting value, for example 57 over 8 or
      // 0 over 3, so unchanged data would mean OK stored nothing.
      EXPECT_FALSE(GearPairData == before);
      if (c.z2 < 0) {
        // Typed -7 and 7 both end as -7, since the count follows the negative tooth number. The
        // start value -8 rules out a leftover.
        EXPECT_EQ(GearInput.k[2], -7);
      }
    }
  }
}

}  // namespace
