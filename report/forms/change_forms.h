// Windows of the change documentation: the change form and the drawing-information form.
// Their logic is report/changelog.h; these only show and collect the texts. OK stores,
// "Abbrechen", Esc and the close button set AbortFlag and store nothing.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// Change i (1..10).
class TForm_EinAend : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_EinAend(int change_number, QWidget* parent = nullptr);

  QLabel* Label_aenderung = nullptr;
  QLineEdit* Edit_aenderung = nullptr;
  QLabel* Label_datum = nullptr;
  QLineEdit* Edit_datum = nullptr;
  QLabel* Label_bearbeiter = nullptr;
  QLineEdit* Edit_bearbeiter = nullptr;
  QLabel* Label_beschreibung = nullptr;
  QPlainTextEdit* Memo_beschreibung = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;
  QPushButton* Button_datum = nullptr;

  void reject() override;

 private:
  void Button_okClick();
  int change_number_;
};

class TForm_zeichInfo : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_zeichInfo(QWidget* parent = nullptr);

  QLabel* Label_ersatz_fuer = nullptr;
  QLabel* Label_ersetzt_durch = nullptr;
  QLineEdit* Edit_ersatzfuer = nullptr;
  QLineEdit* Edit_ersetztdurch = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;
  // Rows 0..3 "Bearb.", "Gepr.", "Norm" and the configured fourth row (vertical header);
  // columns "Datum" and "Name" (horizontal header).
  QTableWidget* StringGrid1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;

  void reject() override;

 private:
  void Button_okClick();
};

// Makes EditChanges, ShowChangeForm and ShowDrawingInfoForm open these windows.
void InstallChangeForms();
