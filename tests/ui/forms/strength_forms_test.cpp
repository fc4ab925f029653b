// The two load-capacity forms offscreen: filled from the data, stored only on OK, the
// preset and picture buttons, hints, and the viscosity form in between.
#include "ui/forms/strength_forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <vector>

#include <gtest/gtest.h>

#include "base/forms/prompt_dialogs.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "calc/forms/viscosity_form.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "report/forms/form_help.h"
#include "tests/base/forms/forms_test_support.h"

namespace {

// Drives the two load-capacity forms through their widgets and checks them against the shared gear
// data. The fixture fills that data with known values and replaces the help hooks with recorders,
// so the data must be set before a form is built. Each test then types or clicks as a user would
// and compares the field texts, the stored data and RunFlags.AbortFlag. The two variables here
// carry what the help handler saw back to the picture test.
std::vector<std::pair<int, int>> form_help_calls;  // (number, mode)
// The data's KAH at the moment the handler ran. A look at the data after the click could not tell
// whether storing came before or after the picture.
long double kah_at_picture = 0;

class StrengthFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    InitNumberFormatSettings();
    InitConfigSettings();
    InitGearPairModule();
    // Runs before the inputs below are set, so results such as GearResults.df[1], which the shaft
    // form proposes from, belong to the inputs InitGearPairModule left.
    CalculateAll();
    // The two gears get different values, so a field bound to the wrong gear shows up.
    GearInput.di[1] = 12.5L;
    GearInput.di[2] = 40;
    GearInput.e[1] = 1;
    GearInput.e[2] = 2;
    GearInput.Np[1] = 0;
    GearInput.Np[2] = 1E7L;
    GearInput.RzZ[1] = 3;
    GearInput.RzZ[2] = 4;
    GearInput.RzY[1] = 10;
    GearInput.RzY[2] = 11;
    GearPairInput.nu50 = 120;
    GearPairInput.KAH = 1.25L;
    GearPairInput.KAF = 1.5L;
    // 'J' ticks a box and 'N' clears it. The letters alternate from SupportEffect to EndRelief, so
    // boxes swapped with a neighbour are noticed.
    GearPairInput.DoubleHelical = 'J';
    GearPairInput.dsh = 30;
    GearPairInput.SupportEffect = 'J';
    GearPairInput.RunningIn = 'N';
    GearPairInput.HelixCorrection = 'J';
    GearPairInput.Crowning = 'N';
    GearPairInput.EndRelief = 'J';
    form_help_calls.clear();
    SetDialogHelpHandler([](std::uint16_t n, int mode) {
      form_help_calls.push_back({n, mode});
      kah_at_picture = GearPairInput.KAH;
      RunFlags.AbortFlag = 1;  // the picture's failure must not reach the form
    });
    // The text carries the number, so a tooltip reveals which topic its form asked for.
    ReportFormHelp.HelpHint = [](std::uint16_t n) { return "Hilfe " + std::to_string(n); };
  }
  // The hooks are program-wide and outlast the fixture; left set, they would still answer for
  // later tests in the same program.
  void TearDown() override {
    SetDialogHelpHandler(nullptr);
    ReportFormHelp.HelpHint = nullptr;
  }
};

