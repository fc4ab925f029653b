// The material form and the material-table reader offscreen.
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "tables/material_record.h"
#include "tables/forms/vyrwst_form.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/support/scripted_prompt.h"

namespace {

// Checks how the material form moves gear data between the globals and its controls, and how a
// table record becomes gear data. The form shows MaterialData when it opens, and typed values wait
// in the controls until OK; record numbers are the exception and change at once. On the table side
// ReadMaterialRecord checks and converts the field texts into a MaterialRecord, and TakeMaterial
// then copies that into one gear. SetUp gives the two gears different values, so a mix-up between
// them shows.
class MaterialFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is created.
    TestApp();
    SetMaterialDefaults();
    RunFlags.AbortFlag = 0;
    MaterialData.MaterialType[1] = 2;
    MaterialData.HeatTreatment[1] = 0;
    // The name is held in code page 437, where "ä" is the byte 0x84; the form has to convert it
    // both ways.
    MaterialData.MaterialName[1] = std::string("Stähle-ä"_cp437);
    MaterialData.MaterialName[2] = "42CrMo4";
    MaterialData.MaterialType[2] = 3;
    MaterialData.HeatTreatment[2] = 5;
    MaterialData.HB[2] = 300;
    MaterialData.nu[2] = 0.25L;
    MaterialData.rho[2] = 7.5L;
  }
};

TEST_F(MaterialFormTest, ShowsTheGearDataAndOkStoresThemUnchanged) {
  const TMaterialData before = MaterialData;
  TForm_vyrwst form;
  form.show();
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Werkstoffkennwerte, Härte, Wärmebehandlung"));
  EXPECT_EQ(form.GroupBox[2]->title(), "Werkstoff Rad 2");
  // Type 2 selects the second entry, since types count from 1 while treatment 0 is already the
  // first entry, "keine".
  EXPECT_EQ(form.ComboBox_wstyp[1]->currentText(), "Einsatzstahl");
  EXPECT_EQ(form.ComboBox_warm[1]->currentText(), "keine");
  EXPECT_EQ(form.ComboBox_wstyp[2]->itemText(2), QString::fromUtf8("Vergütungs- oder Nitrierstahl"));
  EXPECT_EQ(form.ComboBox_warm[2]->currentText(), "gasnitriert");
  EXPECT_EQ(form.ComboBox_wstyp[1]->itemText(6), QString::fromUtf8("GTS (schwarzer Temperguß)"));
  EXPECT_EQ(form.Edit_name[1]->text(), QString::fromUtf8("Stähle-ä"));
  EXPECT_EQ(form.Edit_hb[2]->text(), "300");
  EXPECT_EQ(form.Edit_mue[2]->text(), "0.25");
  EXPECT_EQ(form.Edit_e[1]->text(), "206000");
  form.Button_ok->click();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // Type 2 stays 2, heat treatment 0 stays 0, and the name keeps its code page 437 bytes.
  EXPECT_TRUE(MaterialData == before);
  EXPECT_EQ(MaterialData.MaterialName[1].str(), "St\x84hle-\x84");
}

TEST_F(MaterialFormTest, OkStoresTypedValuesAndListChoices) {
  TForm_vyrwst form;
  form.show();
  form.Edit_name[2]->setText(QString::fromUtf8("GG-25 ü"));
  TypeOver(form.Edit_sighlim[2], "349");
  TypeOver(form.Edit_sigfe[2], "124");
  TypeOver(form.Edit_hb[2], "210");
  TypeOver(form.Edit_e[2], "115000");
  TypeOver(form.Edit_mue[2], "0.26");
  TypeOver(form.Edit_rho[2], "7.2");
  // List position 5 is stored as type 6, and position 0 of the treatment list as 0.
  form.ComboBox_wstyp[2]->setCurrentIndex(5);
  form.ComboBox_warm[2]->setCurrentIndex(0);
  form.Button_ok->click();
  EXPECT_EQ(MaterialData.MaterialName[2].str(), "GG-25 \x81");
  EXPECT_EQ(MaterialData.SigmaHlim[2], 349);
  EXPECT_EQ(MaterialData.SigmaFE[2], 124);
  EXPECT_EQ(MaterialData.HB[2], 210);
  EXPECT_EQ(MaterialData.E[2], 115000);
  // The long double literals demand that the text is converted at full precision; a detour through
  // double would give a different value where long double is wider.
  EXPECT_EQ(MaterialData.nu[2], 0.26L);
  EXPECT_EQ(MaterialData.rho[2], 7.2L);
  EXPECT_EQ(MaterialData.MaterialType[2], 6);
  EXPECT_EQ(MaterialData.HeatTreatment[2], 0);
  EXPECT_EQ(MaterialData.MaterialType[1], 2);  // gear 1 as it was
}

