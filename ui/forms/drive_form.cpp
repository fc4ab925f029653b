#include "ui/forms/drive_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "base/codepage.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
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

  // Connected first, so that the fill below already shows the computed value.
  for (QLineEdit* e : {Edit_n, Edit_t, Edit_p})
    connect(e, &QLineEdit::textChanged, this, [this] { Recalculate(); });
  connect(RadioGroup1_items, &QButtonGroup::idClicked, this, &TForm_fest3::ChooseItem);
  connect(Button_t, &QPushButton::clicked, this, &TForm_fest3::Button_tClick);
  connect(Button_ok, &QPushButton::clicked, this, &TForm_fest3::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_fest3::reject);
  connect(Button_help, &QPushButton::clicked, this, [] {
    CallDialogHelp(5500, 1);
    RunFlags.AbortFlag = 0;
  });

  const int item = GearPairInput.DriveValueMode >= kSpeedComputed &&
                           GearPairInput.DriveValueMode <= kPowerComputed
                       ? GearPairInput.DriveValueMode - 1
                       : kTorqueComputed - 1;
  RadioGroup1_items->button(item)->setChecked(true);
  ChooseItem(item);
  Edit_n->setText(L1(FmtReal(GearPairInput.n1)));
  Edit_t->setText(L1(FmtReal(GearResults.T[1])));
  Edit_p->setText(L1(FmtReal(GearPairInput.P)));
  Button_t->show();
}

void TForm_fest3::ChooseItem(int item) {
  Edit_n->setEnabled(item != 0);
  Edit_t->setEnabled(item != 1);
  Button_t->setEnabled(item != 1);
  Edit_p->setEnabled(item != 2);
  Recalculate();
}

void TForm_fest3::Recalculate() {
  if (recalculating_) return;
  const int item = RadioGroup1_items->checkedId();
  if (item < 0) return;
  const auto value = ComputedDriveValue(static_cast<std::uint16_t>(item + 1), TypedReal(Edit_n),
                                        TypedReal(Edit_t), TypedReal(Edit_p));
  if (!value) return;
  QLineEdit* computed = item == 0 ? Edit_n : item == 1 ? Edit_t : Edit_p;
  recalculating_ = true;
  computed->setText(L1(FmtReal(*value)));
  recalculating_ = false;
}

void TForm_fest3::Button_tClick() {
  // A proposed torque from the size of the pair.
  Edit_t->setText(L1(FmtReal(0.04L * GearInput.b[2] * GearPairInput.mn * GearResults.d[1])));
}

void TForm_fest3::Button_okClick() {
  RunFlags.AbortFlag = 0;
  GearPairInput.n1 = TypedReal(Edit_n);
  GearResults.T[1] = TypedReal(Edit_t);
  GearPairInput.P = TypedReal(Edit_p);
  GearPairInput.DriveValueMode = static_cast<std::uint16_t>(RadioGroup1_items->checkedId() + 1);
  accept();
}

void TForm_fest3::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}
