/*
 * Sets up a fixed two-button dialog whose outcome the caller reads from EndFlag once exec()
 * returns: "+" leaves it 0, the other ways out set it to 1.
 */
#include "cad/forms/anistep.h"

#include <QFont>
#include <QPushButton>

#include "base/forms/form_controls.h"

TForm_anistep::TForm_anistep(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle("Animation");
  setGeometry(127, 99, 105, 49);  // both buttons whole
  QFont f("MS Sans Serif");
  f.setPixelSize(11);
  setFont(f);
  Button_nextstep = FormButton(this, "+", 0, 0, 105);
  Button_nextstep->setDefault(true);
  Button_endstep = FormButton(this, "++", 0, 24, 105);
  setTabOrder(Button_nextstep, Button_endstep);
  connect(Button_nextstep, &QPushButton::clicked, this, &TForm_anistep::Button_nextstepClick);
  connect(Button_endstep, &QPushButton::clicked, this, &TForm_anistep::Button_endstepClick);
  Button_nextstep->setFocus();
  FormCreate();
}

void TForm_anistep::Button_nextstepClick() { accept(); }

void TForm_anistep::Button_endstepClick() {
  EndFlag = 1;
  // Names the base class because the override of reject() calls this slot; an unqualified call
  // would recurse without end.
  QDialog::reject();
}

void TForm_anistep::reject() { Button_endstepClick(); }
