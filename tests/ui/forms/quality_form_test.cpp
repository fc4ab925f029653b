// The quality and tolerance form offscreen, driven through its widgets; the analysis'
// centre-distance prompt answered by the scripted prompt layer.
#include "ui/forms/quality_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "calc/tolerance_tables.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"
#include "ui/forms/edit_commands.h"

namespace {

// Inputs are prepared in the shared globals, the form is driven over them, and the expected values
// come from the calculation functions themselves rather than from fixed numbers. The analysis
// button is the central path: it sets the lists to manual, stores the fields, calculates, asks for
// a centre distance and re-expresses shifts and deviations for it. Tests of that path either play
// the same steps by hand and compare, or check what is left when the prompt is cancelled or the
// calculation fails. The scripted answers must be queued before the button is clicked. List
// entries count from 0 and stored series from 1, so index 10 is series 11, the manual entry.
class QualityFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitNumberFormatSettings();
    InitGearPairModule();
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  }
};

// Formats an expected number for comparison with a field's text, so both sides are rounded alike.
QString Shown(long double x) { return QString::fromStdString(FmtReal(x)); }
// Takes the number from the visible text, so it carries the rounding of the display. Unreadable
// text gives 0.
long double Value(const QLineEdit* e) { return StrToRealOrZero(e->text().toStdString()); }

// The form's deviations and allowances stored by hand, with manual series and tip inputs,
// as the analysis stores them before it calculates.
void StoreAsTheAnalysisDoes(const TForm_qual& form) {
  // Series 11 is the manual entry. Without it the next calculation would not work from the
  // deviations stored below.
  GearInput.TsnSeries.Fill(11);
  GearInput.Asne[1] = Value(form.Edit_asne1);
  GearInput.Asni[1] = Value(form.Edit_asni1);
  GearInput.Asne[2] = Value(form.Edit_asne2);
  GearInput.Asni[2] = Value(form.Edit_asni2);
  GearPairInput.Aae = Value(form.Edit_Aae);
  GearPairInput.Aai = Value(form.Edit_Aai);
  GearInput.q[1] = Value(form.Edit_q1);
  GearInput.q[2] = Value(form.Edit_q2);
  GearInput.Aq[1] = Value(form.Edit_Aq1);
  GearInput.Aq[2] = Value(form.Edit_aq2);
  TipInputMode.Fill(3);
}

TEST_F(QualityFormTest, CentreDistanceFieldGivesHalfTheIsoToleranceOnEachSide) {
  GearPairInput.a = 250;
  GearPairInput.AaField = 9;  // by hand
  GearPairInput.Aae = 0.5L;
  TForm_qual form;
  form.show();
  // The label shows the input just set, although nothing has been recalculated since.
  EXPECT_EQ(form.Label_Aa->text(), "Achsabstand a = 250");
  EXPECT_TRUE(form.Edit_Aae->isEnabled());
  EXPECT_EQ(form.Edit_Aae->text(), "0.5");
  // Choosing a field replaces the typed 0.5. The two limits lie symmetrically at 0.023 on either
  // side, a total width of 0.046.
  form.ComboBox_Aa->setCurrentIndex(3);  // js7
  EXPECT_EQ(form.Edit_Aae->text(), "0.023");
  EXPECT_EQ(form.Edit_Aai->text(), "-0.023");
  EXPECT_FALSE(form.Edit_Aae->isEnabled());
  EXPECT_FALSE(form.Edit_Aai->isEnabled());
  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  // Index 3 is stored as 4, counting from one.
  EXPECT_EQ(GearPairInput.AaField, 4);
}

