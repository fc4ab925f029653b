#include "base/forms/text_viewer.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "base/fileops.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/text_print.h"
#include "base/prompt_ui.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"

TForm_showtextfile::TForm_showtextfile(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  resize(630, 460);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  MainMenu1 = new QMenuBar(this);
  layout->setMenuBar(MainMenu1);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(Memo1);

  mi_Datei = MainMenu1->addMenu("&Datei");
  mi_dateiExportNotepad = mi_Datei->addAction("Export &Notepad");
  mi_Datei->addSeparator();
  mi_DateiDrucken = mi_Datei->addAction("&Drucken...");
  mi_Datei->addSeparator();
  mi_dateiBeenden = mi_Datei->addAction("&Beenden       ");
  mi_Edit = MainMenu1->addMenu("&Bearbeiten");
  mi_EditMarkAll = mi_Edit->addAction(QString::fromUtf8("Alles aus&wählen"));
  mi_EditCopy = mi_Edit->addAction("&Kopieren");

  connect(mi_dateiExportNotepad, &QAction::triggered, this, [this] { ExportToEditor(); });
  connect(mi_DateiDrucken, &QAction::triggered, this, [this] { PrintTextFile(PrintFileName); });
  connect(mi_dateiBeenden, &QAction::triggered, this, &QDialog::close);
  connect(mi_EditMarkAll, &QAction::triggered, Memo1, &QPlainTextEdit::selectAll);
  connect(mi_EditCopy, &QAction::triggered, Memo1, &QPlainTextEdit::copy);

  if (PrintDefaults.TextWindowWidth > 0 && PrintDefaults.TextWindowHeight > 0) {
    resize(PrintDefaults.TextWindowWidth, PrintDefaults.TextWindowHeight);
    move(PrintDefaults.TextWindowLeft, PrintDefaults.TextWindowTop);
    KeepPlace(this);
  }
}

// The shown file goes to the desktop's editor for text files.
void TForm_showtextfile::ExportToEditor() {
  const QString name = QFile::decodeName(QByteArray::fromStdString(ShownFileName));
  if (!FileCanOpen(ShownFileName) || !QDesktopServices::openUrl(QUrl::fromLocalFile(name)))
    Ui().Message(DosToAnsi(ProgramIdentity.ProgramTitle.str()),
                 "Datei " + Latin1Name(ShownFileName) +
                     " kann nicht im Editor ge\xF6" "ffnet werden !");
}

void TForm_showtextfile::FormActivate() {
  ShownFileName = AddSlash(Directories.TempDir.str()) + "outwin.txt";
  Memo1->setFont(PrintFont());
  QFile file(QFile::decodeName(QByteArray::fromStdString(ShownFileName)));
  if (FileCanOpen(ShownFileName) && file.open(QIODevice::ReadOnly)) {
    missing_reported_ = false;
    const QByteArray bytes = file.readAll();
    Memo1->setPlainText(QString::fromLatin1(bytes));
  } else if (!missing_reported_) {
    missing_reported_ = true;
    Ui().Message(DosToAnsi(ProgramIdentity.ProgramTitle.str()),
                 Latin1Name(ShownFileName) + " not found !");
  }
  setWindowTitle(L1(DosToAnsi(ProgramIdentity.ProgramName.str()) + " - ") + Utf8(ShownFileName));
}

void TForm_showtextfile::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TForm_showtextfile::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) FormActivate();
}

void TForm_showtextfile::done(int r) {
  PrintDefaults.TextWindowLeft = x();
  PrintDefaults.TextWindowTop = y();
  PrintDefaults.TextWindowWidth = width();
  PrintDefaults.TextWindowHeight = height();
  QDialog::done(r);
}
