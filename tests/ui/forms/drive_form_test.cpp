// The speed, torque and power form offscreen, driven through its widgets.
#include "ui/forms/drive_form.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <numbers>

#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "ui/forms/edit_commands.h"
#include "tests/base/forms/forms_test_support.h"

namespace {

class DriveFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitGearPairDefaults();
    GearPairInput.DriveValueMode = 2;
    GearResults.T[1] = 0;
  }
};

TEST_F(DriveFormTest, StartValuesShowTheComputedTorque) {
  ASSERT_EQ(GearPairInput.n1, 1500);
  ASSERT_EQ(GearPairInput.P, 500);
  TForm_fest3 form;
  form.show();
  EXPECT_EQ(form.windowTitle(), "Drehzahl, Drehmoment, Nennleistung  1");
  EXPECT_EQ(form.Edit_t->text(), "3183");
  EXPECT_EQ(form.Edit_n->text(), "1500");
  EXPECT_EQ(form.Edit_p->text(), "500");
  EXPECT_TRUE(form.Edit_n->isEnabled());
  EXPECT_FALSE(form.Edit_t->isEnabled());
  EXPECT_FALSE(form.Button_t->isEnabled());
  EXPECT_TRUE(form.Edit_p->isEnabled());
}

TEST_F(DriveFormTest, OkStoresTheValuesAndTheItemSurvivesReopening) {
  for (int round = 0; round < 2; ++round) {
    TForm_fest3 form;
    form.show();
    if (round == 0) {
      form.RadioGroup1_items->button(2)->click();
      TypeOver(form.Edit_t, "1000");
    }
    EXPECT_TRUE(form.RadioGroup1_items->button(2)->isChecked()) << round;
    EXPECT_FALSE(form.Edit_p->isEnabled());
    RunFlags.AbortFlag = 1;
    QTest::mouseClick(form.Button_ok, Qt::LeftButton);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    EXPECT_EQ(GearPairInput.DriveValueMode, 3);
    EXPECT_EQ(GearResults.T[1], 1000);
    EXPECT_EQ(GearPairInput.n1, 1500);
    // 1000 Nm at 1500 1/min is 157.08 kW, shown with three significant digits.
    EXPECT_NEAR(static_cast<double>(GearPairInput.P), 157, 1);
  }
}

