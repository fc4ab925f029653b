#include "report/forms/documents_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "calc/project_records.h"
#include "report/documents.h"
#include "report/forms/form_help.h"

TForm_confDoku::TForm_confDoku(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_confDoku");
  setWindowTitle("Document Setup");
  constexpr int kBoxHeight = 80;
  resize(460, 20 + TDocumentList::kDocuments * (kBoxHeight + 6) + 40);
  const QString program_hint = L1(ReportFormHint(2710));
  const QString file_hint = L1(ReportFormHint(2720));
  for (int n = 1; n <= TDocumentList::kDocuments; ++n) {
    const QString nr = QString::number(n);
    auto* box = new QGroupBox(" Document " + nr + " ", this);
    box->setGeometry(10, 10 + (n - 1) * (kBoxHeight + 6), 440, kBoxHeight);
    GroupBox[n] = box;
    Label_prog[n] = new QLabel("Program " + nr, box);
    Label_prog[n]->setGeometry(10, 22, 70, 22);
    Label_prog[n]->setToolTip(program_hint);
    Edit_prog[n] = FormEdit(box, 80, 20, 310);
    Button_prog[n] = FormButton(box, "...", 400, 20, 30);
    Label_file[n] = new QLabel("File " + nr, box);
    Label_file[n]->setGeometry(10, 50, 70, 22);
    Label_file[n]->setToolTip(file_hint);
    Edit_file[n] = FormEdit(box, 80, 48, 310);
    Button_file[n] = FormButton(box, "...", 400, 48, 30);
    QLineEdit* prog = Edit_prog[n];
    QLineEdit* file = Edit_file[n];
    // Programs on this system have no extension, so the program choice shows every file.
    connect(Button_prog[n], &QPushButton::clicked, this, [this, prog] { ChooseInto(prog, "*"); });
    connect(Button_file[n], &QPushButton::clicked, this, [this, file] { ChooseInto(file, "*.*"); });
  }
  const int y = height() - 35;
  Button_ok = FormButton(this, "OK", 10, y, 90);
  Button_cancel = FormButton(this, "Abbrechen", 110, y, 90);
  Button_help = FormButton(this, "&Hilfetext", 360, y, 90);
  Button_ok->setDefault(true);
  CenterOnMainForm(this);

  connect(Button_ok, &QPushButton::clicked, this, &TForm_confDoku::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_confDoku::reject);
  connect(Button_help, &QPushButton::clicked, this, [] { CallDialogHelp(2730, 1); });
}

void TForm_confDoku::showEvent(QShowEvent* event) {
  const TDocumentSetupFields f = DocumentSetupFields();
  for (int n = 1; n <= TDocumentList::kDocuments; ++n) {
    Edit_prog[n]->setText(L1(f.Program[n]));
    Edit_file[n]->setText(L1(f.File[n]));
  }
  QDialog::showEvent(event);
}

void TForm_confDoku::ChooseInto(QLineEdit* edit, const char* mask) {
  // A cancelled dialog gives the old text back (and sets AbortFlag).
  std::string result;
  ChooseFileDialog(L1Bytes(edit->text()), mask, result);
  edit->setText(L1(result));
}

void TForm_confDoku::Button_okClick() {
  TDocumentSetupFields f;
  for (int n = 1; n <= TDocumentList::kDocuments; ++n) {
    f.Program[n] = L1Bytes(Edit_prog[n]->text());
    f.File[n] = L1Bytes(Edit_file[n]->text());
  }
  StoreDocumentSetup(f);
  accept();
}

void TForm_confDoku::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

void InstallDocumentForms() {
  DocumentForms.SetupForm = [] {
    TForm_confDoku form;
    form.exec();
  };
}