TEST_F(StrengthFormsTest, PairFormFillsAndStoresOnlyOnOk) {
  // Cancel goes first because it must leave the data as SetUp made it. After OK, di[2] is 55 and
  // the expected "40" would fail.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    // A copy of the whole record, so Cancel is also caught storing a field that has no check of
    // its own.
    const TGearPairData before = GearPairData;
    TForm_vyr1fest1 form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Festigkeit nach DIN 3990");
    EXPECT_EQ(form.Edit_di1->text(), "12.5");
    EXPECT_EQ(form.Edit_di2->text(), "40");
    EXPECT_EQ(form.Edit_neingr2->text(), "2");
    EXPECT_EQ(form.Edit_nlastw2->text(), QString::fromStdString(FmtReal(1E7L)));
    EXPECT_EQ(form.Edit_rzflank2->text(), "4");
    EXPECT_EQ(form.Edit_rzroot1->text(), "10");
    EXPECT_EQ(form.Edit_visko->text(), "120");
    EXPECT_EQ(form.Edit_kah->text(), "1.25");
    EXPECT_EQ(form.Edit_kaf->text(), "1.5");
    EXPECT_TRUE(form.CheckBox_pfeil->isChecked());
    TypeOver(form.Edit_di2, "55");
    TypeOver(form.Edit_nlastw1, "3E6");
    TypeOver(form.Edit_rzroot2, "x");  // unreadable: stored as 0
    TypeOver(form.Edit_visko, "220");
    // A decimal comma is accepted too: "1,75" is stored as 1.75.
    TypeOver(form.Edit_kaf, "1,75");
    form.CheckBox_pfeil->setChecked(false);
    QTest::mouseClick(ok ? form.Button_ok : form.Button_cancel, Qt::LeftButton);
    // The Cancel pass leaves the flag at 1, so the 0 after OK also proves that it is cleared
    // again.
    EXPECT_EQ(RunFlags.AbortFlag, ok ? 0 : 1);
    if (!ok) {
      EXPECT_TRUE(GearPairData == before);
      continue;
    }
    // Not typed into, so OK must write back the value it was filled with.
    EXPECT_EQ(GearInput.di[1], 12.5L);
    EXPECT_EQ(GearInput.di[2], 55);
    EXPECT_EQ(GearInput.Np[1], 3E6L);
    EXPECT_EQ(GearInput.RzY[2], 0);
    EXPECT_EQ(GearInput.RzZ[1], 3);
    EXPECT_EQ(GearPairInput.nu50, 220);
    EXPECT_EQ(GearPairInput.KAF, 1.75L);
    EXPECT_EQ(GearPairInput.DoubleHelical, 'N');
  }
}

// One click writes the same text into both fields of a pair; for Button_kahf the pair is Edit_kah
// and Edit_kaf rather than two gears.
TEST_F(StrengthFormsTest, PresetButtonsSetBothGears) {
  TForm_vyr1fest1 form;
  form.show();
  struct Case {
    QPushButton* button;
    QLineEdit *a, *b;
    // Compared as text, not as a number: "4.0" keeps its zero while "10" has no decimals.
    const char* text;
  };
  const Case cases[] = {
      {form.Button_di12, form.Edit_di1, form.Edit_di2, "0"},
      {form.Button_neingr, form.Edit_neingr1, form.Edit_neingr2, "1"},
      {form.Button_nlastw, form.Edit_nlastw1, form.Edit_nlastw2, "0"},
      {form.Button_kahf, form.Edit_kah, form.Edit_kaf, "1"},
      {form.Button_rzf25, form.Edit_rzflank1, form.Edit_rzflank2, "2.5"},
      {form.Button_rzf40, form.Edit_rzflank1, form.Edit_rzflank2, "4.0"},
      {form.Button_rzf63, form.Edit_rzflank1, form.Edit_rzflank2, "6.3"},
      {form.Button_rzf100, form.Edit_rzflank1, form.Edit_rzflank2, "10"},
      {form.Button_rzf160, form.Edit_rzflank1, form.Edit_rzflank2, "16"},
      {form.Button2, form.Edit_rzroot1, form.Edit_rzroot2, "6.3"},
      {form.Button_rzr100, form.Edit_rzroot1, form.Edit_rzroot2, "10"},
      {form.Button_rzr160, form.Edit_rzroot1, form.Edit_rzroot2, "16"},
      {form.Button_rzr250, form.Edit_rzroot1, form.Edit_rzroot2, "25"},
      {form.Button_rzr40, form.Edit_rzroot1, form.Edit_rzroot2, "40"},
  };
  for (const Case& c : cases) {
    // Neither start text is a preset and the two differ, so a field the button leaves alone fails
    // the check.
    c.a->setText("7.7");
    c.b->setText("8.8");
    c.button->click();
    EXPECT_EQ(c.a->text(), c.text);
    EXPECT_EQ(c.b->text(), c.text);
  }
}

