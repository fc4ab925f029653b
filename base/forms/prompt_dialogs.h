// The standard modal forms behind the prompts: list choice, radio choice, text input,
// Ja/Nein, the 22-line text screen and the directory choice.
//
// Each form is created for one use, filled by its Setup, shown modally and read by its
// Result. Texts given to Setup and returned by Result are Latin-1 (the prompts convert
// their code page 437 texts before and after). Esc, "Abbrechen" and the title-bar close
// button set RunFlags.AbortFlag and reject the form.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// What the help buttons call: help number and mode (1 text, 2 picture). Until the help
// is installed, the buttons do nothing.
using DialogHelpHandler = void (*)(std::uint16_t help_number, int mode);
void SetDialogHelpHandler(DialogHelpHandler handler);
// Shows help through the installed handler (other forms' help buttons).
void CallDialogHelp(std::uint16_t help_number, int mode);

// Common frame of the four prompt forms: prompt label, OK, "Abbrechen" and the two help
// buttons. Keys reach the form before the focused control ("key preview").
class TPromptForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPromptForm(QWidget* parent, bool clears_abort_after_help);

  QLabel* Label1 = nullptr;
  QPushButton* button_ok = nullptr;
  QPushButton* button_cancel = nullptr;
  QPushButton* Button_hilfetext = nullptr;
  QPushButton* Button_hilfebild = nullptr;

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Enter anywhere on the form.
  virtual void EnterPressed() { accept(); }
  // Installs the key preview on every child; call at the end of the constructor.
  void WatchKeys();
  void PlaceButtons(int ok_x, int cancel_x, int text_x, int picture_x, int y, int width,
                    int height);

 private:
  void Help(int mode);
  bool clears_abort_after_help_;
};

// List choice for eight and more options.
class Tin_codedialog : public TPromptForm {
  Q_OBJECT
 public:
  explicit Tin_codedialog(QWidget* parent = nullptr);
  // preselection 1..n
  void Setup(std::string_view prompt, const std::vector<std::string>& options, int preselection);
  // 1-based number of the selected option.
  std::uint16_t Result() const;

  QListWidget* ListBox1 = nullptr;

 protected:
  void EnterPressed() override;
};

// Radio choice for up to seven options.
class Tin_radiodialog : public TPromptForm {
  Q_OBJECT
 public:
  explicit Tin_radiodialog(QWidget* parent = nullptr);
  void Setup(std::string_view prompt, const std::vector<std::string>& options, int preselection);
  std::uint16_t Result() const;

  QGroupBox* RadioGroup1 = nullptr;
  QButtonGroup* Buttons = nullptr;
};

// One-line text input.
class Tin_textdialog : public TPromptForm {
  Q_OBJECT
 public:
  explicit Tin_textdialog(QWidget* parent = nullptr);
  void Setup(std::string_view prompt, std::string_view text, int max_length);
  std::string Result() const;

  QLineEdit* EditEinText = nullptr;
};

// "&Ja" / "&Nein".
class Tin_janeindialog : public TPromptForm {
  Q_OBJECT
 public:
  explicit Tin_janeindialog(QWidget* parent = nullptr);
  // 'N' or 'n' selects "&Nein", anything else "&Ja".
  void Setup(std::string_view prompt, char answer);
  // 'J' or 'N'.
  char Result() const;

  QGroupBox* RadioGroup_janein = nullptr;
  QRadioButton* Ja = nullptr;
  QRadioButton* Nein = nullptr;
};

// Text screen: TextLines[1..22] of the TextLineBuffer.
class TShowScreen : public QDialog {
  Q_OBJECT
 public:
  explicit TShowScreen(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button_ok = nullptr;
};

// Shows TShowScreen modally; the caller fills TextLines[1..22] before.
void ShowStartScreen();

// Directory choice: a list of one directory's entries in which the user moves into
// other directories by double click (".." goes up).
class TForm_selectDir : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_selectDir(QWidget* parent = nullptr);
  // Empty: no directory shown.
  void SetDirectory(const QString& dir);
  QString Directory() const { return directory_; }
  void reject() override;

  QListWidget* FileListView1 = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;

 private:
  void Enter(QString name);
  QString directory_;
};