TEST_F(QualityFormTest, ManualToleranceUnlocksAndASeriesRecomputesAndLocks) {
  GearInput.TsnSeries[1] = 5;
  GearInput.AsneSeries[1] = 7;
  TForm_qual form;
  form.show();
  const Real d = GearResults.d[1];
  EXPECT_EQ(form.Label_d1->text(), "(d = " + Shown(d) + ")");
  // Takes stored series numbers, not list indices. The tables give u and t in thousandths of the
  // fields' unit, and both limits are negative: the upper one is -u/1000 and the lower one -(u +
  // t)/1000, so u = 70 and t = 40 would show as -0.07 and -0.11.
  auto expect_series = [&](int tol, int dev) {
    const Real u = Din3967UpperDeviation(static_cast<std::uint16_t>(dev), d);
    const Real t = Din3967Tolerance(static_cast<std::uint16_t>(tol), d);
    // Guards against tables that return 0 for this diameter, which would make the comparisons
    // below pass on empty values.
    ASSERT_GT(u + t, 0);
    EXPECT_EQ(form.Edit_asne1->text(), Shown(-u / 1000));
    EXPECT_EQ(form.Edit_asni1->text(), Shown(-(u + t) / 1000));
    EXPECT_FALSE(form.Edit_asne1->isEnabled());
    EXPECT_FALSE(form.Edit_asni1->isEnabled());
    EXPECT_TRUE(form.ComboBox_asn1->isVisible());
    EXPECT_TRUE(form.Label_asn1->isVisible());
  };
  expect_series(5, 7);

  // Index 10 is the manual entry. The deviation list and its label disappear because the numbers
  // are now typed, and the edits open.
  form.ComboBox_tol1->setCurrentIndex(10);
  EXPECT_FALSE(form.ComboBox_asn1->isVisible());
  EXPECT_FALSE(form.Label_asn1->isVisible());
  EXPECT_TRUE(form.Edit_asne1->isEnabled());
  EXPECT_TRUE(form.Edit_asni1->isEnabled());
  EXPECT_TRUE(form.ComboBox_asn2->isVisible());  // the other gear keeps its series
  ClearAndType(form.Edit_asne1, "-0.5");
  EXPECT_EQ(form.Edit_asne1->text(), "-0.5");

  // Back on a series, the typed -0.5 is discarded and both limits are worked out again. The
  // deviation list still holds series 7 from before.
  form.ComboBox_tol1->setCurrentIndex(2);
  expect_series(3, 7);
  form.ComboBox_asn1->setCurrentIndex(0);
  expect_series(3, 1);

  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  EXPECT_EQ(GearInput.TsnSeries[1], 3);
  EXPECT_EQ(GearInput.AsneSeries[1], 1);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(QualityFormTest, CopyButtonsCopyTheTypedTexts) {
  TForm_qual form;
  form.show();
  form.ComboBox_qual1->setCurrentIndex(4);
  form.ComboBox_tol1->setCurrentIndex(10);
  ClearAndType(form.Edit_asne1, "-0.07");
  // The trailing x makes the text unreadable as a plain number. It must arrive at gear 2 as it is,
  // which shows that the button copies texts and does not convert and reformat them.
  ClearAndType(form.Edit_asni1, "-0.2x");
  ClearAndType(form.Edit_q1, "0.123");
  form.Edit_zahnkorr1->setText(QString::fromUtf8("Kopfrücknahme"));
  QTest::mouseClick(form.Button_2gleich1, Qt::LeftButton);
  EXPECT_EQ(form.ComboBox_qual2->currentIndex(), 4);
  EXPECT_EQ(form.ComboBox_tol2->currentIndex(), 10);
  EXPECT_EQ(form.Edit_asne2->text(), "-0.07");
  EXPECT_EQ(form.Edit_asni2->text(), "-0.2x");
  EXPECT_EQ(form.Edit_q2->text(), "0.123");
  EXPECT_EQ(form.Edit_zahnkorr2->text(), QString::fromUtf8("Kopfrücknahme"));
  // Copying the manual choice also brings its effect: gear 2's edits open and its deviation list
  // disappears.
  EXPECT_TRUE(form.Edit_asne2->isEnabled());
  EXPECT_FALSE(form.ComboBox_asn2->isVisible());

  // Back the other way: a series on gear 2 recomputes gear 1's deviations.
  form.ComboBox_tol2->setCurrentIndex(0);
  ClearAndType(form.Edit_aq2, "0.01");
  QTest::mouseClick(form.Button_1gleich2, Qt::LeftButton);
  EXPECT_EQ(form.Edit_Aq1->text(), "0.01");
  EXPECT_EQ(form.ComboBox_tol1->currentIndex(), 0);
  EXPECT_FALSE(form.Edit_asne1->isEnabled());
  // The expectation uses gear 1's own diameter. Copying gear 2's finished numbers would be wrong
  // wherever the two diameters give different table values.
  const Real u = Din3967UpperDeviation(
      static_cast<std::uint16_t>(form.ComboBox_asn1->currentIndex() + 1), GearResults.d[1]);
  EXPECT_EQ(form.Edit_asne1->text(), Shown(-u / 1000));
}

TEST_F(QualityFormTest, ToothCorrectionIsKeptInTheProjectFilesCodePage) {
  TempDir dir;
  {
    TForm_qual form;
    form.show();
    form.Edit_zahnkorr1->setText(QString::fromUtf8("Ölnut"));
    // Seventy characters against a stored limit of sixty: the rest is cut off.
    form.Edit_zahnkorr2->setText(QString(70, QChar('x')));
    QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  }
  // Byte 0x99 is the capital O with umlaut in code page 437. The escape ends before the l, which
  // is not a hex digit.
  EXPECT_EQ(GearInput.ToothCorrection[1].str(), "\x99lnut");
  EXPECT_EQ(GearInput.ToothCorrection[2].str(), std::string(60, 'x'));
  ASSERT_TRUE(WriteProjectFile(dir / "p.vyr"));
  EXPECT_NE(TempDir::Read(dir / "p.vyr").find("\x99lnut"), std::string::npos);
  // Emptied so that the text shown by the second form can only have come from the file.
  GearInput.ToothCorrection[1] = "";
  ASSERT_EQ(ReadProjectFile(dir / "p.vyr").status, ProjectReadStatus::Ok);
  TForm_qual form;
  form.show();
  EXPECT_EQ(form.Edit_zahnkorr1->text(), QString::fromUtf8("Ölnut"));
}

TEST_F(QualityFormTest, CancelledAnalysePromptLeavesManualListsAndTipDiameters) {
  ScriptedPromptUi ui;
  // An empty answer stands for cancelling the prompt.
  ui.Queue(Answer::Input(std::nullopt));
  // Mode 1 makes the change to 3 visible.
  TipInputMode.Fill(1);
  const Real a = GearPairInput.a;
  const Real x1 = GearInput.x[1];
  TForm_qual form;
  form.show();
  QTest::mouseClick(form.Button_a, Qt::LeftButton);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].text, "Achsabstand a ");
  // These steps come before the question and are not taken back when it is cancelled; only the
  // centre distance and the shifts stay as they were.
  EXPECT_EQ(GearInput.TsnSeries[1], 11);
  EXPECT_EQ(GearInput.TsnSeries[2], 11);
  EXPECT_EQ(TipInputMode[1], 3);
  EXPECT_EQ(TipInputMode[2], 3);
  EXPECT_EQ(GearPairInput.a, a);
  EXPECT_EQ(GearInput.x[1], x1);
  EXPECT_EQ(form.ComboBox_tol1->currentIndex(), 10);
  EXPECT_TRUE(form.Edit_asne2->isEnabled());
}

