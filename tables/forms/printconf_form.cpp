#include "tables/forms/printconf_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "base/codepage.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/forms/radio_group.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/fileops.h"
#include "cad/forms/talvgraf_form.h"
#include "tables/forms/db_access.h"

namespace {

QPrinter* g_printer = nullptr;

void FreePrinter() {
  delete g_printer;
  g_printer = nullptr;
}

QString Cp(std::string_view cp437) { return L1(DosToAnsi(cp437)); }
std::string Typed(const QLineEdit* e) { return AnsiToDos(L1Bytes(e->text())); }

// "printout.dbf" of the working directory when there is one, else the database directory's.
void OpenPrintoutTable() {
  const std::string local = AddSlash(Directories.WorkingDir) + "printout.dbf";
  if (FileCanOpen(local))
    DbOpenFile(local);
  else
    DbOpen("printout");
}

bool Landscape() {
  return ProgramPrinter().pageLayout().orientation() == QPageLayout::Landscape;
}

void SetOrientation(bool landscape) {
  ProgramPrinter().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

}  // namespace

QPrinter& ProgramPrinter() {
  if (!g_printer) {
    g_printer = new QPrinter(QPrinter::HighResolution);
    qAddPostRoutine(FreePrinter);
  }
  return *g_printer;
}

TForm_printconf::TForm_printconf(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_printconf");
  setWindowTitle("Ausdruck");

  auto* grid = new QGridLayout;
  int row = 0;
  const auto edit = [&](std::string_view caption) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(30);
    grid->addWidget(new QLabel(Cp(caption), this), row, 0);
    grid->addWidget(e, row, 1);
    ++row;
    return e;
  };
  Edit_scalex = edit("Maßstab x"_cp437);
  Edit_scaley = edit("Maßstab y"_cp437);
  Edit_xorigin = edit("Ursprung x");
  Edit_yorigin = edit("Ursprung y");
  CheckBox_umrandung = new QCheckBox("Umrandung", this);
  CheckBox_anpassen = new QCheckBox("anpassen", this);
  grid->addWidget(CheckBox_umrandung, row++, 0, 1, 2);
  grid->addWidget(CheckBox_anpassen, row++, 0, 1, 2);

  auto* groups = new QHBoxLayout;
  groups->addWidget(
      RadioGroup(this, "Schattierung", {"Monochrom", "Color / Graustufen"}, RadioGroup_printmono));
  groups->addWidget(RadioGroup(this, "Ausdruck", {"Hochformat", "Querformat"}, RadioGroup_hochquer));

  Button_printer = FormButton(this, "Drucker...");
  Label_printer = new QLabel(this);
  Label_printer->hide();
  Button_db = FormButton(this, "Datenbank");
  Button_append = FormButton(this, "Ü&bernehmen Datenbank"_l1);
  auto* table = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Button_printer), static_cast<QWidget*>(Label_printer),
                     static_cast<QWidget*>(Button_db), static_cast<QWidget*>(Button_append)})
    table->addWidget(w);

  Button_ok = FormButton(this, "OK");
  Button_cancel = FormButton(this, "Abbrechen");
  Button_help = FormButton(this, "&Hilfe");
  Button_ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button_ok, Button_cancel, Button_help}) buttons->addWidget(b);

  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(groups);
  top->addLayout(table);
  top->addLayout(buttons);

  // A drawing with title block always starts from its own sheet settings; the others from
  // the configured ones.
  TPrintDefaults& pd = PrintDefaults;
  if (pd.SheetFrameKind == 2) {
    pd.PrintScaleX = 1.9;
    pd.PrintScaleY = 1.0;
    pd.PrintOriginX = 0;
    pd.PrintOriginY = 0;
    pd.PrintBorder = 0;
    SetOrientation(false);
  } else {
    pd.PrintScaleX = pd.ScreendumpScale;
    pd.PrintScaleY = pd.PrintScaleVertical;
    pd.PrintOriginX = pd.ScreendumpOriginX;
    pd.PrintOriginY = pd.ScreendumpOriginY;
    pd.PrintBorder = pd.ScreendumpBorder;
    SetOrientation(pd.PrinterOrientation != 1);
  }
  Edit_scalex->setText(L1(FmtReal(pd.PrintScaleX)));
  Edit_scaley->setText(L1(FmtReal(pd.PrintScaleY)));
  Edit_xorigin->setText(L1(IntStr(pd.PrintOriginX)));
  Edit_yorigin->setText(L1(IntStr(pd.PrintOriginY)));
  CheckBox_umrandung->setChecked(pd.PrintBorder != 0);
  ShowItem(RadioGroup_printmono, static_cast<int>(BlockConfig.WindowsPrintMode) - 1);
  ShowItem(RadioGroup_hochquer, Landscape() ? 1 : 0);

  connect(Button_ok, &QPushButton::clicked, this, &TForm_printconf::Button_okClick);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_printconf::Button_cancelClick);
  connect(Button_help, &QPushButton::clicked, this, &TForm_printconf::Button_helpClick);
  connect(Button_db, &QPushButton::clicked, this, &TForm_printconf::Button_dbClick);
  connect(Button_append, &QPushButton::clicked, this, &TForm_printconf::Button_appendClick);
  CenterOnMainForm(this);
}

