// The explanation form of a calculation message ("Fehlermeldung"): the message, its cause
// and its remedy, the last two editable. InstallExplanationForm() makes the message-list
// display use it (base/explain.h); the core then asks "Save Changes ?" after an edit.
#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Thelperr : public QDialog {
  Q_OBJECT
 public:
  // Texts in Latin-1.
  Thelperr(QWidget* parent, const QByteArray& message, const QByteArray& cause,
           const QByteArray& remedy);

  bool Modified() const { return modified_; }
  QByteArray Cause() const;
  QByteArray Remedy() const;

  QLineEdit* Edit_meldung;
  QPlainTextEdit* Memo_ursache;
  QPlainTextEdit* Memo_abhilfe;
  QPushButton* Button_ok;
  QPushButton* Button_help;

 private:
  bool modified_ = false;
};

// What the "&Hilfe" button calls with help number 1970 (text mode 1); nothing until set.
void SetExplanationHelpHandler(void (*handler)(std::uint16_t help_number, int mode));
void InstallExplanationForm();