TEST_F(MaterialFormTest, CancelAndEscKeepEveryValue) {
  const TMaterialData before = MaterialData;
  // Both ways out must behave alike, each with a fresh form and changes in an edit and a list.
  for (bool esc : {false, true}) {
    TForm_vyrwst form;
    form.show();
    TypeOver(form.Edit_hb[1], "123");
    form.ComboBox_wstyp[1]->setCurrentIndex(0);
    if (esc)
      QTest::keyClick(&form, Qt::Key_Escape);
    else
      form.Button_cancel->click();
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    EXPECT_TRUE(MaterialData == before);
    // The form's cancel set the flag; clearing it makes the second round prove its own result.
    RunFlags.AbortFlag = 0;
  }
}

TEST_F(MaterialFormTest, GearCopiesTakeTheOtherGearsValuesAndRecordAtOnce) {
  MaterialRecNo[1] = 7;
  MaterialRecNo[2] = 19;
  TForm_vyrwst form;
  form.show();
  // Typed but not stored, so the copy below can only get 555 from the edit and not from
  // MaterialData.
  TypeOver(form.Edit_hb[1], "555");
  form.Button_2gleich1->click();
  EXPECT_EQ(MaterialRecNo[2], 7);
  EXPECT_EQ(form.Edit_hb[2]->text(), "555");
  EXPECT_EQ(form.Edit_name[2]->text(), form.Edit_name[1]->text());
  EXPECT_EQ(form.ComboBox_wstyp[2]->currentIndex(), 1);
  EXPECT_EQ(form.ComboBox_warm[2]->currentIndex(), 0);
  EXPECT_EQ(MaterialData.HB[2], 300);  // the values themselves wait for OK
  // After the first copy both gears hold record 7; a new number is needed to see the copy in the
  // other direction.
  MaterialRecNo[2] = 12;
  form.Button_1gleich2->click();
  EXPECT_EQ(MaterialRecNo[1], 12);
  // "Abbrechen" does not undo the record numbers: the command flow sees the change.
  form.Button_cancel->click();
  EXPECT_EQ(MaterialRecNo[1], 12);
}

TEST_F(MaterialFormTest, ValuesOutsideTheListsSelectNothingAndOkKeepsThem) {
  MaterialData.MaterialType[1] = 0;
  MaterialData.HeatTreatment[1] = 9;
  TForm_vyrwst form;
  form.show();
  // Type 0 would be position -1 and treatment 9 lies past the end of the list, so neither has an
  // entry to select.
  EXPECT_EQ(form.ComboBox_wstyp[1]->currentIndex(), -1);
  EXPECT_EQ(form.ComboBox_warm[1]->currentIndex(), -1);
  form.Button_ok->click();
  EXPECT_EQ(MaterialData.MaterialType[1], 0);
  // This is the telling case: storing position -1 plus 1 would give type 0 by chance, but no such
  // sum gives treatment 9 back.
  EXPECT_EQ(MaterialData.HeatTreatment[1], 9);
}

TEST_F(MaterialFormTest, ActivationAfterAnotherOwnWindowReloadsTheGearData) {
  TForm_vyrwst form;
  form.show();
  QApplication::setActiveWindow(&form);
  // Activation arrives as an event, so each switch is awaited before the test types or changes
  // data.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  TypeOver(form.Edit_hb[1], "111");
  // Another window of the program changes the data and closes.
  QDialog other;
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // Changed while the other window is active; the form learns of it only when it becomes active
  // again.
  MaterialData.HB[1] = 640;
  other.close();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // The reload wins over the typed 111, which had not been stored.
  EXPECT_EQ(form.Edit_hb[1]->text(), "640");
  // Back from no window of the program (another application had the focus): kept.
  TypeOver(form.Edit_hb[1], "222");
  QApplication::setActiveWindow(nullptr);
  // Lets the loss of focus be processed before the form is activated again.
  QTest::qWait(20);
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // MaterialData still holds 640, so 222 shows that no reload took place.
  EXPECT_EQ(form.Edit_hb[1]->text(), "222");
}

// --- The reader ---------------------------------------------------------------------

