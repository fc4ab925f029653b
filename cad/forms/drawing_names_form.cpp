/*
 * Fills the edits from ProjectTexts while the form is built and writes them back only in
 * Button_okClick. Stored text goes from the DOS code page through ANSI to a QString for display,
 * and back the same way. The result of exec() is dropped, so RunFlags.AbortFlag is what tells the
 * caller how the form ended.
 */
#include "cad/forms/drawing_names_form.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "base/forms/edit_binding.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/shared_state.h"
#include "base/strutil.h"

namespace {

// N is deduced from the field's own type, so the input limit follows the field's declared length
// without a second constant to keep in step.
template <std::size_t N>
QLineEdit* FieldEdit(QWidget* parent, const ShortString<N>& field) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(static_cast<int>(N));
  ShowDatum(e, L1(DosToAnsi(field.str())));
  // Room for a field's worth of average characters, and at least for the text it holds
  // (frame, margins and cursor take 12 pixels).
  const QFontMetrics fm(e->font());
  // With N = 30 and an average width of 6 pixels this gives 180 + 12 = 192; a stored text 200
  // pixels wide raises it to 212.
  e->setMinimumWidth(std::max(fm.averageCharWidth() * static_cast<int>(N),
                              fm.horizontalAdvance(e->text())) + 12);
  return e;
}

// Only an edited text: a character the window cannot show stays as it is stored.
template <std::size_t N>
void Store(const QLineEdit* e, ShortString<N>& field) {
  if (TextEdited(e)) field = AnsiToDos(L1Bytes(e->text()));  // the field cuts to its length
}

}  // namespace

TForm_wneingabetext::TForm_wneingabetext(QWidget* parent) : QDialog(parent) {
  setWindowTitle(L1(DosToAnsi(ProgramIdentity.ProgramTitle.str())));
  TProjectTexts& t = ProjectTexts;
  auto* outer = new QVBoxLayout(this);
  // The widget pointers come in by reference so that the lambda sets the form's own members. g is
  // the gear number, 1 or 2, and indexes the ProjectTexts arrays directly.
  const auto group = [&](int g, QGroupBox*& box, QLabel*& l_name, QLabel*& l_no,
                         QLabel*& l_name2, QLineEdit*& name, QLineEdit*& no,
                         QLineEdit*& name2) {
    box = new QGroupBox(L1(" Rad " + std::to_string(g) + " "), this);
    auto* grid = new QGridLayout(box);
    l_name = new QLabel("Zeichnungsname", box);
    l_no = new QLabel("Zeichnungsnummer", box);
    l_name2 = new QLabel("2.Zeichnungsname", box);
    name = FieldEdit(box, t.DrawingName[g]);
    no = FieldEdit(box, t.DrawingNo[g]);
    name2 = FieldEdit(box, t.DrawingName2[g]);
    grid->addWidget(l_name, 0, 0);
    grid->addWidget(name, 0, 1);
    grid->addWidget(l_no, 1, 0);
    grid->addWidget(no, 1, 1);
    grid->addWidget(l_name2, 2, 0);
    grid->addWidget(name2, 2, 1);
    outer->addWidget(box);
  };
  group(1, GroupBox_welle, Label_zeichname1, Label_zeichnr1, Label_zeichname21, Edit_zeichname1,
        Edit_zeichnr1, Edit_zeichname21);
  group(2, GroupBox_nabe, Label_zeichname2, Label_zeichnr2, Label_zeichname22, Edit_zeichname2,
        Edit_zeichnr2, Edit_zeichname22);
  // Has no parent yet; outer takes ownership in addLayout, as it does for the button row.
  auto* info = new QGridLayout;
  Label_info1 = new QLabel("Text 1", this);
  Label_info2 = new QLabel("Text 2", this);
  Edit_info1 = FieldEdit(this, t.TextLine[1]);
  Edit_info2 = FieldEdit(this, t.TextLine[2]);
  info->addWidget(Label_info1, 0, 0);
  info->addWidget(Edit_info1, 0, 1);
  info->addWidget(Label_info2, 1, 0);
  info->addWidget(Edit_info2, 1, 1);
  outer->addLayout(info);
  auto* buttons = new QHBoxLayout;
  Button_ok = FormButton(this, "OK");
  Button_cancel = FormButton(this, "Abbrechen");
  Button_ok->setDefault(true);
  buttons->addWidget(Button_ok);
  buttons->addWidget(Button_cancel);
  outer->addLayout(buttons);
  connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
  // reject() emits rejected, which sets the flag in the handler below; accept() does not, so the 0
  // stored by OK stands.
  connect(Button_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Cancel, Esc and the title bar's close all end here.
  connect(this, &QDialog::rejected, this, [] { RunFlags.AbortFlag = 1; });
  CenterOnMainForm(this);
}

void TForm_wneingabetext::Button_okClick() {
  RunFlags.AbortFlag = 0;
  TProjectTexts& t = ProjectTexts;
  // Each edit must return to the field the constructor filled it from. The names mislead easily:
  // Edit_zeichname21 is gear 1's second name, Edit_zeichname2 is gear 2's first.
  Store(Edit_zeichname1, t.DrawingName[1]);
  Store(Edit_zeichnr1, t.DrawingNo[1]);
  Store(Edit_zeichname21, t.DrawingName2[1]);
  Store(Edit_zeichname2, t.DrawingName[2]);
  Store(Edit_zeichnr2, t.DrawingNo[2]);
  Store(Edit_zeichname22, t.DrawingName2[2]);
  Store(Edit_info1, t.TextLine[1]);
  Store(Edit_info2, t.TextLine[2]);
  accept();
}

void ShowDrawingNamesForm() {
  // exec() blocks until the form closes, so the fields and the flag are settled on return.
  TForm_wneingabetext form(MainForm());
  form.exec();
}
