/*
 * Two modal dialogs take the input for the DIN 3990 strength calculation, one for the gear pair
 * and one for the pinion shaft. Each constructor builds the controls, loads them from the shared
 * GearInput and GearPairInput and then wires the buttons, while OK writes the controls back
 * through the same binding lists. The outcome travels in RunFlags.AbortFlag, which is 0 after OK
 * and 1 after a reject, because the hooks drop the result of exec(). InstallStrengthForms puts
 * both dialogs behind the StrengthInputForms hooks and has to run before a caller uses them.
 */
#include "ui/forms/strength_forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "base/codepage.h"
#include "base/forms/edit_binding.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/forms/shown_choice.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "calc/forms/viscosity_form.h"
#include "calc/gear_data.h"
#include "report/forms/form_help.h"
#include "ui/strength_input.h"

namespace {

QLineEdit* Edit(QWidget* parent, int x, int y, int w = 70) { return FormEdit(parent, x, y, w); }

QCheckBox* Check(QWidget* parent, std::string_view caption, int x, int y) {
  auto* c = new QCheckBox(L1(caption), parent);
  c->setGeometry(x, y, 260, 22);
  return c;
}

// The help level is read once, while the form is being built, so a later change shows only when
// the form is opened again.
void Hint(QWidget* w, std::uint16_t help_number) {
  if (HelpState.HelpLevel > 0) w->setToolTip(L1(ReportFormHint(help_number)));
}

// A yes/no flag is stored only when its box was changed: a 'Y' stays 'Y'.
void StoreFlag(const QCheckBox* box, char& flag) {
  if (CheckChanged(box)) flag = YesNoChar(box->isChecked());
}

// Makes a click on b write text into the given edits; the settings change only when the form
// stores. The edits are copied into a vector because the list's backing array is gone by the time
// of the click. They must already exist when this is called, since their pointers are taken by
// value. Only the pointer to text is kept, so pass a string literal or something else that
// outlives the button.
void Preset(QPushButton* b, std::initializer_list<QLineEdit*> edits, const char* text) {
  QObject::connect(b, &QPushButton::clicked, b, [edits = std::vector<QLineEdit*>(edits), text] {
    for (QLineEdit* e : edits) e->setText(text);
  });
}

}  // namespace

// ---- Pair and gear data ------------------------------------------------------------------

