/*
 * Runs one round of the online input as a modal window built from the shared OnlineInputState. The
 * constructor turns the state's fields, outputs and the calculation's message list into controls,
 * and an event filter on the edits tracks the current field and catches Enter, Esc and the arrows.
 * Finish and reject are the two ways out: both set RunFlags.AbortFlag and remember the position,
 * but only Finish copies the edits back into the state. The installed runner then hands the
 * current field's number to its caller.
 */
#include "ui/forms/online_form.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <string>

#include "base/codepage.h"
#include "base/explain.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/help_picture_list.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "report/forms/form_help.h"
#include "ui/online_input.h"

namespace {

// Pixel distance between rows, which count from 1 so that row 0 leaves room for a group's title.
constexpr int kRow = 27;
constexpr int kButtonWidth = 120;  // "&Fehlermeldungen" in full
constexpr int kButtonHeight = 25;

QString Dos(std::string_view s) { return L1(DosToAnsi(s)); }

QString Name(const char* prefix, int i) { return QString(prefix) + QString::number(i); }

// Captions are code page 437 texts of the online input, shown converted.
QLabel* Label(QWidget* parent, const QString& name, std::string_view dos_caption, int x, int y,
              int w, const QString& hint) {
  QLabel* l = FormLabelAt(parent, DosToAnsi(dos_caption), x, y);
  l->setObjectName(name);
  l->resize(w, kFormEditHeight);
  l->setToolTip(hint);
  return l;
}

// Created at 0, 0: the constructor places the buttons once it knows where the groups end.
QPushButton* Button(QWidget* parent, const char* name, std::string_view caption) {
  QPushButton* b = FormButton(parent, caption, 0, 0, kButtonWidth);
  b->setObjectName(name);
  return b;
}

}  // namespace

// The groups are laid out first, because their bottom and right edges decide where the buttons go
// and how large the window becomes.
TForm_online::TForm_online(QWidget* parent, std::uint16_t help_base, int current_field)
    : QDialog(parent), help_base_(help_base) {
  const TOnlineInputState& s = OnlineInputState;
  // At least one field, and no more than edits_ has room for. The current field is clamped against
  // this result, so it has to follow.
  field_count_ = std::clamp<int>(s.FieldCount, 1, kOnlineMaxFields);
  const int output_count = std::clamp<int>(s.OutputCount, 0, kOnlineMaxFields);
  current_field_ = std::clamp(current_field, 1, field_count_);
  setObjectName("Form_online");
  setWindowTitle(Dos(ProgramIdentity.ProgramName.str()) + "    " + Dos(s.Title.str()));

  GroupBox_eingabe = new QGroupBox(this);
  GroupBox_eingabe->setObjectName("GroupBox_eingabe");
  GroupBox_ausgabe = new QGroupBox(this);
  GroupBox_ausgabe->setObjectName("GroupBox_ausgabe");
  GroupBox_fehler = new QGroupBox(this);
  GroupBox_fehler->setObjectName("GroupBox_fehler");
  Button_ok = Button(this, "Button_ok", "OK");
  Button_ok->setDefault(true);  // Enter on a button acts as it does in a field
  Button_help = Button(this, "Button_help", "&Hilfe");
  Button_hilfebild = Button(this, "Button_hilfebild", "Hilfe&bild");
  Button_showplt = Button(this, "Button_showplt", "Hilfebil&der");
  Button_fehler = Button(this, "Button_fehler", "&Fehlermeldungen");
  Button_close = Button(this, "Button_close", "&Schließen"_l1);

  GroupBox_eingabe->setTitle("Eingabefeld");
  // With 3 fields the group is 3 * 27 + 30 = 111 high and ends at y 115; the last edit ends at
  // 111.
  GroupBox_eingabe->setGeometry(10, 5, 150, field_count_ * kRow + 30);
  for (int i = 1; i <= field_count_; ++i) {
    if (findChild<QLineEdit*>(Name("ed_", i))) continue;
    // The edits are children of the dialog, not of the group, so their coordinates are the
    // window's. Being created after the group, they lie above it.
    auto* e = new QLineEdit(Dos(s.FieldValue[i].str()), this);
    e->setObjectName(Name("ed_", i));
    e->setGeometry(90, kRow * i + 5, 65, 26);
    e->installEventFilter(this);
    edits_[i] = e;
  }
  for (int i = 1; i <= field_count_; ++i)
    Label(GroupBox_eingabe, Name("lb_", i), s.FieldLabel[i].str(), 8, kRow * i + 2, 70,
          L1(ReportFormHint(OnlineInputHint(help_base_, i))));
  int bottom = GroupBox_eingabe->geometry().bottom();
  int right = GroupBox_eingabe->geometry().right();

  if (!ConfigSettings.SmallOnlineWindow) {
    GroupBox_ausgabe->setTitle("Ausgabefeld");
    GroupBox_ausgabe->setGeometry(170, 5, 160, output_count * kRow + 30);
    for (int i = 1; i <= output_count; ++i) {
      const QString hint = L1(ReportFormHint(OnlineOutputHint(help_base_, i)));
      Label(GroupBox_ausgabe, Name("lbaz_", i), s.OutputName[i].str(), 8, kRow * i + 2, 70,
            hint);
      Label(GroupBox_ausgabe, Name("lbaw_", i), s.OutputValue[i].str(), 80, kRow * i, 72,
            hint);
    }
    // Up to 8 messages fit the minimum height (8 * 27 + 40 = 256, below 260); a ninth makes it
    // 283.
    GroupBox_fehler->setTitle("Fehlermeldungen");
    // The list grows with its messages, so none is cut at the group's foot.
    GroupBox_fehler->setGeometry(340, 5, 327, std::max(260, CalcMessageList.Count * kRow + 40));
    for (int i = 1; i <= CalcMessageList.Count; ++i) {
      std::string cause;
      GetMessageCause(static_cast<std::uint16_t>(i), cause);
      Label(GroupBox_fehler, Name("lber_", i), CalcMessageList.Entries[i], 10, kRow * i,
            307, Dos(cause));
    }
    bottom = std::max({bottom, GroupBox_ausgabe->geometry().bottom(),
                       GroupBox_fehler->geometry().bottom()});
    right = GroupBox_fehler->geometry().right();
  } else {
    // bottom and right keep the input group's edges, so the buttons move up directly below it.
    GroupBox_ausgabe->hide();
    GroupBox_fehler->hide();
  }

  // The buttons below the groups: two rows of three, or two columns under the small window.
  QPushButton* buttons[] = {Button_ok,      Button_help,   Button_hilfebild,
                            Button_showplt, Button_fehler, Button_close};
  const int columns = ConfigSettings.SmallOnlineWindow ? 2 : 3;
  for (int k = 0; k < 6; ++k) {
    // Button 3 (Hilfebil&der) starts the second row at x 10 with three columns; with two it stands
    // at x 136 in that row.
    buttons[k]->setGeometry(10 + (k % columns) * (kButtonWidth + 6),
                            bottom + 10 + (k / columns) * (kButtonHeight + 6), kButtonWidth,
                            kButtonHeight);
    // In the small window the buttons are wider than the input group: they end at x 255, the group
    // at 159.
    right = std::max(right, buttons[k]->geometry().right());
  }
  resize(right + 11, Button_close->geometry().bottom() + 11);
  // RememberPosition writes these two values whenever the window closes.
  move(s.WindowLeft, s.WindowTop);
  KeepPlace(this);  // the configured place of the input window
  ScaleForm(this);

  connect(Button_ok, &QPushButton::clicked, this, [this] { Finish(false); });
  connect(Button_close, &QPushButton::clicked, this, [this] { Finish(true); });
  connect(Button_help, &QPushButton::clicked, this, [this] { Help(1); });
  connect(Button_hilfebild, &QPushButton::clicked, this, [this] { Help(2); });
  // The flag is cleared while this window stays open; Finish and reject set it anew on closing.
  connect(Button_showplt, &QPushButton::clicked, this, [] {
    ShowHelpPicture();
    RunFlags.AbortFlag = 0;
  });
  connect(Button_fehler, &QPushButton::clicked, this, [] {
    ShowMessageListOnRequest();
    RunFlags.AbortFlag = 0;
  });
}