// The analysis against its steps done here: lists manual, stored, tip diameters given,
// calculated; then the new centre distance as a change of the profile-shift sum.
TEST_F(QualityFormTest, AnalyseExpressesANewCentreDistanceAsShiftsAndDeviations) {
  const TGearPairData start = GearPairData;
  // The new value is formatted and read back, so the hand calculation uses exactly the number the
  // form will read from the prompt, without the digits lost in the text.
  const std::string typed = FmtReal6(start.GearPairInput.a + 1.5L);
  const Real new_a = StrToRealOrZero(typed);
  // Gears count from 1, so element 0 is unused.
  Real x[3], asne[3], asni[3];
  {
    TForm_qual form;
    form.show();
    StoreAsTheAnalysisDoes(form);
    CalculateAll();
    // Taken after the calculation and before the new centre distance, because
    // CalcWorkingPressureAngle replaces the sum.
    const Real old_sum = GearPairResults.xSum;
    GearPairInput.a = new_a;
    ASSERT_TRUE(CalcWorkingPressureAngle());
    // Turns a difference in profile shift into a difference in tooth thickness, since a shift x
    // changes the thickness by 2 * x * mn * tan(alpha).
    const Real k = 2 * GearPairInput.mn * std::tan(GearPairResults.alphaRad);
    for (int i = 1; i <= 2; ++i) {
      // Each gear takes half the change of the sum; a sum grown by 0.4 adds 0.2 to each. The
      // limits xemin and xemax stay where they were, so the deviations are measured anew from the
      // moved shift and the teeth keep their actual thickness limits.
      x[i] = GearInput.x[i] + (GearPairResults.xSum - old_sum) / 2;
      asni[i] = k * (GearResults.xemin[i] - x[i]);
      asne[i] = k * (GearResults.xemax[i] - x[i]);
    }
    // Makes sure the shift moved far more than the 1e-9 allowed below; otherwise an analysis that
    // did nothing could pass.
    ASSERT_GT(std::fabs(x[1] - start.GearInput.x[1]), 0.01L);
  }
  // Undoes the hand calculation, so the button starts from the same data.
  GearPairData = start;

  ScriptedPromptUi ui;
  ui.Queue(Answer::Input(typed));
  TForm_qual form;
  form.show();
  QTest::mouseClick(form.Button_a, Qt::LeftButton);
  EXPECT_EQ(ui.Pending(), 0u);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(static_cast<double>(GearInput.x[i]), static_cast<double>(x[i]), 1e-9) << i;
    EXPECT_NEAR(static_cast<double>(GearInput.Asne[i]), static_cast<double>(asne[i]), 1e-9) << i;
    EXPECT_NEAR(static_cast<double>(GearInput.Asni[i]), static_cast<double>(asni[i]), 1e-9) << i;
  }
  EXPECT_EQ(RunFlags.CalcErrorFlag, 0);
  // The recalculation puts the working centre distance of the new shifts in its place.
  EXPECT_NEAR(static_cast<double>(GearPairInput.a), static_cast<double>(new_a), 1e-3);
  // The form shows the new values and stays on the manual entries.
  EXPECT_EQ(form.Edit_asne1->text(), Shown(GearInput.Asne[1]));
  // These come from the stored values, so the fields must have been refreshed after the analysis.
  EXPECT_EQ(form.Edit_asni2->text(), Shown(GearInput.Asni[2]));
  EXPECT_EQ(form.ComboBox_tol1->currentIndex(), 10);
  EXPECT_TRUE(form.Edit_asne1->isEnabled());
  EXPECT_EQ(form.Label_Aa->text(), QString::fromStdString("Achsabstand a = " + FmtReal(GearPairInput.a)));
}