TForm_vyr1fest1::TForm_vyr1fest1(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_vyr1fest1");
  setWindowTitle("Festigkeit nach DIN 3990");
  resize(760, 400);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setGeometry(10, 10, 740, 190);
  FormLabel(GroupBox1, "Rad 1", 270, 10);
  FormLabel(GroupBox1, "Rad 2", 350, 10);
  // edit1 and edit2 point at the form's member pointers, so the loop below can create each edit
  // and assign it to its member in one pass.
  struct Row {
    std::string_view caption, unit;
    QLineEdit **edit1, **edit2;
  };
  const Row rows[] = {
      {"Innendurchmesser Radkörper Di"_l1, "mm", &Edit_di1, &Edit_di2},
      {"Zahneingriffe/Umdrehung e"_l1, "", &Edit_neingr1, &Edit_neingr2},
      {"Anzahl der Lastwechsel/Periode Np"_l1, "", &Edit_nlastw1, &Edit_nlastw2},
      {"mittlere Rauhtiefe Zahnflanke RzZ"_l1, "µm"_l1, &Edit_rzflank1, &Edit_rzflank2},
      {"mittlere Rauhtiefe Zahnfuß RzY"_l1, "µm"_l1, &Edit_rzroot1, &Edit_rzroot2},
  };
  // Runs parallel to rows: a row added there needs its help number at the same index here. Both
  // roughness rows share 5590.
  const std::uint16_t row_help[] = {5580, 5595, 5605, 5590, 5590};
  for (int r = 0; r < 5; ++r) {
    // Gives 34, 64, 94, 124 and 154. The buttons to the right repeat these values as plain
    // numbers, so a moved or inserted row means changing them too.
    const int y = 34 + 30 * r;
    Hint(FormLabel(GroupBox1, rows[r].caption, 10, y), row_help[r]);
    *rows[r].edit1 = Edit(GroupBox1, 260, y);
    *rows[r].edit2 = Edit(GroupBox1, 340, y);
    if (!rows[r].unit.empty()) FormLabel(GroupBox1, rows[r].unit, 415, y);
  }
  Button_di12 = FormButton(GroupBox1, "<", 445, 34, 25);
  Button_bilddi = FormButton(GroupBox1, "Hilfe&bild di", 475, 34, 110);
  Button_neingr = FormButton(GroupBox1, "<", 445, 64, 25);
  Button_bildneingr = FormButton(GroupBox1, "Hilfebild &e,Np", 475, 64, 110);
  Button_nlastw = FormButton(GroupBox1, "<", 445, 94, 25);
  Button_bildnlastw = FormButton(GroupBox1, "Hilfebild e,&Np", 475, 94, 110);
  // The order of the members must match flank_text and root_text, as button k gets caption k and
  // also enters that caption as its value. In the root row Button2 therefore stands for 6.3 and
  // Button_rzr40 comes last.
  QPushButton** flank[] = {&Button_rzf25, &Button_rzf40, &Button_rzf63, &Button_rzf100,
                           &Button_rzf160};
  QPushButton** root[] = {&Button2, &Button_rzr100, &Button_rzr160, &Button_rzr250,
                          &Button_rzr40};
  const char* flank_text[] = {"2.5", "4.0", "6.3", "10", "16"};
  const char* root_text[] = {"6.3", "10", "16", "25", "40"};
  // The buttons start at x = 445, 500, 555, 610 and 665; the last ends at 715, inside the 740 wide
  // group box.
  for (int k = 0; k < 5; ++k) {
    *flank[k] = FormButton(GroupBox1, flank_text[k], 445 + 55 * k, 124, 50);
    // Sets both gears at once. The row loop above has to come first, because it creates these
    // edits.
    Preset(*flank[k], {Edit_rzflank1, Edit_rzflank2}, flank_text[k]);
    *root[k] = FormButton(GroupBox1, root_text[k], 445 + 55 * k, 154, 50);
    Preset(*root[k], {Edit_rzroot1, Edit_rzroot2}, root_text[k]);
  }

  GroupBox2 = new QGroupBox(this);
  GroupBox2->setGeometry(10, 205, 740, 140);
  Hint(FormLabel(GroupBox2, "Ölviskosität bei 50°C"_l1, 10, 10), 5615);
  Edit_visko = Edit(GroupBox2, 260, 10);
  FormLabel(GroupBox2, "mm²/s"_l1, 335, 10);
  Button_visko = FormButton(GroupBox2, "Visko ... °C"_l1, 390, 10, 110);
  Button_bildv = FormButton(GroupBox2, "Hilfebild &V", 510, 10, 110);
  Hint(FormLabel(GroupBox2, "Anwendungsfaktor KAH", 10, 40), 5600);
  Edit_kah = Edit(GroupBox2, 260, 40);
  Hint(FormLabel(GroupBox2, "Anwendungsfaktor KAF", 10, 70), 5600);
  Edit_kaf = Edit(GroupBox2, 260, 70);
  Button_kahf = FormButton(GroupBox2, "<", 340, 55, 25);
  Button_bildka = FormButton(GroupBox2, "Hilfebild &KA", 390, 55, 110);
  CheckBox_pfeil = Check(GroupBox2, "Doppelschrägverzahnung"_l1, 10, 105);
  Hint(CheckBox_pfeil, 5620);

  Button_ok = FormButton(this, "OK", 10, 360, 90);
  Button_cancel = FormButton(this, "Abbrechen", 110, 360, 90);
  Button_help = FormButton(this, "&Hilfe", 660, 360, 90);
  Button_ok->setDefault(true);
  CenterOnMainForm(this);

  // Comes after the last edit is created, since the bindings take the edit pointers as they are at
  // this moment.
  FillEdits(EditBindings());
  ShowChecked(CheckBox_pfeil, IsYesChar(GearPairInput.DoubleHelical));

  Preset(Button_di12, {Edit_di1, Edit_di2}, "0");
  Preset(Button_neingr, {Edit_neingr1, Edit_neingr2}, "1");
  Preset(Button_nlastw, {Edit_nlastw1, Edit_nlastw2}, "0");
  Preset(Button_kahf, {Edit_kah, Edit_kaf}, "1");
  // AbortFlag is cleared here because an earlier cancelled dialog may have left it at 1, which the
  // caller would read as a cancel of this form.
  connect(Button_ok, &QPushButton::clicked, this, [this] {
    RunFlags.AbortFlag = 0;
    Store();
    accept();
  });
  // Esc and the close box also end in reject(), so they set AbortFlag just as this button does.
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_vyr1fest1::reject);
  connect(Button_help, &QPushButton::clicked, this, [] { CallDialogHelp(9030, 1); });
  const std::pair<QPushButton*, std::uint16_t> pictures[] = {
      {Button_bilddi, 5580}, {Button_bildneingr, 5595}, {Button_bildnlastw, 5605},
      {Button_bildka, 5600}, {Button_bildv, 5620}};
  // number is captured by value, because the table is gone when the button is clicked.
  for (const auto& [button, number] : pictures)
    connect(button, &QPushButton::clicked, this, [this, number] { ShowPicture(number); });
  connect(Button_visko, &QPushButton::clicked, this, &TForm_vyr1fest1::Button_viskoClick);
}