QLineEdit* TForm_online::FieldEdit(int i) const {
  return i >= 1 && i <= field_count_ ? edits_[i] : nullptr;
}

// 0 means that the object is none of the edits, which is possible because fields count from 1.
int TForm_online::FieldOf(QObject* edit) const {
  for (int i = 1; i <= field_count_; ++i)
    if (FieldEdit(i) == edit) return i;
  return 0;
}

void TForm_online::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QLineEdit* e = FieldEdit(current_field_)) e->setFocus();
}

// Returning true consumes a key. Otherwise Enter would travel on from the edit to the dialog and
// press the default button as well. FocusIn is passed on, since the edit needs it itself.
bool TForm_online::eventFilter(QObject* watched, QEvent* event) {
  const int field = FieldOf(watched);
  if (field == 0) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    // Kept when the focus moves to a button, so Help still knows the field last edited.
    current_field_ = field;
  } else if (event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Escape:
        reject();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Finish(false);
        return true;
      case Qt::Key_Up:
        ArrowKey(kOnlineKeyUp);
        return true;
      case Qt::Key_Down:
        ArrowKey(kOnlineKeyDown);
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Texts go back as typed, without parsing or range check.
void TForm_online::Store() {
  for (int i = 1; i <= field_count_; ++i)
    if (const QLineEdit* e = FieldEdit(i)) OnlineInputState.FieldValue[i] = L1Bytes(e->text());
}

void TForm_online::RememberPosition() {
  OnlineInputState.WindowLeft = x();
  OnlineInputState.WindowTop = y();
}

// Accepts even when the input ends, so the caller learns the outcome from AbortFlag and not from
// the dialog's result.
void TForm_online::Finish(bool end_input) {
  RunFlags.AbortFlag = end_input ? 1 : 0;
  Store();
  RememberPosition();
  accept();
}

// An arrow closes the window just as Enter does, with the values stored; LastKey and the current
// field carry the movement to the caller.
void TForm_online::ArrowKey(int key) {
  OnlineInputState.LastKey = OnlineArrowKey(key, current_field_, field_count_);
  if (QLineEdit* e = FieldEdit(current_field_)) e->setFocus();
  Finish(false);
}

void TForm_online::Help(int mode) {
  CallDialogHelp(OnlineInputHint(help_base_, current_field_), mode);
  raise();
  activateWindow();
  RunFlags.AbortFlag = 0;
}

// Sets the same flag as "&Schließen", but leaves FieldValue untouched; only the position is kept.
void TForm_online::reject() {
  RunFlags.AbortFlag = 1;
  RememberPosition();
  QDialog::reject();
}

// The form lives for one call: exec blocks until the window closes, and the field number is read
// before the form is destroyed. The next call builds a new window from the state as it then
// stands.
void InstallOnlineForm() {
  SetOnlineRunner([](int field, std::uint16_t help_base) {
    TForm_online form(MainForm(), help_base, field);
    form.exec();
    return form.CurrentField();
  });
}
