// The drawing-settings form offscreen: filled from the settings, refused numbers keep it
// open with the prompt layer's message, variants write both gears, "<" restores the mean
// values, OK stores and Cancel stores nothing.
#include "cad/forms/vyr1conf_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "base/codepage.h"
#include "base/forms/prompt_dialogs.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "cad/cad_settings.h"
#include "calc/drawing_values.h"
#include "calc/geometry_chain.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/support/scripted_prompt.h"

namespace {

// Drives the modal settings form through its widgets and then checks what reached the shared
// settings and the abort flag. The fixture first calculates the start gear pair, since the form's
// texts and the expected values both come from its results. Run queues the actions, opens the form
// and hands back its result once the actions have closed it. Messages the form shows on refused
// input are collected by the scripted prompt and read from there.
class Vyr1confFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    HelpState.HelpLevel = 0;
    InitGearPairModule();
    InitCadSettings();
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  }
  // Shows the form modally; act runs on it once it is up. Returns the dialog result.
  int Run(TForm_vyr1conf& f, const std::function<void(TForm_vyr1conf*)>& act) {
    // Has to be queued before exec, which blocks until the form is closed.
    WhenModal([act](QWidget* w) {
      auto* f = qobject_cast<TForm_vyr1conf*>(w);
      ASSERT_NE(f, nullptr);
      // A failed ASSERT inside act leaves only act, so control still comes back here and the form
      // gets closed.
      act(f);
      if (f->isVisible()) f->Button_cancel->click();  // never left open
    });
    return f.exec();
  }
  ScriptedPromptUi ui;
};

TEST_F(Vyr1confFormTest, OkStoresEveryFieldAndClearsAbort) {
  TForm_vyr1conf form;
  // Raised beforehand so that the check for 0 after OK shows that the form cleared it.
  RunFlags.AbortFlag = 1;
  const int r = Run(form, [](TForm_vyr1conf* f) {
    EXPECT_EQ(f->Edit_evolventenpunkte->text(), "20");
    EXPECT_EQ(f->Edit_xee1->text().toStdString(), FmtReal6(CadDrawingData.xee[1]));
    // The resolution can be edited only while the root fillet is drawn; the click on that check
    // box below frees the field.
    EXPECT_FALSE(f->Edit_aufloesung->isEnabled());
    EXPECT_TRUE(f->CheckBox_durchmesser->isChecked());
    f->CheckBox_fussausrundung_zeichnen->click();
    EXPECT_TRUE(f->Edit_aufloesung->isEnabled());
    f->CheckBox_polylinie->setChecked(false);
    f->CheckBox_durchmesser->setChecked(false);
    f->Edit_evolventenpunkte->setText("64");
    f->Edit_huellkurven_hohlrad->setText("500");
    f->Edit_huellkurven_stirnrad->setText("45");
    f->Edit_aufloesung->setText("17");
    // A decimal comma is accepted like a point. This value and the others compared exactly below
    // are binary fractions, so no rounding gets in the way.
    f->Edit_xee1->setText("0,125");
    f->Edit_xee2->setText("-0.5");
    f->Edit_xeh1->setText("0.25");
    // The lower limit itself is still allowed; the next test has 3.5 refused against -3 .. 3.
    f->Edit_xeh2->setText("-3");
    // Stays within a ± mn, beyond which the form refuses the distance. Nine decimals round by at
    // most 5e-10, which the 1e-9 tolerance below covers.
    f->Edit_a->setText(QString::number(static_cast<double>(GearPairInput.a + 1), 'f', 9));
    f->Edit_drehwinkel->setText("12.5");
    f->Button_ok->click();
  });
  EXPECT_EQ(r, QDialog::Accepted);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  const TGearGraphicsSettings& s = GearGraphicsSettings;
  EXPECT_EQ(s.DrawRootFillet, 1);
  EXPECT_EQ(CadOutputState.PolylineOption, 0);
  EXPECT_EQ(s.DrawingMode, 1);
  EXPECT_EQ(s.InvolutePoints, 64);
  EXPECT_EQ(s.EnvelopesInternal, 500);
  EXPECT_EQ(s.EnvelopesExternal, 45);
  EXPECT_EQ(s.FilletResolution, 17);
  EXPECT_EQ(CadDrawingData.xee[1], 0.125L);
  EXPECT_EQ(CadDrawingData.xee[2], -0.5L);
  EXPECT_EQ(CadDrawingData.xeh[1], 0.25L);
  EXPECT_EQ(CadDrawingData.xeh[2], -3);
  EXPECT_NEAR(static_cast<double>(CadDrawingData.CadCentreDistance),
              static_cast<double>(GearPairInput.a + 1), 1e-9);
  EXPECT_EQ(CadDrawingData.ToothAngleW1, 12.5L);
}

