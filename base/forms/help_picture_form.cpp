#include "base/forms/help_picture_form.h"

#include <QComboBox>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include "base/codepage.h"
#include "base/forms/form_controls.h"
#include "base/forms/placement.h"
#include "base/help.h"
#include "base/help_picture_list.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"

namespace {

constexpr int kButtonTop = 44;

}  // namespace

TForm_hilfebild::TForm_hilfebild(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  Filling = 1;
  resize(475, 102);
  // Created in the tab order.
  Button_ok = FormButton(this, "OK", 16, kButtonTop, 57);
  Button_ok->setDefault(true);
  Button_help = FormButton(this, "&Hilfe", 80, kButtonTop, 61);
  Button_neu = FormButton(this, "&Neu", 148, kButtonTop, 57);
  Button_aendern = FormButton(this, "&Ändern"_l1, 212, kButtonTop, 65);
  Button_einfuegen = FormButton(this, "&Einfügen"_l1, 284, kButtonTop, 65);
  Button_loeschen = FormButton(this, "&Löschen"_l1, 356, kButtonTop, 57);
  ListBox1 = new QComboBox(this);
  ListBox1->setGeometry(16, 12, 397, ListBox1->sizeHint().height());
  SpinButton1 = new QWidget(this);
  SpinButton1->setGeometry(424, 12, 37, 57);
  SpinButton1Up = new QToolButton(SpinButton1);
  SpinButton1Up->setArrowType(Qt::UpArrow);
  SpinButton1Up->setGeometry(0, 0, 37, 28);
  SpinButton1Down = new QToolButton(SpinButton1);
  SpinButton1Down->setArrowType(Qt::DownArrow);
  SpinButton1Down->setGeometry(0, 28, 37, 29);
  PictureAction = 0;
  EntryCount = 1;

  connect(Button_ok, &QPushButton::clicked, this, [this] {
    RunFlags.AbortFlag = 1;
    Finish(0);
  });
  connect(Button_help, &QPushButton::clicked, this, [] {
    ShowHelp(HelpState.CurrentHelpNumber, 1);
    RunFlags.AbortFlag = 0;
  });
  connect(Button_neu, &QPushButton::clicked, this, [this] { Finish(1); });
  connect(Button_einfuegen, &QPushButton::clicked, this, [this] { Finish(2); });
  connect(Button_loeschen, &QPushButton::clicked, this, [this] { Finish(3); });
  connect(Button_aendern, &QPushButton::clicked, this, [this] { Finish(9); });
  connect(ListBox1, &QComboBox::currentIndexChanged, this, [this] { ListBox1Change(); });
  connect(SpinButton1Up, &QToolButton::clicked, this, [this] { SpinButton1UpClick(); });
  connect(SpinButton1Down, &QToolButton::clicked, this, [this] { SpinButton1DownClick(); });

  PlaceFormAtSavedPosition(this);
  setFixedSize(size());  // not resizable
  Filling = 0;
}

TForm_hilfebild::~TForm_hilfebild() {
  HelpPictureFormLeft = x();
  HelpPictureFormTop = y();
}

void TForm_hilfebild::showEvent(QShowEvent* event) {
  Filling = 1;
  ListBox1->clear();
  for (int i = 1; i <= EntryCount && i <= TTextLineBuffer::kLines; ++i)
    ListBox1->addItem(QString::fromLatin1(DosToAnsi(TextLineBuffer.TextLines[i].str())));
  // An entry beyond the list (after an edit) leaves the first one selected.
  if (SelectedEntry >= 1 && SelectedEntry <= ListBox1->count())
    ListBox1->setCurrentIndex(SelectedEntry - 1);
  PictureAction = 0;
  Filling = 0;
  QDialog::showEvent(event);
  Button_ok->setFocus();
}

void TForm_hilfebild::reject() { Button_ok->click(); }

void TForm_hilfebild::Finish(std::uint16_t action) {
  PictureAction = action;
  accept();
}

void TForm_hilfebild::ListBox1Change() {
  if (Filling) return;
  RunFlags.AbortFlag = 0;
  accept();
}

void TForm_hilfebild::SpinButton1UpClick() {
  if (Filling) return;
  // The neighbour is selected quietly (the form closes once); at the first entry the same
  // picture is drawn again.
  if (ListBox1->currentIndex() > 0) {
    Filling = 1;
    ListBox1->setCurrentIndex(ListBox1->currentIndex() - 1);
    Filling = 0;
  }
  RunFlags.AbortFlag = 0;
  accept();
}

void TForm_hilfebild::SpinButton1DownClick() {
  if (Filling) return;
  if (ListBox1->currentIndex() < EntryCount - 1) {
    Filling = 1;
    ListBox1->setCurrentIndex(ListBox1->currentIndex() + 1);
    Filling = 0;
  }
  RunFlags.AbortFlag = 0;
  accept();
}

void InstallHelpPictureForm() {
  SetHelpPictureForm([](std::string_view caption, std::uint16_t entry_count,
                        std::uint16_t selected_entry) {
    TForm_hilfebild form(MainForm());
    form.setWindowTitle(QString::fromLatin1(caption.data(), static_cast<int>(caption.size())));
    form.EntryCount = entry_count;
    form.SelectedEntry = selected_entry;
    form.exec();
    return THelpPictureChoice{form.PictureAction, form.ListBox1->currentIndex()};
  });
}
