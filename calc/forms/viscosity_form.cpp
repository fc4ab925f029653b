#include "calc/forms/viscosity_form.h"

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
#include "base/shared_state.h"

TForm_viskot::TForm_viskot(QWidget* parent) : QDialog(parent) {
  const QString title = L1("Schmierstoffviskosität"_l1);
  setWindowTitle(title);
  resize(500, 250);  // the units right of the fields inside the form

  RadioGroup_visko = new QGroupBox(title, this);
  RadioGroup_visko->setGeometry(16, 8, 160, 110);
  RadioGroup_items = new QButtonGroup(this);
  const std::string_view items[] = {"nue 50 °C"_l1, "nue 40 °C"_l1, "nue"_l1};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(L1(items[i]), RadioGroup_visko);
    button->setGeometry(12, 24 + 26 * i, 140, 22);
    RadioGroup_items->addButton(button, i);
  }

  auto row = [this](QLabel*& label, QLineEdit*& edit, std::string_view caption, int y) {
    label = new QLabel(L1(caption), this);
    label->setGeometry(192, y, 190, 22);
    edit = new QLineEdit(this);
    edit->setGeometry(384, y, 60, 22);
    auto* unit = new QLabel(L1("mm²/s"_l1), this);
    unit->setGeometry(448, y, 40, 22);
  };
  row(Label_visko50, Edit_visko50, "Schmierstoffviskosität nue 50"_l1, 24);
  row(Label_visko40, Edit_visko40, "Schmierstoffviskosität nue 40"_l1, 56);
  row(Label_viskox, Edit_viskox, "Schmierstoffviskosität nue "_l1, 88);
  Edit_temp = new QLineEdit(this);
  Edit_temp->setGeometry(384, 120, 60, 22);
  auto* tempUnit = new QLabel(L1("°C"_l1), this);
  tempUnit->setGeometry(448, 120, 40, 22);

  Button_ok = FormButton(this, "OK", 16, 200, 100, 28);
  Button_ok->setDefault(true);
  Button_cancel = FormButton(this, "Abbrechen", 128, 200, 100, 28);
  Button_htvisko = FormButton(this, "&Hilfe", 344, 200, 100, 28);

  Edit_visko50->setText(L1(state_.Visko50));
  Edit_temp->setText(L1(state_.Temp));
  RadioGroup_items->button(0)->setChecked(true);
  ChooseItem(0);

  connect(RadioGroup_items, &QButtonGroup::idClicked, this, [this](int id) { ChooseItem(id); });
  connect(Edit_visko50, &QLineEdit::textChanged, this, [this] { EditChanged(0); });
  connect(Edit_visko40, &QLineEdit::textChanged, this, [this] { EditChanged(1); });
  connect(Edit_viskox, &QLineEdit::textChanged, this, [this] { EditChanged(2); });
  connect(Edit_temp, &QLineEdit::textChanged, this, [this] { TempChanged(); });
  connect(Button_ok, &QPushButton::clicked, this, [this] {
    RunFlags.AbortFlag = 0;
    accept();
  });
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_viskot::reject);
  connect(Button_htvisko, &QPushButton::clicked, this, [this] {
    Recalculate();
    CallDialogHelp(HelpState.CurrentHelpNumber, 1);
  });

  ScaleForm(this);
}

void TForm_viskot::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

void TForm_viskot::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Recalculate();
}

QLineEdit* TForm_viskot::EditOf(int item) const {
  switch (item) {
    case 0:
      return Edit_visko50;
    case 1:
      return Edit_visko40;
    default:
      return Edit_viskox;
  }
}

void TForm_viskot::Recalculate() {
  state_.Visko50 = L1Bytes(Edit_visko50->text());
  state_.Visko40 = L1Bytes(Edit_visko40->text());
  state_.ViskoX = L1Bytes(Edit_viskox->text());
  state_.Temp = L1Bytes(Edit_temp->text());
  state_.Recalculate();
  // The results go into the other two edits; their change signals see that they do not
  // belong to the given item and start no further recalculation.
  for (int item = 0; item < 3; ++item) {
    if (item == state_.Given) continue;
    const std::string& text = item == 0   ? state_.Visko50
                              : item == 1 ? state_.Visko40
                                          : state_.ViskoX;
    EditOf(item)->setText(L1(text));
  }
}

void TForm_viskot::ChooseItem(int item) {
  state_.Given = static_cast<TViscosityDialogState::Item>(item);
  for (int i = 0; i < 3; ++i) EditOf(i)->setEnabled(i == item);
  Recalculate();
}

void TForm_viskot::EditChanged(int item) {
  if (item == state_.Given) Recalculate();
}

void TForm_viskot::TempChanged() {
  state_.Temp = L1Bytes(Edit_temp->text());
  Label_viskox->setText(L1(state_.ViskoXCaption()));
  Recalculate();
}
