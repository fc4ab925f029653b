#include "base/forms/prompt_dialogs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>

#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/shared_state.h"
#include "base/strutil.h"

namespace {

DialogHelpHandler g_help_handler = nullptr;

}  // namespace

void SetDialogHelpHandler(DialogHelpHandler handler) { g_help_handler = handler; }

void CallDialogHelp(std::uint16_t help_number, int mode) {
  if (g_help_handler) g_help_handler(help_number, mode);
}

// --- Common frame ---------------------------------------------------------------------

TPromptForm::TPromptForm(QWidget* parent, bool clears_abort_after_help)
    : QDialog(parent ? parent : MainForm()), clears_abort_after_help_(clears_abort_after_help) {
  Label1 = new QLabel(this);
  button_ok = FormButton(this, "OK", 0, 0, 75);
  button_cancel = FormButton(this, "Abbrechen", 0, 0, 75);
  Button_hilfetext = FormButton(this, "&Hilfetext", 0, 0, 75);
  Button_hilfebild = FormButton(this, "Hilfe&bild", 0, 0, 75);
  connect(button_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(button_cancel, &QPushButton::clicked, this, &TPromptForm::reject);
  connect(Button_hilfetext, &QPushButton::clicked, this, [this] { Help(1); });
  connect(Button_hilfebild, &QPushButton::clicked, this, [this] { Help(2); });
}

void TPromptForm::PlaceButtons(int ok_x, int cancel_x, int text_x, int picture_x, int y, int width,
                               int height) {
  button_ok->setGeometry(ok_x, y, width, height);
  button_cancel->setGeometry(cancel_x, y, 75, height);
  Button_hilfetext->setGeometry(text_x, y, 75, height);
  Button_hilfebild->setGeometry(picture_x, y, 75, height);
}

void TPromptForm::WatchKeys() {
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool TPromptForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EnterPressed();
      return true;
    }
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TPromptForm::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}

void TPromptForm::Help(int mode) {
  if (g_help_handler) g_help_handler(HelpState.CurrentHelpNumber, mode);
  // A question about pictures keeps clear of the picture its button drew.
  KeepBesidePicture(this);
  raise();
  activateWindow();
  if (clears_abort_after_help_) RunFlags.AbortFlag = 0;
}

// --- List choice ----------------------------------------------------------------------

Tin_codedialog::Tin_codedialog(QWidget* parent) : TPromptForm(parent, true) {
  setWindowTitle("Auswahl");
  resize(440, 316);
  Label1->setGeometry(24, 8, 385, 39);
  ListBox1 = new QListWidget(this);
  ListBox1->setGeometry(24, 56, 385, 161);
  PlaceButtons(24, 120, 224, 328, 248, 65, 25);
  button_ok->setDefault(true);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  WatchKeys();
  CenterOnMainForm(this);
  ListBox1->setFocus();
}

void Tin_codedialog::Setup(std::string_view prompt, const std::vector<std::string>& options,
                           int preselection) {
  Label1->setText(L1(prompt));
  for (const auto& o : options) ListBox1->addItem(L1(o));
  ListBox1->setCurrentRow(preselection - 1);
}

std::uint16_t Tin_codedialog::Result() const {
  return static_cast<std::uint16_t>(ListBox1->currentRow() + 1);
}

void Tin_codedialog::EnterPressed() {
  // Enter accepts the choice even after an earlier cancel.
  RunFlags.AbortFlag = 0;
  accept();
}

// --- Radio choice ---------------------------------------------------------------------

Tin_radiodialog::Tin_radiodialog(QWidget* parent) : TPromptForm(parent, true) {
  setWindowTitle("Auswahl");
  resize(444, 328);
  Label1->setGeometry(24, 12, 401, 39);
  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setGeometry(16, 44, 401, 25);
  Buttons = new QButtonGroup(this);
  PlaceButtons(16, 104, 192, 280, 264, 75, 25);
  button_ok->setDefault(true);
  CenterOnMainForm(this);
}

void Tin_radiodialog::Setup(std::string_view prompt, const std::vector<std::string>& options,
                            int preselection) {
  Label1->setText(L1(prompt));
  const int n = static_cast<int>(options.size());
  RadioGroup1->resize(RadioGroup1->width(), (n + 1) * 25);
  for (int i = 0; i < n; ++i) {
    auto* b = new QRadioButton(L1(options[static_cast<std::size_t>(i)]), RadioGroup1);
    b->setGeometry(10, 14 + i * 25, RadioGroup1->width() - 20, 22);
    Buttons->addButton(b, i);
  }
  if (QAbstractButton* b = Buttons->button(preselection - 1)) {
    b->setChecked(true);
    b->setFocus();
  }
  WatchKeys();
}

std::uint16_t Tin_radiodialog::Result() const {
  return static_cast<std::uint16_t>(Buttons->checkedId() + 1);
}

// --- Text input -----------------------------------------------------------------------

Tin_textdialog::Tin_textdialog(QWidget* parent) : TPromptForm(parent, true) {
  setWindowTitle("Eingabe");
  resize(329, 185);
  Label1->setGeometry(8, 28, 300, 33);
  Label1->setWordWrap(true);
  EditEinText = new QLineEdit(this);
  EditEinText->setGeometry(8, 72, 305, 23);
  PlaceButtons(16, 88, 168, 248, 120, 59, 25);
  button_ok->setDefault(true);
  WatchKeys();
  ScaleForm(this);
  EditEinText->setFocus();
}

