// The tool reference profile form and its complement form offscreen, driven through their
// widgets; the complement form is answered when it opens modally.
#include "ui/forms/profile_forms.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "tests/base/forms/forms_test_support.h"
#include "ui/forms/edit_commands.h"
#include "ui/online_input.h"

namespace {

// Each test starts from a calculated gear pair held in the shared globals, overwrites the inputs
// it cares about, builds the form over them, works its widgets and then compares the globals
// again. The order matters: inputs are set before the form is built, and what is checked in the
// globals is checked after a button has stored it. Forms that open modally block the click that
// opens them, so their answer is registered beforehand with WhenModal. Both gears begin on preset
// 4, the entry with editable fields, and with non-zero shifts, so that a shift set to 0 can be
// told from one that was kept.
class ProfileFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitNumberFormatSettings();
    InitGearPairModule();
    GearPairInput.alpha_n = 20;
    GearInput.ToolPreset.Fill(4);
    GearInput.x[1] = 0.3L;
    GearInput.x[2] = -0.2L;
    CalculateAll();
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on a
    // pair that did not calculate.
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  }
};

// Reads the edits in the order Edits(i) gives them. As a vector, all eight texts are compared in
// one expectation, and a failure prints both lists.
std::vector<QString> Texts(const TForm_vyr1prof& form, int i) {
  std::vector<QString> out;
  for (const QLineEdit* e : form.Edits(i)) out.push_back(e->text());
  return out;
}

// The gear's eight edits and its three buttons.
std::vector<QWidget*> Locked(const TForm_vyr1prof& form, int i) {
  // Edits(i) hands out an array, which is widened to a QWidget list so that edits and buttons can
  // be checked by one loop. Any i other than 1 takes gear 2's buttons.
  const std::array<QLineEdit*, 8> edits = form.Edits(i);
  std::vector<QWidget*> out(edits.begin(), edits.end());
  out.push_back(i == 1 ? form.Button_online1 : form.Button_online2);
  out.push_back(i == 1 ? form.Button_db1 : form.Button_db2);
  out.push_back(i == 1 ? form.Button_append1 : form.Button_append2);
  return out;
}

// The eleven widgets must agree with the flag, so a preset that locks the edits but leaves one
// button usable fails here. The streamed i names the gear in the failure text.
void ExpectEnabled(const TForm_vyr1prof& form, int i, bool enabled) {
  for (const QWidget* w : Locked(form, i)) EXPECT_EQ(w->isEnabled(), enabled) << i;
}

// The list counts from 0 and the stored preset from 1: index 3 appears for the fixture's preset 4,
// and choosing index 1 ends up stored as 2.
TEST_F(ProfileFormTest, PresetsFillAndLockTheFieldsAndOtherFreesThem) {
  TForm_vyr1prof form;
  form.show();
  EXPECT_EQ(form.ComboBox1->count(), 4);
  EXPECT_EQ(form.ComboBox1->itemText(0), "DIN 867  haP0/mn=1.25  raP0/mn=0.25  hfP0/mn=1");
  EXPECT_EQ(form.ComboBox1->itemText(2),
            QString::fromUtf8("Protuberanz haP0/mn=1.4  raP0/mn=0.4  pr/mn= 0.02  al.pr=6° hfP0/mn=1"));
  EXPECT_EQ(form.ComboBox1->currentIndex(), 3);
  ExpectEnabled(form, 1, true);

  // Locking works per gear: gear 1 on a fixed preset must leave gear 2, still on index 3,
  // editable.
  form.ComboBox1->setCurrentIndex(2);
  // haP0, hfP0, raP0, rfP0, prP0, al.prP0, hFfP0, al.kP0
  const std::vector<QString> protuberance = {"1.4", "1.0", "0.4", "0", "0.02", "6", "1", "20"};
  EXPECT_EQ(Texts(form, 1), protuberance);
  ExpectEnabled(form, 1, false);
  ExpectEnabled(form, 2, true);

  // Going to the last entry only unlocks. The numbers of the preset chosen before stay as a
  // starting point for editing, hence the comparison with the same list.
  form.ComboBox1->setCurrentIndex(3);
  EXPECT_EQ(Texts(form, 1), protuberance);
  ExpectEnabled(form, 1, true);

  form.ComboBox1->setCurrentIndex(1);
  EXPECT_EQ(form.Edit_rhoap1->text(), "0.375");
  // The copy button has to carry over the list choice as well as the texts, because the choice
  // decides whether gear 2 is locked.
  QTest::mouseClick(form.Button_2gleich1, Qt::LeftButton);
  EXPECT_EQ(form.ComboBox2->currentIndex(), 1);
  EXPECT_EQ(Texts(form, 2), Texts(form, 1));
  ExpectEnabled(form, 2, false);

  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(GearInput.ToolPreset[i], 2);
    // 1.25 and 0.375 have exact binary forms, so comparing them with == does not depend on
    // rounding.
    EXPECT_EQ(GearInput.haP0_mn[i], 1.25L);
    EXPECT_EQ(GearInput.rhoaP0_mn[i], StrToRealOrZero("0.375"));
    EXPECT_EQ(GearInput.alkP0[i], 20);
  }
}