TEST_F(DriveFormTest, CancelStoresNothing) {
  const TGearPairData before = GearPairData;
  TForm_fest3 form;
  form.show();
  form.RadioGroup1_items->button(0)->click();
  TypeOver(form.Edit_p, "20");
  QTest::mouseClick(form.Button_cancel, Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(GearPairData == before);
}

TEST_F(DriveFormTest, SpeedItemWithZeroTorqueKeepsTheSpeedText) {
  TForm_fest3 form;
  form.show();
  form.RadioGroup1_items->button(0)->click();
  ASSERT_EQ(form.Edit_n->text(), "1500");  // 3183 Nm give the speed back
  TypeOver(form.Edit_t, "0");
  EXPECT_EQ(form.Edit_n->text(), "1500");
  TypeOver(form.Edit_t, "abc");
  EXPECT_EQ(form.Edit_n->text(), "1500");
}

// Whatever item is chosen, typing in one entered edit never changes the other one; only
// the computed edit follows.
TEST_F(DriveFormTest, TypingChangesOnlyTheComputedEdit) {
  struct Case {
    int item;
    int typed, other, computed;  // 0 n, 1 T, 2 P
    const char* expected;
  };
  const Case cases[] = {
      {0, 1, 2, 0, "954.9"}, // 5000 Nm, 500 kW
      {0, 2, 1, 0, "9.549"},// P 5 kW at T 5000 Nm
      {1, 0, 2, 1, "4775"},  // n 1000, P 500
      {1, 2, 0, 1, "31.83"},  // P 5 at n 1500
      {2, 0, 1, 2, "3.142"},  // n 10 at T 3000 after the first round
      {2, 1, 0, 2, "785.4"},   // T 5000 at n 1500
  };
  const char* typed_text[] = {"1000", "5000", "5"};
  for (const Case& c : cases) {
    InitGearPairDefaults();
    GearResults.T[1] = c.item == 2 ? 3000 : c.item == 0 ? 5000 : 0;
    GearPairInput.DriveValueMode = static_cast<std::uint16_t>(c.item + 1);
    TForm_fest3 form;
    form.show();
    QLineEdit* edits[] = {form.Edit_n, form.Edit_t, form.Edit_p};
    const QString other_before = edits[c.other]->text();
    const char* text = c.item == 2 && c.typed == 0 ? "10" : typed_text[c.typed];
    TypeOver(edits[c.typed], text);
    EXPECT_EQ(edits[c.typed]->text(), text) << c.item << c.typed;
    EXPECT_EQ(edits[c.other]->text(), other_before) << c.item << c.typed;
    EXPECT_EQ(edits[c.computed]->text(), c.expected) << c.item << c.typed;
  }
}

// The computed value follows from the values behind the other two edits, not from their
// rounded texts: 1234.5 1/min shows as 1235. Enter on the unedited form keeps all three.
TEST_F(DriveFormTest, ComputedValueFollowsFromTheStoredValuesNotTheirTexts) {
  struct Case {
    int item;    // computed: 0 n, 1 T, 2 P
    int typed;   // the edit typed into, -1 none
    const char* text;
  };
  const Case cases[] = {{2, 1, "1000"}, {1, 2, "80"}, {0, 2, "80"}, {2, -1, ""}, {1, -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item * 10 + c.typed);
    InitGearPairDefaults();
    GearPairInput.n1 = 1234.5L;
    GearPairInput.P = 75.123456L;
    GearResults.T[1] = 581.0987654L;
    GearPairInput.DriveValueMode = static_cast<std::uint16_t>(c.item + 1);
    const TGearPairData before = GearPairData;
    TForm_fest3 form;
    form.show();
    EXPECT_EQ(form.Edit_n->text(), "1235");
    QLineEdit* edits[] = {form.Edit_n, form.Edit_t, form.Edit_p};
    if (c.typed >= 0) TypeOver(edits[c.typed], c.text);
    QTest::keyClick(form.Edit_n->isEnabled() ? form.Edit_n : form.Edit_t, Qt::Key_Return);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    if (c.typed < 0) {
      EXPECT_TRUE(GearPairData == before);
      continue;
    }
    const Real typed = StrToRealOrZero(c.text);
    const Real two_pi = 2 * std::numbers::pi_v<Real>;
    const Real expected[] = {typed * 60000 / (two_pi * 581.0987654L),
                             typed * 60000 / (two_pi * 1234.5L), typed * 1234.5L * two_pi / 60000};
    const Real stored[] = {GearPairInput.n1, GearResults.T[1], GearPairInput.P};
    EXPECT_EQ(stored[c.item], expected[c.item]);
    EXPECT_EQ(GearPairInput.n1, c.item == 0 ? expected[0] : 1234.5L);
  }
}

TEST_F(DriveFormTest, TorqueProposalFromThePairSize) {
  GearPairInput.DriveValueMode = 3;
  GearInput.b[2] = 20;
  GearPairInput.mn = 2;
  GearResults.d[1] = 50;
  TForm_fest3 form;
  form.show();
  QTest::mouseClick(form.Button_t, Qt::LeftButton);
  EXPECT_EQ(form.Edit_t->text(), "80");
  EXPECT_EQ(form.Edit_p->text(), "12.57");  // 80 Nm at 1500 1/min
}

}  // namespace

namespace {

// The menu command: OK recalculates and marks the project changed; Cancel leaves the data
// and the project as they were, with AbortFlag set after the calculation.
TEST_F(DriveFormTest, MenuCommandCalculatesAndMarksOnlyAConfirmedChange) {
  for (const bool ok : {true, false}) {
    InitGearPairDefaults();
    CalculateAll();
    const Real p_before = GearPairInput.P;
    CurrentProject.ProjectModified = 0;
    WhenModal([ok](QWidget* w) {
      auto* form = qobject_cast<TForm_fest3*>(w);
      ASSERT_NE(form, nullptr);
      TypeOver(form->Edit_p, "250");
      QTest::mouseClick(ok ? form->Button_ok : form->Button_cancel, Qt::LeftButton);
    });
    EditDriveCommand();
    EXPECT_EQ(RunFlags.AbortFlag, ok ? 0 : 1);
    EXPECT_EQ(CurrentProject.ProjectModified, ok ? 1 : 0);
    EXPECT_EQ(GearPairInput.P, ok ? 250 : p_before);
    if (ok) {
      EXPECT_NEAR(static_cast<double>(GearResults.T[1]), 1592, 1) << "torque of 250 kW";
    }
  }
}

}  // namespace