TEST_F(QualityFormTest, AnalyseOfAPairThatFailsKeepsShiftsAndDeviations) {
  // One tooth makes the calculation fail, which the assertion confirms before the form is opened.
  GearInput.z[1] = 1;  // no gear
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 1);
  const PerGear<Real> x = GearInput.x;
  ScriptedPromptUi ui;
  ui.Queue(Answer::Input("250"));
  TForm_qual form;
  form.show();
  // Read before the click, because the analysis stores the fields' texts; the rounded numbers are
  // what must be found afterwards.
  const Real asne1 = Value(form.Edit_asne1);
  const Real asni2 = Value(form.Edit_asni2);
  QTest::mouseClick(form.Button_a, Qt::LeftButton);
  // The prompt was asked and answered even though the pair fails, so the shifts were kept on a
  // path beyond the question.
  EXPECT_EQ(ui.Pending(), 0u);
  EXPECT_TRUE(GearInput.x == x);
  EXPECT_EQ(GearInput.Asne[1], asne1);
  EXPECT_EQ(GearInput.Asni[2], asni2);
  EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
}

// A centre distance with no working pressure angle gives no profile-shift sum: the shifts
// and deviations stay as the lists left them and only the recalculation runs.
TEST_F(QualityFormTest, AnalyseWithoutAShiftSumKeepsShiftsAndDeviations) {
  // Below the base-circle centre distance, yet close enough to a0 not to be adapted.
  const std::string typed = FmtReal6(0.95L * (GearResults.db[1] + GearResults.db[2]) / 2);
  const TGearPairData start = GearPairData;
  TGearPairData expected;
  {
    TForm_qual form;
    StoreAsTheAnalysisDoes(form);
    CalculateAll();
    GearPairInput.a = StrToRealOrZero(typed);
    // Confirms that the chosen distance really has no angle, so that the case under test is
    // reached.
    ASSERT_FALSE(CalcWorkingPressureAngle());
    CalculateAll();
    expected = GearPairData;
  }
  GearPairData = start;

  ScriptedPromptUi ui;
  ui.Queue(Answer::Input(typed));
  TForm_qual form;
  form.show();
  QTest::mouseClick(form.Button_a, Qt::LeftButton);
  EXPECT_EQ(ui.Pending(), 0u);
  EXPECT_TRUE(GearInput.x == expected.GearInput.x);
  EXPECT_TRUE(GearInput.Asne == expected.GearInput.Asne);
  EXPECT_TRUE(GearInput.Asni == expected.GearInput.Asni);
  bool listed = false;
  // The list is filled from entry 1 to Count. The failed arc cosine has to be reported to the user
  // and not just skipped.
  for (int i = 1; i <= CalcMessageList.Count; ++i)
    listed = listed || CalcMessageList.Entries[i] == "Error: function ArcCos in math";
  EXPECT_TRUE(listed);
}

// Through the menu: an analysis with a new centre distance, then "Abbrechen"; what the
// analysis stored stays and the results are those of the stored inputs.
TEST_F(QualityFormTest, MenuCommandRecalculatesAfterACancelledAnalysis) {
  ScriptedPromptUi ui;
  // One more than the present distance is enough to move the shifts, which the check after the
  // command relies on.
  ui.Queue(Answer::Input(FmtReal6(GearPairInput.a + 1)));
  CurrentProject.ProjectModified = 0;
  const PerGear<Real> x = GearInput.x;
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_qual*>(w);
    ASSERT_NE(form, nullptr);
    form->Button_a->click();
    form->Button_cancel->click();
  });
  EditQualityCommand();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  // Cancelling the form does not undo the analysis; the shifts stored by it remain.
  EXPECT_FALSE(GearInput.x == x);
  EXPECT_EQ(CurrentProject.ProjectModified, 1);
  // A further calculation changes nothing, so the command had already brought the results into
  // line with the stored inputs.
  const TGearPairData shown = GearPairData;
  CalculateAll();
  EXPECT_TRUE(GearPairData == shown);
}

}  // namespace