// Stored presets 0 and 5 have no entry among the four, so index 3 is shown and the stored factors
// appear editable. Showing must not normalise the stored number; the check comes before anything
// is clicked.
TEST_F(ProfileFormTest, StoredPresetsOutsideTheListShowOther) {
  GearInput.ToolPreset[1] = 0;
  GearInput.ToolPreset[2] = 5;
  GearInput.haP0_mn[1] = 1.1L;
  TForm_vyr1prof form;
  form.show();
  EXPECT_EQ(GearInput.ToolPreset[1], 0) << "showing the form stores nothing";
  EXPECT_EQ(form.ComboBox1->currentIndex(), 3);
  EXPECT_EQ(form.ComboBox2->currentIndex(), 3);
  EXPECT_EQ(form.Edit_hap1->text(), "1.1");
  ExpectEnabled(form, 1, true);
  ExpectEnabled(form, 2, true);
}

TEST_F(ProfileFormTest, TypedValuesAreStoredOnOk) {
  TForm_vyr1prof form;
  form.show();
  // An unreadable text stores 0.
  const char* typed[] = {"1.3", "1.1", "0.3", "0.2", "abc", "5", "0.8", "30"};
  // The fixture's preset 4 keeps these edits enabled. On a locked preset the typed keys would not
  // reach them, since a disabled widget takes no key input.
  for (std::size_t n = 0; n < 8; ++n) ClearAndType(form.Edits(2)[n], typed[n]);
  QTest::mouseClick(form.Button_ok, Qt::LeftButton);
  // The order must match Edits(2), because the loop below pairs stored[n] with typed[n].
  const Real stored[] = {GearInput.haP0_mn[2], GearInput.hfP0_mn[2], GearInput.rhoaP0_mn[2],
                         GearInput.rhofP0_mn[2], GearInput.prP0_mn[2], GearInput.alprP0[2],
                         GearInput.hFfP0_mn[2], GearInput.alkP0[2]};
  for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(stored[n], StrToRealOrZero(typed[n])) << n;
}

TEST_F(ProfileFormTest, CancelLeavesTheDataUnchanged) {
  // A copy of the whole data block, inputs and results together, so that a change anywhere in it
  // shows up, not just in the two fields touched here.
  const TGearPairData before = GearPairData;
  TForm_vyr1prof form;
  form.show();
  form.ComboBox1->setCurrentIndex(2);
  ClearAndType(form.Edit_hap2, "2");
  QTest::mouseClick(form.Button_cancel, Qt::LeftButton);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(GearPairData == before);
}

// Answers the complement form with the three texts and OK (or Cancel).
void AnswerComplement(const char* ha, const char* hf, const char* c, bool ok,
                      QString* label_ha2 = nullptr, QString* label_hf2 = nullptr) {
  // The lambda runs only after this function has returned, when the form opens. It therefore
  // captures by value, and the two label pointers must point to strings that live until the form
  // has been answered.
  WhenModal([=](QWidget* w) {
    auto* form = qobject_cast<TForm_komplement*>(w);
    ASSERT_NE(form, nullptr);
    ClearAndType(form->Edit_ha1, ha);
    ClearAndType(form->Edit_hf1, hf);
    ClearAndType(form->Edit_c, c);
    // The labels are read after typing and before the click, while the form is still open, so they
    // show what it worked out from the three texts.
    if (label_ha2) *label_ha2 = form->Label_ha2->text();
    if (label_hf2) *label_hf2 = form->Label_hf2->text();
    (ok ? form->Button_ok : form->Button_cancel)->click();
  });
}

