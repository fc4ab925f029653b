/*
 * Keeps three linked edits consistent while the user types and stores only what really changed.
 * Each text change runs Recalculate, which takes the exact values through Value, has
 * ComputedDriveValue solve for the chosen one and remembers the result beside its text. That
 * memory lets Value return the unrounded number later. The shared data are written in
 * Button_okClick alone.
 */
#include "ui/forms/drive_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "base/codepage.h"
#include "base/forms/edit_binding.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/forms/shown_choice.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "ui/drive_values.h"

namespace {

constexpr int kEditW = 100;

}  // namespace

TForm_fest3::TForm_fest3(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_fest3");
  setWindowTitle("Drehzahl, Drehmoment, Nennleistung  1");
  resize(420, 190);
  Label_n = FormLabelAt(this, "Drehzahl n", 10, 14);
  Label_t = FormLabelAt(this, "Nenndrehmoment T", 10, 44);
  Label_p = FormLabelAt(this, "Nennleistung P", 10, 74);
  Edit_n = FormEdit(this, 140, 10, kEditW);
  Edit_t = FormEdit(this, 140, 40, kEditW);
  Edit_p = FormEdit(this, 140, 70, kEditW);
  FormLabelAt(this, "1/min", 250, 14);
  FormLabelAt(this, "Nm", 250, 44);
  FormLabelAt(this, "kW", 250, 74);
  Button_t = FormButton(this, "Vorschlag T", 290, 40, 110);

  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setGeometry(10, 104, 390, 40);
  RadioGroup1_items = new QButtonGroup(this);
  const char* items[] = {"n", "T", "P"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(items[i], RadioGroup1);
    r->setGeometry(20 + 120 * i, 12, 80, 20);
    RadioGroup1_items->addButton(r, i);
  }

  Button_ok = FormButton(this, "OK", 10, 155, 90);
  Button_cancel = FormButton(this, "Abbrechen", 110, 155, 90);
  Button_help = FormButton(this, "&Hilfe", 310, 155, 90);
  Button_ok->setDefault(true);
  CenterOnMainForm(this);

  // textChanged also reports texts set by code, so the torque proposal triggers a recalculation
  // too, and so would the computed edit without the recalculating_ guard.
  for (QLineEdit* e : {Edit_n, Edit_t, Edit_p})
    connect(e, &QLineEdit::textChanged, this, [this] { Recalculate(); });
  connect(RadioGroup1_items, &QButtonGroup::idClicked, this, &TForm_fest3::ChooseItem);
  connect(Button_t, &QPushButton::clicked, this, &TForm_fest3::Button_tClick);
  connect(Button_ok, &QPushButton::clicked, this, &TForm_fest3::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_fest3::reject);
  // AbortFlag is cleared after the help, so that leaving the help does not pass for a cancelled
  // form.
  connect(Button_help, &QPushButton::clicked, this, [] {
    CallDialogHelp(5500, 1);
    RunFlags.AbortFlag = 0;
  });

  // A stored mode outside 1 to 3, such as 0, shows the torque as computed. The stored mode itself
  // stays until the user clicks a choice and confirms.
  const int item = GearPairInput.DriveValueMode >= kSpeedComputed &&
                           GearPairInput.DriveValueMode <= kPowerComputed
                       ? GearPairInput.DriveValueMode - 1
                       : kTorqueComputed - 1;
  ShowChoice(RadioGroup1_items, item);
  // The three data as they stand, then the computed one from the other two.
  recalculating_ = true;
  // With recalculating_ set, filling one edit does not compute from edits that are still empty.
  ShowDatum(Edit_n, L1(FmtReal(GearPairInput.n1)));
  ShowDatum(Edit_t, L1(FmtReal(GearResults.T[1])));
  ShowDatum(Edit_p, L1(FmtReal(GearPairInput.P)));
  recalculating_ = false;
  // idClicked reports clicks only, so the first enabling and the first calculation are started
  // here.
  ChooseItem(item);
  Button_t->show();
}

// The edit of the computed value is locked, and for the torque its proposal button as well.
void TForm_fest3::ChooseItem(int item) {
  Edit_n->setEnabled(item != 0);
  Edit_t->setEnabled(item != 1);
  Button_t->setEnabled(item != 1);
  Edit_p->setEnabled(item != 2);
  Recalculate();
}

long double TForm_fest3::Value(const QLineEdit* edit, long double datum) const {
  // Tested first, because a computed text would otherwise be read back with its rounding. Once the
  // user types something else the texts differ and the typed number counts.
  if (edit == computed_edit_ && edit->text() == computed_text_) return computed_value_;
  return TextEdited(edit) ? TypedReal(edit) : datum;
}

bool TForm_fest3::Touched() const {
  if (ChoiceMade(RadioGroup1_items)) return true;
  const int item = RadioGroup1_items->checkedId();
  const QLineEdit* edits[] = {Edit_n, Edit_t, Edit_p};
  // The computed edit is left out: its text comes from Recalculate and says nothing about what the
  // user did.
  for (int k = 0; k < 3; ++k)
    if (k != item && TextEdited(edits[k])) return true;
  return false;
}

// The computed value follows from the exact values behind the other two, not from their
// rounded texts.
void TForm_fest3::Recalculate() {
  if (recalculating_) return;
  const int item = RadioGroup1_items->checkedId();
  // checkedId is -1 while no button is checked.
  if (item < 0) return;
  const auto value = ComputedDriveValue(
      static_cast<std::uint16_t>(item + 1), Value(Edit_n, GearPairInput.n1),
      Value(Edit_t, GearResults.T[1]), Value(Edit_p, GearPairInput.P));
  // Without a result, for example a speed at T = 0, the edit keeps its last text and the
  // remembered value stays.
  if (!value) return;
  QLineEdit* computed = item == 0 ? Edit_n : item == 1 ? Edit_t : Edit_p;
  recalculating_ = true;
  computed->setText(L1(FmtReal(*value)));
  recalculating_ = false;
  computed_edit_ = computed;
  computed_text_ = computed->text();
  computed_value_ = *value;
}

// Works from the stored gear data, not from this form's edits. Setting the text counts as typing,
// so the speed or power follows at once.
void TForm_fest3::Button_tClick() {
  // A proposed torque from the size of the pair.
  Edit_t->setText(L1(FmtReal(0.04L * GearInput.b[2] * GearPairInput.mn * GearResults.d[1])));
}

// Confirming what was shown changes nothing: a value that was neither typed nor follows
// from a typed one keeps its datum, however it rounds in its edit.
void TForm_fest3::Button_okClick() {
  RunFlags.AbortFlag = 0;
  const int item = RadioGroup1_items->checkedId();
  const bool touched = Touched();
  QLineEdit* const edits[] = {Edit_n, Edit_t, Edit_p};
  Real* const data[] = {&GearPairInput.n1, &GearResults.T[1], &GearPairInput.P};
  long double values[3];
  for (int k = 0; k < 3; ++k) values[k] = Value(edits[k], *data[k]);
  // The computed value is stored when something it depends on was touched, the others when edited
  // themselves. With P computed and only T retyped, T and P are stored and n1 keeps its exact
  // value.
  for (int k = 0; k < 3; ++k)
    if (k == item ? touched : TextEdited(edits[k])) *data[k] = values[k];
  if (ChoiceMade(RadioGroup1_items))
    GearPairInput.DriveValueMode = static_cast<std::uint16_t>(item + 1);
  accept();
}

// The data need no restoring, since nothing has been written before OK.
void TForm_fest3::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}