void TForm_printconf::StoreSettings() {
  PrintDefaults.PrintScaleX = static_cast<double>(StrToRealOrZero(Typed(Edit_scalex)));
  PrintDefaults.PrintScaleY = static_cast<double>(StrToRealOrZero(Typed(Edit_scaley)));
  PrintDefaults.PrintOriginX = StrToIntOrZero(Typed(Edit_xorigin));
  PrintDefaults.PrintOriginY = StrToIntOrZero(Typed(Edit_yorigin));
  PrintDefaults.PrintBorder = CheckBox_umrandung->isChecked() ? 1 : 0;
  if (RadioGroup_printmono->checkedId() >= 0)
    BlockConfig.WindowsPrintMode = static_cast<std::uint16_t>(RadioGroup_printmono->checkedId() + 1);
  if (RadioGroup_hochquer->checkedId() >= 0) SetOrientation(RadioGroup_hochquer->checkedId() == 1);
}

void TForm_printconf::Button_okClick() {
  RunFlags.AbortFlag = 0;
  StoreSettings();
  TFtalvgra* win = MainGraphicsWindow();
  if (!win) {
    RunFlags.AbortFlag = 1;
    QDialog::reject();
    return;
  }
  if (CheckBox_anpassen->isChecked()) {
    win->RestoreLimit();
    win->ResetZoom();
    win->ReSetWindow();
    win->ClearViewPort();
  }
  // The page is replayed here, outside any paint event; the window's picture with it.
  if (!PrintGraphicsPage(ProgramPrinter())) {
    ShowMessageBox("Drucker nicht bereit !");
    RunFlags.AbortFlag = 1;
    QDialog::reject();
    return;
  }
  accept();
}

void TForm_printconf::Button_cancelClick() { reject(); }

void TForm_printconf::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

void TForm_printconf::Button_helpClick() { CallDialogHelp(1030, 1); }

void TForm_printconf::Button_dbClick() {
  RunFlags.AbortFlag = 0;
  OpenPrintoutTable();
  if (RunFlags.AbortFlag) return;
  DbSetTitles("Printout", "");
  if (PrintDefaults.PrintoutRecordNo > 0) DbGotoRecord(PrintDefaults.PrintoutRecordNo);
  SetHelpContext(1040);
  DbShowTable(0);
  if (RunFlags.AbortFlag == 0) {
    PrintDefaults.PrintoutRecordNo = static_cast<std::uint16_t>(DbRecNo());
    // Fields 2 to 5 by position, as the table shows them.
    QLineEdit* edits[] = {Edit_scalex, Edit_scaley, Edit_xorigin, Edit_yorigin};
    for (int i = 0; i < 4; ++i) edits[i]->setText(L1(DosToAnsi(DbFieldText(i + 2))));
    ShowItem(RadioGroup_hochquer, DbGetBool("landscape") ? 1 : 0);
    ShowItem(RadioGroup_printmono, DbGetBool("monochrom") ? 0 : 1);
    CheckBox_anpassen->setChecked(DbGetBool("variable"));
    CheckBox_umrandung->setChecked(DbGetBool("borderline"));
  }
  DbClose();
  RunFlags.AbortFlag = 0;
}

void TForm_printconf::Button_appendClick() {
  RunFlags.AbortFlag = 0;
  OpenPrintoutTable();
  if (RunFlags.AbortFlag) return;
  std::string name;
  InputText("Name", 25, name);
  if (RunFlags.AbortFlag) {
    DbClose();
    return;
  }
  // Nothing appended (the lock refused, a read-only table): the setters would change the
  // record the table stands on.
  if (!DbAppend()) {
    ShowMessageBox("Sperren fehlgeschlagen [Insert]");
    DbClose();
    return;
  }
  DbSetText("name", name);
  DbSetReal("xscale", static_cast<double>(StrToRealOrZero(Typed(Edit_scalex))));
  DbSetReal("yscale", static_cast<double>(StrToRealOrZero(Typed(Edit_scaley))));
  DbSetInt("xorigin", StrToIntOrZero(Typed(Edit_xorigin)));
  DbSetInt("yorigin", StrToIntOrZero(Typed(Edit_yorigin)));
  DbSetBool("landscape", RadioGroup_hochquer->checkedId() == 1);
  DbSetBool("monochrom", RadioGroup_printmono->checkedId() == 0);
  DbSetBool("variable", CheckBox_anpassen->isChecked());
  DbSetBool("borderline", CheckBox_umrandung->isChecked());
  // Closing posts the new record.
  DbClose();
}