struct ReaderCase {
  const char* what;
  // The number of fields the reader is told the table has; the texts handed to it are the same
  // fifteen in every case.
  int field_count;
  const char* type;
  const char* heat;
  bool accepted;
};

TEST_F(MaterialFormTest, ReaderRefusesTablesAndRecordsOutOfRange) {
  const ReaderCase cases[] = {
      {"valid", 14, " 2", " 2", true},
      {"eleven fields are enough", 11, " 8", " 7", true},
      {"type 0", 14, " 0", " 2", false},
      {"type 9", 14, " 9", " 2", false},
      {"type not a number", 14, "xx", " 2", false},
      {"heat treatment 9", 14, " 2", " 9", false},
      {"heat treatment -1", 14, " 2", "-1", false},
      {"ten fields", 10, " 2", " 2", false},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Fields are numbered from 1, so entry 0 is only a filler.
    std::vector<std::string> f = {"",        "17CrNiMo6   ", c.type, "Einsatzstahl", c.heat,
                                  "einsatz", " 740",         " 1500", "  800",        " 206000",
                                  "0.300",   " 7.80",        "1.6587", "DIN 17210",   "Bemerkung"};
    ScriptedPromptUi ui;
    RunFlags.AbortFlag = 0;
    MaterialRecord r;
    // A marker that shows whether a refused record left the result alone.
    r.Name = "unchanged";
    // The reader fetches each text by field number through the callback; 23 is the record number
    // that its message must name.
    const bool ok = ReadMaterialRecord(c.field_count, [&](int n) { return f.at(n); }, 23, r);
    EXPECT_EQ(ok, c.accepted);
    EXPECT_EQ(RunFlags.AbortFlag, c.accepted ? 0 : 1);
    if (c.accepted) {
      EXPECT_TRUE(ui.events.empty());
      EXPECT_EQ(r.Name, "17CrNiMo6");
      EXPECT_EQ(r.HB, 740);
      EXPECT_EQ(r.E, 206000);
      EXPECT_DOUBLE_EQ(r.nu, 0.3);
      EXPECT_DOUBLE_EQ(r.rho, 7.8);
      // The eleven-field case still has "Bemerkung" in the list, so an empty remark proves that
      // the reader keeps to the field count.
      EXPECT_EQ(r.Remark, c.field_count >= 14 ? "Bemerkung" : "");
    } else {
      ASSERT_EQ(ui.events.size(), 1u);
      EXPECT_NE(ui.events[0].text.find("Datensatz 23"), std::string::npos) << ui.events[0].text;
      EXPECT_EQ(r.Name, "unchanged");
    }
  }
}

TEST_F(MaterialFormTest, ReaderReadsUnreadableNumbersAsZeroAndTakeCopiesIntoTheGear) {
  // Entry 6 is the hardness with decimals, 7 and 10 are no numbers, and 11 has a decimal comma.
  // Type 3 and treatment 1 are valid, so the record is accepted all the same.
  std::vector<std::string> f = {"",     "Name-\x84-lang-mehr", " 3", "", " 1", "",   "740.00",
                                "abc",  "  800",               "",   "x", "7,85", "", "", ""};
  ScriptedPromptUi ui;
  MaterialRecord r;
  ASSERT_TRUE(ReadMaterialRecord(14, [&](int n) { return f.at(n); }, 4, r));
  EXPECT_EQ(r.Name, "Name-\x84-lang-");  // code page 437 bytes, cut to 12
  EXPECT_EQ(r.HB, 0);                     // an integer position takes no decimals
  EXPECT_EQ(r.SigmaHlim, 0);
  EXPECT_EQ(r.nu, 0);
  // The comma is read as a decimal point.
  EXPECT_DOUBLE_EQ(r.rho, 7.85);
  TakeMaterial(2, r, 4);
  EXPECT_EQ(MaterialRecNo[2], 4);
  EXPECT_EQ(MaterialData.MaterialType[2], 3);
  EXPECT_EQ(MaterialData.HeatTreatment[2], 1);
  EXPECT_EQ(MaterialData.MaterialName[2].str(), "Name-\x84-lang-");
  EXPECT_EQ(MaterialData.SigmaFE[2], 800);
  // The unreadable hardness replaces the 300 from SetUp with 0; the old value is not kept.
  EXPECT_EQ(MaterialData.HB[2], 0);
  EXPECT_EQ(MaterialData.MaterialType[1], 2);  // the other gear untouched
}

}  // namespace
