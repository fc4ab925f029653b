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
#include "ui/forms/edit_commands.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

class MeasurementFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitNumberFormatSettings();
    InitGearPairModule();
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  }
  void TearDown() override { InitNumberFormatSettings(); }
};

void Type(QLineEdit* edit, const char* text) {
  edit->clear();
  QTest::keyClicks(edit, text);
}

TEST_F(MeasurementFormTest, TypedTeethSpannedAreRoundedAndBadOnesLetTheCalculationChoose) {
  const struct {
    const char* typed;
    std::int32_t stored;
  } cases[] = {{"3.6", 4}, {"3.4", 3}, {"2.5", 3}, {"1e12", 0}, {"-1e12", 0}, {"abc", 0},
               {"", 0},    {"5", 5}};
  for (const auto& c : cases) {
    GearInput.k[1] = 7;
    TForm_messen form;
    form.show();
    Type(form.Edit_k1, c.typed);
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
  EXPECT_EQ(form.Edit_dm1->text(), "0.4724");
  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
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
    GearInput.k[i] = 0;
    CalcSpanWidth(i, GearInput.x[i]);
    k[i] = GearInput.k[i];
    dm[i] = DmMess(GearInput.z[i], GearPairResults.betaRad, GearPairResults.alphaRad,
                   GearResults.xemin[i], GearPairInput.mn);
  }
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
  Type(form.Edit_dm1, "12.7");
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
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_messen*>(w);
    ASSERT_NE(form, nullptr);
    Type(form->Edit_dm1, "9");
    form->Button_mm->click();
    form->Button_cancel->click();
  });
  EditMeasurementCommand();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(GearInput.Dm[1], 9);
  EXPECT_EQ(CurrentProject.ProjectModified, 1);
  const TGearPairData shown = GearPairData;
  CalculateAll();
  EXPECT_TRUE(GearPairData == shown);
}

}  // namespace