TEST_F(Vyr1confFormTest, RefusedNumbersKeepItOpenWithTheMessageAndCancelStoresNothing) {
  const TGearPairData before = GearPairData;
  TForm_vyr1conf form;
  struct Case {
    // A pointer to member, so that the table can name a field before it is applied to the form
    // being shown.
    QLineEdit* TForm_vyr1conf::*edit;
    const char* text;
    std::string message;
  };
  // The integers lie one step outside their range, such as 257 for 1 .. 256 and 1 for 2 .. 200.
  // The last three are not numbers at all: letters, a digit with a letter after it, and an empty
  // field.
  const Case cases[] = {
      {&TForm_vyr1conf::Edit_evolventenpunkte, "257", "Gültiger Wertebereich: 1 .. 256 !"},
      {&TForm_vyr1conf::Edit_aufloesung, "1", "Gültiger Wertebereich: 2 .. 200 !"},
      {&TForm_vyr1conf::Edit_huellkurven_stirnrad, "20001", "Gültiger Wertebereich: 1 .. 20000 !"},
      {&TForm_vyr1conf::Edit_xeh2, "3.5", "Gültiger Wertebereich: -3 .. 3 !"},
      {&TForm_vyr1conf::Edit_xee1, "abc", "Ungültige Eingabe \"abc\" !"},
      {&TForm_vyr1conf::Edit_drehwinkel, "1x", "Ungültige Eingabe \"1x\" !"},
      {&TForm_vyr1conf::Edit_a, "", "Ungültige Eingabe \"\" !"},
  };
  const int r = Run(form, [&](TForm_vyr1conf* f) {
    for (const Case& c : cases) {
      // Removes the previous case's bad text, so that only one field is wrong and exactly one
      // message is due.
      f->FillDrawingSettings();
      (f->*c.edit)->setText(c.text);
      // Messages pile up over the cases, so each is counted from here.
      const std::size_t shown = ui.Messages().size();
      f->Button_ok->click();
      EXPECT_TRUE(f->isVisible()) << c.text;
      ASSERT_EQ(ui.Messages().size(), shown + 1) << c.text;
      // The prompt layer's texts are Latin-1 while the literals here are UTF-8: "ü" is two bytes
      // in the table but one in the message.
      EXPECT_EQ(ui.Messages().back(), QString::fromUtf8(c.message).toLatin1().toStdString());
    }
    // A centre distance beyond a ± mn.
    f->FillDrawingSettings();
    // With a ± mn allowed, a + 2 mn lies one mn past the upper limit.
    f->Edit_a->setText(QString::number(static_cast<double>(GearPairInput.a + 2 * GearPairInput.mn)));
    f->Button_ok->click();
    EXPECT_TRUE(f->isVisible());
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // first letter and leaves the calculated limits open.
    EXPECT_EQ(ui.Messages().back().rfind("G", 0), 0u);
    // A valid number this time, so only Cancel can keep it out of the settings.
    f->Edit_evolventenpunkte->setText("99");
    f->Button_cancel->click();
  });
  EXPECT_EQ(r, QDialog::Rejected);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(GearPairData == before);
}

