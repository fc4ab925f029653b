// The online window: built at run time from the online table (ui/online_input.h), one
// window per run. Enter, OK, Up and Down store every field and let the caller go on;
// "&Schließen" stores them and ends the input; Esc and the title-bar close button end it
// and store nothing. InstallOnlineForm makes it the runner of RunOnlineInput.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "ui/online_input.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_online : public QDialog {
  Q_OBJECT
 public:
  TForm_online(QWidget* parent, std::uint16_t help_base, int current_field);

  int CurrentField() const { return current_field_; }
  QLineEdit* FieldEdit(int i) const;

  QGroupBox* GroupBox_eingabe = nullptr;
  QGroupBox* GroupBox_ausgabe = nullptr;
  QGroupBox* GroupBox_fehler = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_help = nullptr;
  QPushButton* Button_hilfebild = nullptr;
  QPushButton* Button_showplt = nullptr;
  QPushButton* Button_fehler = nullptr;
  QPushButton* Button_close = nullptr;

  // Esc and the close button: AbortFlag set, nothing stored.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  int FieldOf(QObject* edit) const;
  void Store();
  void RememberPosition();
  void Finish(bool end_input);
  void ArrowKey(int key);
  void Help(int mode);

  std::array<QLineEdit*, kOnlineMaxFields + 1> edits_{};  // [1..FieldCount] "ed_" + i
  std::uint16_t help_base_;
  int current_field_;
  int field_count_;
};

// Makes the window the runner of the online input (owner: the main window).
void InstallOnlineForm();