TEST_F(ProfileFormTest, ComplementMakesGearTwosToolTheMatingProfile) {
  // Starting from preset 1 makes the switch to 4 visible, which the fixture's own 4 would hide.
  GearInput.ToolPreset.Fill(1);
  TForm_vyr1prof form;
  form.show();
  QString ha2, hf2;
  AnswerComplement("1.25", "1.0", "0.25", true, &ha2, &hf2);
  QTest::mouseClick(form.Button_komplement, Qt::LeftButton);
  // Gear 2's addendum is gear 1's dedendum plus the clearance, 1.0 + 0.25 = 1.25, and its dedendum
  // is gear 1's addendum less the clearance, 1.25 - 0.25 = 1.
  EXPECT_EQ(ha2, "haP02/mn = 1.25");
  EXPECT_EQ(hf2, "hfP02/mn = 1");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(GearInput.haP0_mn[2], 1.25L);
  EXPECT_EQ(GearInput.hfP0_mn[2], 1.0L);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(GearInput.ToolPreset[i], 4) << i;
    EXPECT_EQ(GearInput.x[i], 0) << i;
    EXPECT_EQ(GearInput.rhoaP0_mn[i], 0.25L) << i;
    EXPECT_EQ(GearInput.kmn[i], 0) << i;
  }
  // The form shows the new data.
  EXPECT_EQ(form.ComboBox1->currentIndex(), 3);
  EXPECT_EQ(form.ComboBox2->currentIndex(), 3);
  EXPECT_EQ(form.Edit_hap2->text(), "1.25");
  EXPECT_EQ(form.Edit_rhoap1->text(), "0.25");
}

// Confirmed as shown, the complement starts from the stored factors, not from their
// rounded texts; the presets beyond the list stay unless another entry is chosen.
TEST_F(ProfileFormTest, UneditedComplementAndFormKeepTheStoredFactors) {
  GearInput.haP0_mn[1] = 1.2512345L;
  GearInput.hfP0_mn[1] = 1.0012345L;
  GearInput.hfP0_mn[2] = 0.9987654L;
  GearInput.ToolPreset[2] = 5;
  CalculateAll();
  // The clearance starts as gear 1's addendum less gear 2's dedendum: 1.2512345 - 0.9987654 =
  // 0.2524691. Gear 2's addendum then becomes 1.0012345 + 0.2524691 = 1.2537036. Had the shown
  // 1.251 been used, the exact comparisons below would fail.
  const Real c = GearInput.haP0_mn[1] - GearInput.hfP0_mn[2];
  TForm_vyr1prof form;
  form.show();
  WhenModal([](QWidget* w) {
    auto* complement = qobject_cast<TForm_komplement*>(w);
    ASSERT_NE(complement, nullptr);
    EXPECT_EQ(complement->Edit_ha1->text(), "1.251");
    complement->Button_ok->click();
  });
  QTest::mouseClick(form.Button_komplement, Qt::LeftButton);
  EXPECT_EQ(GearInput.haP0_mn[1], 1.2512345L);
  EXPECT_EQ(GearInput.hfP0_mn[1], 1.0012345L);
  EXPECT_EQ(GearInput.haP0_mn[2], 1.0012345L + c);
  EXPECT_EQ(GearInput.hfP0_mn[2], 1.2512345L - c);
  EXPECT_EQ(GearInput.rhoaP0_mn[1], c);

  // The complement has just set both presets to 4, so numbers outside the list are put back for
  // the second half.
  GearInput.ToolPreset[1] = 7;
  GearInput.ToolPreset[2] = 0;
  const TGearPairData before = GearPairData;
  TForm_vyr1prof again;
  again.show();
  QTest::mouseClick(again.Button_ok, Qt::LeftButton);
  EXPECT_EQ(GearInput.ToolPreset[1], 7);
  EXPECT_EQ(GearInput.ToolPreset[2], 0);
  EXPECT_EQ(GearInput.haP0_mn[1], before.GearInput.haP0_mn[1]);
  EXPECT_EQ(GearInput.hfP0_mn[2], before.GearInput.hfP0_mn[2]);
}