TEST_F(StrengthFormsTest, PictureButtonsStoreFirstAndClearTheAbortFlag) {
  TForm_vyr1fest1 form;
  form.show();
  const std::pair<QPushButton*, int> buttons[] = {{form.Button_bilddi, 5580},
                                                  {form.Button_bildneingr, 5595},
                                                  {form.Button_bildnlastw, 5605},
                                                  {form.Button_bildka, 5600},
                                                  {form.Button_bildv, 5620}};
  for (const auto& [button, number] : buttons) {
    TypeOver(form.Edit_kah, "2.5");
    form_help_calls.clear();
    button->click();
    // Must stop the test here, since the next line reads the first element.
    ASSERT_EQ(form_help_calls.size(), 1u);
    // Picture buttons pass mode 2; the help button below passes mode 1.
    EXPECT_EQ(form_help_calls[0], std::make_pair(number, 2));
    EXPECT_EQ(kah_at_picture, 2.5L) << number;
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    // Puts another value into the data, so the next button's 2.5 can only come from storing the
    // form again.
    GearPairInput.KAH = 1;
  }
  form.Button_help->click();
  EXPECT_EQ(form_help_calls.back(), std::make_pair(9030, 1));
}

TEST_F(StrengthFormsTest, HintsOnlyAboveHelpLevelZero) {
  for (const std::uint16_t level : {0, 1}) {
    // Set before the forms are built; the tooltips are read without showing them.
    HelpState.HelpLevel = level;
    TForm_vyr1fest1 form1;
    TForm_vyr1fest2 form2;
    EXPECT_EQ(form1.CheckBox_pfeil->toolTip(), level ? "Hilfe 5620" : "");
    EXPECT_EQ(form2.CheckBox_endrn->toolTip(), level ? "Hilfe 5640" : "");
    EXPECT_EQ(form2.CheckBox_einl->toolTip(), level ? "Hilfe 5660" : "");
  }
}

TEST_F(StrengthFormsTest, ViscosityRoundTrip) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    TForm_vyr1fest1 form;
    form.show();
    TypeOver(form.Edit_visko, "150");
    // Registered before the click, because the click does not return until the viscosity form is
    // closed.
    WhenModal([ok](QWidget* w) {
      auto* v = qobject_cast<TForm_viskot*>(w);
      ASSERT_NE(v, nullptr);
      EXPECT_TRUE(v->RadioGroup_items->button(0)->isChecked());
      // The typed 150 arrives here although the data still holds 120, so the form is handed the
      // field's text.
      EXPECT_EQ(v->Edit_visko50->text(), "150");
      v->Edit_visko50->setText("320");
      QTest::mouseClick(ok ? v->Button_ok : v->Button_cancel, Qt::LeftButton);
    });
    form.Button_visko->click();
    // OK brings 320 back into the field; Cancel leaves the typed 150.
    EXPECT_EQ(form.Edit_visko->text(), ok ? "320" : "150");
    EXPECT_EQ(GearPairInput.nu50, 120);  // stored only by OK of this form
  }
}

TEST_F(StrengthFormsTest, ShaftFormFillsStoresAndProposes) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    const TGearPairData before = GearPairData;
    TForm_vyr1fest2 form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Festigkeit nach DIN 3990 Teil 1");
    EXPECT_EQ(form.Edit_dsh->text(), "30");
    EXPECT_TRUE(form.CheckBox_stw->isChecked());
    EXPECT_FALSE(form.CheckBox_einl->isChecked());
    EXPECT_TRUE(form.CheckBox_flwk->isChecked());
    EXPECT_FALSE(form.CheckBox_ball->isChecked());
    EXPECT_TRUE(form.CheckBox_endrn->isChecked());
    // Proposes the whole-number part of gear 1's df, so 61.9 would give 61. It only fills the
    // field; Cancel still drops it.
    form.Button1->click();
    EXPECT_EQ(form.Edit_dsh->text(),
              QString::fromStdString(FmtReal(std::trunc(GearResults.df[1]))));
    // One box goes from 'J' to 'N' and the other from 'N' to 'J', which covers both directions of
    // storing.
    form.CheckBox_stw->setChecked(false);
    form.CheckBox_ball->setChecked(true);
    QTest::mouseClick(ok ? form.Button_ok : form.Button_cancel, Qt::LeftButton);
    EXPECT_EQ(RunFlags.AbortFlag, ok ? 0 : 1);
    if (!ok) {
      EXPECT_TRUE(GearPairData == before);
      continue;
    }
    EXPECT_EQ(GearPairInput.dsh, std::trunc(GearResults.df[1]));
    EXPECT_EQ(GearPairInput.SupportEffect, 'N');
    EXPECT_EQ(GearPairInput.Crowning, 'J');
    EXPECT_EQ(GearPairInput.EndRelief, 'J');
  }
}

}  // namespace