// Load and store both use this list, so an edit entered here is covered in both directions. Index
// 1 is the left column (Rad 1) and index 2 the right one. RzY belongs to the tooth root edits and
// RzZ to the flank edits.
std::vector<EditBinding> TForm_vyr1fest1::EditBindings() {
  return {RealEdit(Edit_di1, GearInput.di[1]),         RealEdit(Edit_di2, GearInput.di[2]),
          RealEdit(Edit_neingr1, GearInput.e[1]),      RealEdit(Edit_neingr2, GearInput.e[2]),
          RealEdit(Edit_nlastw1, GearInput.Np[1]),     RealEdit(Edit_nlastw2, GearInput.Np[2]),
          RealEdit(Edit_rzroot1, GearInput.RzY[1]),    RealEdit(Edit_rzroot2, GearInput.RzY[2]),
          RealEdit(Edit_rzflank1, GearInput.RzZ[1]),   RealEdit(Edit_rzflank2, GearInput.RzZ[2]),
          RealEdit(Edit_visko, GearPairInput.nu50),    RealEdit(Edit_kah, GearPairInput.KAH),
          RealEdit(Edit_kaf, GearPairInput.KAF)};
}

void TForm_vyr1fest1::Store() {
  StoreEdits(EditBindings());
  StoreFlag(CheckBox_pfeil, GearPairInput.DoubleHelical);
}

// Stores the controls before the picture opens, so the entries made so far are already in the
// shared data and a later Cancel does not take them back. Afterwards the form is brought to the
// front again, and AbortFlag is cleared so that nothing left in it by the help call counts as a
// cancel.
void TForm_vyr1fest1::ShowPicture(std::uint16_t help_number) {
  Store();
  CallDialogHelp(help_number, 2);
  raise();
  activateWindow();
  RunFlags.AbortFlag = 0;
}

// Passes the viscosity through the other form as text: the shared value stays as it is until this
// form stores. With AbortFlag set after exec(), the edit keeps its old text.
void TForm_vyr1fest1::Button_viskoClick() {
  TForm_viskot form(this);
  // click() also emits the clicked signal, which setChecked() would not. The text is set
  // afterwards, so that nothing triggered by the click can overwrite it.
  form.RadioGroup_items->button(0)->click();
  form.Edit_visko50->setText(Edit_visko->text());
  form.exec();
  if (!RunFlags.AbortFlag) Edit_visko->setText(form.Edit_visko50->text());
}

void TForm_vyr1fest1::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

// ---- Pinion shaft ------------------------------------------------------------------------