TEST_F(ProfileFormTest, ComplementOfAToolWithoutHeightKeepsTheShifts) {
  TForm_vyr1prof form;
  form.show();
  // With both heights 0 the formulas still run, giving 0 + 0.25 and 0 - 0.25 for gear 2, but the
  // shifts are not reset to 0 as they are for a tool with height.
  AnswerComplement("0", "0", "0.25", true);
  QTest::mouseClick(form.Button_komplement, Qt::LeftButton);
  EXPECT_EQ(GearInput.x[1], 0.3L);
  EXPECT_EQ(GearInput.x[2], -0.2L);
  EXPECT_EQ(GearInput.haP0_mn[2], 0.25L);
  EXPECT_EQ(GearInput.hfP0_mn[2], -0.25L);
}

TEST_F(ProfileFormTest, CancelledComplementChangesNothing) {
  const TGearPairData before = GearPairData;
  TForm_vyr1prof form;
  form.show();
  AnswerComplement("1.25", "1.0", "0.25", false);
  QTest::mouseClick(form.Button_komplement, Qt::LeftButton);
  EXPECT_TRUE(GearPairData == before);
}

// Through the menu: the complement writes the data, then the profile form is cancelled;
// the results are those of the data written.
TEST_F(ProfileFormTest, MenuCommandRecalculatesAfterACancelledFormThatWroteData) {
  // Cleared first, so that the 1 expected below can only come from the command.
  CurrentProject.ProjectModified = 0;
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_vyr1prof*>(w);
    ASSERT_NE(form, nullptr);
    // This registers the answer to the inner form from within the handler of the outer one. It has
    // to come before the click, which does not return until the inner form is closed.
    AnswerComplement("1.25", "1.0", "0.25", true);
    form->Button_komplement->click();
    form->Button_cancel->click();
  });
  EditToolProfileCommand();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(GearInput.x[1], 0);
  EXPECT_EQ(CurrentProject.ProjectModified, 1);
  // If the command had left old results beside the new inputs, calculating once more would change
  // the data. Equality shows that the results already matched.
  const TGearPairData shown = GearPairData;
  CalculateAll();
  EXPECT_TRUE(GearPairData == shown);
}

// "Online" of gear 2: one entry of haP0/mn, then the window closed; the data keep that
// pass and the form shows it with gear 2 on "andere ...".
TEST_F(ProfileFormTest, OnlineInputOfOneGearIsShownAfterwards) {
  GearInput.ToolPreset.Fill(4);
  TForm_vyr1prof form;
  form.show();
  // The detour over a fixed preset shows the button locked and then released, and leaves that
  // preset's numbers in gear 2's fields.
  form.ComboBox2->setCurrentIndex(0);
  ASSERT_FALSE(form.Button_online2->isEnabled());
  form.ComboBox2->setCurrentIndex(3);
  ASSERT_TRUE(form.Button_online2->isEnabled());
  int runs = 0;
  // Stands in for the online window. The first call leaves the abort flag at 0, so its entry
  // counts; the second sets it to 1, which ends the input, hence two runs.
  SetOnlineRunner([&](int field, std::uint16_t) {
    ++runs;
    OnlineInputState.FieldValue[2] = "1.3";  // haP0/mn
    RunFlags.AbortFlag = runs >= 2 ? 1 : 0;
    return field;
  });
  QTest::mouseClick(form.Button_online2, Qt::LeftButton);
  // The runner refers to the local counter, so it is removed before the test returns.
  SetOnlineRunner(nullptr);
  EXPECT_EQ(runs, 2);
  // The window's own abort is not passed on, although the runner's last call set the flag to 1.
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(GearInput.haP0_mn[2], StrToRealOrZero("1.3"));
  EXPECT_EQ(GearInput.ToolPreset[2], 4);
  EXPECT_EQ(form.Edit_hap2->text(), "1.3");
  EXPECT_EQ(form.ComboBox2->currentIndex(), 3);
}

}  // namespace
