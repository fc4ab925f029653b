#include "report/forms/change_forms.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "base/codepage.h"
#include "base/datetime.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/shared_state.h"
#include "cad/cad_settings.h"
#include "report/changelog.h"

namespace {

QLineEdit* Edit(QWidget* parent, int max_length, int x, int y, int w) {
  QLineEdit* e = FormEdit(parent, x, y, w);
  e->setMaxLength(max_length);
  return e;
}

}  // namespace

// ---- Change ------------------------------------------------------------------------------

TForm_EinAend::TForm_EinAend(int change_number, QWidget* parent)
    : QDialog(parent ? parent : MainForm()), change_number_(change_number) {
  setObjectName("Form_EinAend");
  resize(430, 330);
  Label_aenderung = FormLabelAt(this, "Änderungstext"_l1, 10, 14);
  Edit_aenderung = Edit(this, kChangeTextMax, 110, 10, 200);
  Label_datum = FormLabelAt(this, "Datum", 10, 44);
  Edit_datum = Edit(this, kChangeDateMax, 110, 40, 100);
  Button_datum = FormButton(this, TodayButtonCaption(), 220, 40, 100);
  Label_bearbeiter = FormLabelAt(this, "Bearbeiter", 10, 74);
  Edit_bearbeiter = Edit(this, kChangeEditorMax, 110, 70, 60);
  Label_beschreibung = FormLabelAt(this, "Beschreibung", 10, 104);
  Memo_beschreibung = new QPlainTextEdit(this);
  Memo_beschreibung->setGeometry(10, 124, 410, 150);
  Button_ok = FormButton(this, "OK", 10, 290, 90);
  Button_cancel = FormButton(this, "Abbrechen", 110, 290, 90);
  Button_help = FormButton(this, "&Hilfe", 330, 290, 90);
  Button_ok->setDefault(true);
  CenterOnMainForm(this);

  setWindowTitle(L1(ChangeFormCaption(change_number)));
  const TChangeFormFields f = ChangeFormFields(change_number);
  Edit_aenderung->setText(L1(f.Text));
  Edit_datum->setText(L1(f.Date));
  Edit_bearbeiter->setText(L1(f.Editor));
  Memo_beschreibung->setPlainText(L1(f.Description));

  connect(Button_ok, &QPushButton::clicked, this, &TForm_EinAend::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_EinAend::reject);
  connect(Button_help, &QPushButton::clicked, this, [] { CallDialogHelp(3000, 1); });
  connect(Button_datum, &QPushButton::clicked, this,
          [this] { Edit_datum->setText(L1(TodayStr())); });
}

void TForm_EinAend::Button_okClick() {
  // The memo holds at most 255 characters, like the stored description.
  StoreChangeForm(change_number_,
                  {L1Bytes(Edit_aenderung->text()), L1Bytes(Edit_datum->text()),
                   L1Bytes(Edit_bearbeiter->text()), L1Bytes(Memo_beschreibung->toPlainText())});
  accept();
}

void TForm_EinAend::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

// ---- Drawing information -----------------------------------------------------------------

TForm_zeichInfo::TForm_zeichInfo(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setObjectName("Form_zeichInfo");
  resize(420, 300);
  setWindowTitle("Zeichnungsinfo");
  StringGrid1 = new QTableWidget(4, 2, this);
  StringGrid1->setGeometry(10, 10, 290, 150);
  StringGrid1->setHorizontalHeaderLabels({"Datum", "Name"});
  QStringList rows;
  for (int row = 1; row <= 4; ++row) rows << L1(DrawingInfoRowCaption(row, CadSettings.Row4Label));
  StringGrid1->setVerticalHeaderLabels(rows);
  // As high as its header and rows and as wide as its columns: no empty band below or
  // beside them.
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->horizontalHeader()->setStretchLastSection(true);
  const int frame = StringGrid1->frameWidth();
  const int header = StringGrid1->horizontalHeader()->sizeHint().height();
  StringGrid1->setFixedHeight(header + StringGrid1->verticalHeader()->length() + 2 * frame);
  QPushButton** today[] = {&Button1, &Button2, &Button3, &Button4};
  for (int row = 0; row < 4; ++row) {
    // Each beside the row it fills.
    const int top = StringGrid1->y() + frame + header + StringGrid1->rowViewportPosition(row);
    *today[row] = FormButton(this, "< " + TodayStr(), 310, top, 100);
    (*today[row])->move(310, top + (StringGrid1->rowHeight(row) - (*today[row])->height()) / 2);
    connect(*today[row], &QPushButton::clicked, this,
            [this, row] { StringGrid1->setItem(row, 0, new QTableWidgetItem(L1(TodayStr()))); });
  }
  Label_ersatz_fuer = FormLabelAt(this, "Ersatz für"_l1, 10, 174);
  Edit_ersatzfuer = Edit(this, 15, 120, 170, 180);
  Label_ersetzt_durch = FormLabelAt(this, "Ersetzt durch", 10, 204);
  Edit_ersetztdurch = Edit(this, 15, 120, 200, 180);
  Button_ok = FormButton(this, "OK", 10, 260, 90);
  Button_cancel = FormButton(this, "Abbrechen", 110, 260, 90);
  Button_help = FormButton(this, "&Hilfe", 320, 260, 90);
  Button_ok->setDefault(true);
  CenterOnMainForm(this);

  const TDrawingInfoFields f = DrawingInfoFields();
  Edit_ersatzfuer->setText(L1(f.ReplacesText));
  Edit_ersetztdurch->setText(L1(f.ReplacedByText));
  for (int row = 1; row <= 4; ++row)
    for (int col = 0; col < 2; ++col)
      StringGrid1->setItem(row - 1, col, new QTableWidgetItem(L1(f.Cells[row][col])));

  connect(Button_ok, &QPushButton::clicked, this, &TForm_zeichInfo::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_zeichInfo::reject);
  connect(Button_help, &QPushButton::clicked, this, [] { CallDialogHelp(3010, 1); });
}

void TForm_zeichInfo::Button_okClick() {
  TDrawingInfoFields f;
  f.ReplacesText = L1Bytes(Edit_ersatzfuer->text());
  f.ReplacedByText = L1Bytes(Edit_ersetztdurch->text());
  for (int row = 1; row <= 4; ++row)
    for (int col = 0; col < 2; ++col) {
      const QTableWidgetItem* item = StringGrid1->item(row - 1, col);
      f.Cells[row][col] = item ? L1Bytes(item->text()) : std::string();
    }
  StoreDrawingInfo(f);
  accept();
}

void TForm_zeichInfo::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

// ---- Installation ------------------------------------------------------------------------

void InstallChangeForms() {
  ChangeDocForms.ChangeForm = [](int i) {
    TForm_EinAend form(i);
    form.exec();
  };
  ChangeDocForms.DrawingInfoForm = [] {
    TForm_zeichInfo form;
    form.exec();
  };
}