TForm_vyr1fest2::TForm_vyr1fest2(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_vyr1fest2");
  setWindowTitle("Festigkeit nach DIN 3990 Teil 1");
  resize(470, 250);
  Hint(FormLabel(this, "Wellendurchmesser Ritzel dsh", 10, 10), 5610);
  Edit_dsh = Edit(this, 210, 10);
  FormLabel(this, "mm", 285, 10);
  // Proposes the root diameter cut off, not rounded: 47.83 becomes 47, so for a positive diameter
  // the proposal never exceeds it. GearResults.df[1] is read at the click and must have been
  // calculated by then.
  Button1 = FormButton(this, "<", 315, 10, 25);
  Button_bilddsh = FormButton(this, "Hilfe&bild dsh", 350, 10, 110);
  CheckBox_stw = Check(this, "Stützwirkung"_l1, 10, 50);
  CheckBox_einl = Check(this, "Einläppen/Einlauf m.ger.Last"_l1, 10, 76);
  CheckBox_flwk = Check(this, "Flankenwinkelkorrektur", 10, 102);
  CheckBox_ball = Check(this, "Breitenballigkeit", 10, 128);
  CheckBox_endrn = Check(this, "Endrücknahme"_l1, 10, 154);
  Hint(CheckBox_stw, 5630);
  Hint(CheckBox_einl, 5660);
  Hint(CheckBox_flwk, 5670);
  Hint(CheckBox_ball, 5650);
  Hint(CheckBox_endrn, 5640);
  Button_ok = FormButton(this, "OK", 10, 210, 90);
  Button_cancel = FormButton(this, "Abbrechen", 110, 210, 90);
  Button_help = FormButton(this, "&Hilfe", 370, 210, 90);
  Button_ok->setDefault(true);
  CenterOnMainForm(this);

  FillEdits(EditBindings());
  for (const auto& [box, flag] : Flags()) ShowChecked(box, IsYesChar(*flag));

  connect(Button_ok, &QPushButton::clicked, this, &TForm_vyr1fest2::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_vyr1fest2::reject);
  connect(Button_help, &QPushButton::clicked, this, [] { CallDialogHelp(9050, 1); });
  // Unlike ShowPicture in the pair form, this stores nothing first; the entries stay in the
  // controls until OK.
  connect(Button_bilddsh, &QPushButton::clicked, this, [this] {
    CallDialogHelp(5630, 2);
    raise();
    activateWindow();
    RunFlags.AbortFlag = 0;
  });
  // The proposal: the pinion's root diameter in whole millimetres.
  connect(Button1, &QPushButton::clicked, this,
          [this] { ShowReal(Edit_dsh, std::trunc(GearResults.df[1])); });
}

void TForm_vyr1fest2::Button_okClick() {
  RunFlags.AbortFlag = 0;
  StoreEdits(EditBindings());
  for (const auto& [box, flag] : Flags()) StoreFlag(box, *flag);
  accept();
}

std::vector<EditBinding> TForm_vyr1fest2::EditBindings() {
  return {RealEdit(Edit_dsh, GearPairInput.dsh)};
}

// Pairs each box with the address of its flag in the shared input, for loading in the constructor
// and storing on OK. A further box needs an entry here, and must be created before the constructor
// calls this.
std::vector<std::pair<QCheckBox*, char*>> TForm_vyr1fest2::Flags() {
  TGearPairInput& in = GearPairInput;
  return {{CheckBox_stw, &in.SupportEffect},
          {CheckBox_einl, &in.RunningIn},
          {CheckBox_flwk, &in.HelixCorrection},
          {CheckBox_ball, &in.Crowning},
          {CheckBox_endrn, &in.EndRelief}};
}

void TForm_vyr1fest2::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

void InstallStrengthForms() {
  StrengthInputForms.ShowStrengthForm = [] {
    // A new form for each call, so it shows the values current at that moment. Without a parent
    // argument the constructor falls back to MainForm().
    TForm_vyr1fest1 form;
    form.exec();
  };
  StrengthInputForms.ShowPinionShaftForm = [] {
    TForm_vyr1fest2 form;
    form.exec();
  };
}