void Tin_textdialog::Setup(std::string_view prompt, std::string_view text, int max_length) {
  Label1->setText(L1(prompt));
  // The limit is for typing: a longer text given to the dialog is shown and kept whole, so
  // OK without an edit never changes it.
  const QString shown = L1(text);
  EditEinText->setMaxLength(max_length > 0 ? std::max<int>(max_length, shown.size()) : 32767);
  EditEinText->setText(shown);
  EditEinText->selectAll();
}

std::string Tin_textdialog::Result() const { return EditEinText->text().toLatin1().toStdString(); }

// --- Ja/Nein --------------------------------------------------------------------------

Tin_janeindialog::Tin_janeindialog(QWidget* parent) : TPromptForm(parent, false) {
  setWindowTitle("Eingabe");
  resize(309, 229);
  Label1->setGeometry(24, 20, 250, 33);
  Label1->setWordWrap(true);
  RadioGroup_janein = new QGroupBox("Auswahl", this);
  RadioGroup_janein->setGeometry(24, 64, 249, 77);
  Ja = new QRadioButton("&Ja", RadioGroup_janein);
  Ja->setGeometry(10, 20, 200, 22);
  Nein = new QRadioButton("&Nein", RadioGroup_janein);
  Nein->setGeometry(10, 46, 200, 22);
  PlaceButtons(8, 72, 152, 224, 168, 59, 25);
  Button_hilfetext->resize(70, 25);
  Button_hilfebild->resize(70, 25);
  WatchKeys();
  CenterOnMainForm(this);
}

void Tin_janeindialog::Setup(std::string_view prompt, char answer) {
  Label1->setText(L1(prompt));
  // A question of more lines than the label holds is shown whole: the label, and the form
  // with it, grow by what it lacks, and what lies below moves down.
  Label1->ensurePolished();
  const int grow = Label1->heightForWidth(Label1->width()) - Label1->height();
  if (grow > 0) {
    Label1->resize(Label1->width(), Label1->height() + grow);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup_janein, button_ok, button_cancel,
                                                      Button_hilfetext, Button_hilfebild})
      w->move(w->x(), w->y() + grow);
    resize(width(), height() + grow);
    CenterOnMainForm(this);
  }
  QRadioButton* b = (answer == 'N' || answer == 'n') ? Nein : Ja;
  b->setChecked(true);
  b->setFocus();
}

char Tin_janeindialog::Result() const { return Ja->isChecked() ? 'J' : 'N'; }

// --- Text screen ----------------------------------------------------------------------

TShowScreen::TShowScreen(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setWindowTitle(L1(DosToAnsi(ProgramIdentity.ProgramName.str())));
  resize(544, 408);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(8, 16, 513, 313);
  Memo1->setReadOnly(true);
  QFont font("Courier");
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(13);
  Memo1->setFont(font);
  QStringList lines;
  for (int i = 1; i <= 22; ++i) lines << L1(DosToAnsi(TextLineBuffer.TextLines[i].str()));
  Memo1->setPlainText(lines.join('\n'));
  // The 22 lines are seen whole: where the font's lines are higher than the designed memo
  // allows, memo, button and form grow by the difference instead of the memo scrolling.
  QTextDocument* doc = Memo1->document();
  qreal text_height = 2 * doc->documentMargin();
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    text_height += doc->documentLayout()->blockBoundingRect(b).height();
  const int grow = std::max(0, static_cast<int>(std::ceil(text_height)) +
                                   2 * Memo1->frameWidth() - Memo1->height());
  Memo1->resize(Memo1->width(), Memo1->height() + grow);
  resize(width(), height() + grow);
  Button_ok = FormButton(this, "OK", 224, 344 + grow, 75);
  Button_ok->setDefault(true);
  connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
  CenterOnMainForm(this);
}

void ShowStartScreen() {
  TShowScreen screen;
  screen.exec();
}

// --- Directory choice -----------------------------------------------------------------

TForm_selectDir::TForm_selectDir(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
  setWindowTitle("Select Directory");
  resize(311, 313);
  FileListView1 = new QListWidget(this);
  FileListView1->setGeometry(20, 24, 253, 189);
  FileListView1->setFrameShape(QFrame::NoFrame);
  Button_ok = FormButton(this, "OK", 24, 248, 75);
  Button_ok->setDefault(true);
  Button_cancel = FormButton(this, "Abbrechen", 112, 248, 75);
  connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_cancel, &QPushButton::clicked, this, &TForm_selectDir::reject);
  connect(FileListView1, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Enter(item->data(Qt::UserRole).toString()); });
  CenterOnMainForm(this);
  Button_cancel->setFocus();
}

void TForm_selectDir::SetDirectory(const QString& dir) {
  FileListView1->clear();
  directory_.clear();
  if (dir.isEmpty()) return;
  QDir d(dir);
  if (!d.exists()) return;
  directory_ = d.absolutePath();
  const QIcon dir_icon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon file_icon = style()->standardIcon(QStyle::SP_FileIcon);
  const auto entries =
      d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::DirsFirst | QDir::Name);
  for (const QFileInfo& e : entries) {
    if (e.fileName() == ".") continue;
    if (e.fileName() == ".." && d.isRoot()) continue;
    auto* item = new QListWidgetItem(e.isDir() ? dir_icon : file_icon, e.fileName());
    item->setData(Qt::UserRole, e.isDir() ? e.fileName() : QString());
    FileListView1->addItem(item);
  }
}

void TForm_selectDir::Enter(QString name) {
  if (name.isEmpty() || directory_.isEmpty()) return;
  SetDirectory(QDir::cleanPath(directory_ + "/" + name));
}

void TForm_selectDir::reject() {
  RunFlags.AbortFlag = 1;
  QDialog::reject();
}
