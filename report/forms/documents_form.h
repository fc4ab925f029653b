// Window of the documents list: program and file of the five documents. Its logic is
// report/documents.h. OK stores; "Abbrechen", Esc and the close button set AbortFlag and
// keep the records.
#pragma once

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_confDoku : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_confDoku(QWidget* parent = nullptr);

  // Indexed 1..5 like the documents.
  std::array<QGroupBox*, 6> GroupBox{};
  std::array<QLabel*, 6> Label_prog{};
  std::array<QLineEdit*, 6> Edit_prog{};
  std::array<QPushButton*, 6> Button_prog{};
  std::array<QLabel*, 6> Label_file{};
  std::array<QLineEdit*, 6> Edit_file{};
  std::array<QPushButton*, 6> Button_file{};
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Button_okClick();
  void ChooseInto(QLineEdit* edit, const char* mask);
};

// Makes ShowDocumentSetup open this window.
void InstallDocumentForms();