TEST_F(Vyr1confFormTest, VariantsWriteBothGearsAndResetRestoresTheMeanValues) {
  TForm_vyr1conf form;
  Run(form, [](TForm_vyr1conf* f) {
    EXPECT_EQ(f->ComboBox_xee->count(), 7);
    EXPECT_EQ(f->ComboBox_xee->itemText(2), "Min.theor.Flankenspiel vorb.");
    EXPECT_EQ(f->ComboBox_xee->currentIndex(), 0);
    f->ComboBox_xee->setCurrentIndex(2);
    // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the signal
    // is sent by hand.
    emit f->ComboBox_xee->activated(2);
    // A chosen variant supplies the values for both gears, so neither field may be typed in.
    EXPECT_FALSE(f->Edit_xee1->isEnabled());
    EXPECT_FALSE(f->Edit_xee2->isEnabled());
    EXPECT_EQ(f->Edit_xee1->text().toStdString(), FmtReal6(GearResults.xemaxq[1]));
    EXPECT_EQ(f->Edit_xee2->text().toStdString(), FmtReal6(GearResults.xemaxq[2]));
    f->ComboBox_xeh->setCurrentIndex(6);
    emit f->ComboBox_xeh->activated(6);
    EXPECT_EQ(f->Edit_xeh2->text().toStdString(), FmtReal6(GearResults.xemin[2]));
    f->ComboBox_a->setCurrentIndex(2);
    emit f->ComboBox_a->activated(2);
    EXPECT_FALSE(f->Edit_a->isEnabled());
    // This variant adds the allowance Aae to a, shown with three decimals.
    EXPECT_EQ(f->Edit_a->text().toStdString(), FmtRealD(3, GearPairInput.a + GearPairInput.Aae));
    f->Button_ok->click();
  });
  // The values went through the fields' rounded texts on their way to the settings, hence the
  // tolerance.
  EXPECT_NEAR(static_cast<double>(CadDrawingData.xee[1]), static_cast<double>(GearResults.xemaxq[1]), 1e-5);
  EXPECT_NEAR(static_cast<double>(CadDrawingData.xee[2]), static_cast<double>(GearResults.xemaxq[2]), 1e-5);
  EXPECT_NEAR(static_cast<double>(CadDrawingData.xeh[2]), static_cast<double>(GearResults.xemin[2]), 1e-5);

  // "<": the mean values again, every edit free.
  CadDrawingData.xee[1] = 2;
  // Like the 2 above, a value far from the mean one, so that the reset must show.
  CadDrawingData.CadCentreDistance = 1;
  TForm_vyr1conf again;
  Run(again, [](TForm_vyr1conf* f) {
    // A variant is picked first to lock the fields, which "<" then has to free.
    f->ComboBox_xee->setCurrentIndex(3);
    emit f->ComboBox_xee->activated(3);
    f->Button_reset->click();
    EXPECT_EQ(f->ComboBox_xee->currentIndex(), 0);
    EXPECT_TRUE(f->Edit_xee1->isEnabled());
    // The mean is halfway between the limits: -0.10 and -0.06 would give -0.08.
    EXPECT_EQ(f->Edit_xee1->text().toStdString(),
              FmtReal6((GearResults.xemin[1] + GearResults.xemax[1]) / 2));
    EXPECT_EQ(f->Edit_a->text().toStdString(), FmtRealD(3, GearPairInput.a));
    f->Button_cancel->click();
  });
  // The reset writes to the settings at once, and Cancel does not bring back the 1 set above.
  EXPECT_EQ(CadDrawingData.CadCentreDistance, GearPairInput.a);
}

TEST_F(Vyr1confFormTest, HelpButtonShowsEntry3500AsTextAndClearsAbort) {
  // Static, so that the handler can reach it without a capture; it outlives the test body and is
  // therefore emptied first.
  static std::vector<std::pair<int, int>> calls;
  calls.clear();
  SetDialogHelpHandler([](std::uint16_t n, int mode) {
    calls.push_back({n, mode});
    // Stands for a help display that leaves the flag raised, so the final check proves that the
    // button clears it.
    RunFlags.AbortFlag = 1;
  });
  TForm_vyr1conf form;
  form.Button_help->click();
  // The handler is global and would otherwise stay in place for later tests.
  SetDialogHelpHandler(nullptr);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{3500, 1}}));
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

}  // namespace
