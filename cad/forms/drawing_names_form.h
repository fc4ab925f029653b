// The drawing names form "TForm_wneingabetext": per gear the drawing name, number and second
// name line, and the two free project text lines, edited in place in ProjectTexts. The boxes
// admit no more than their fields hold. OK clears AbortFlag and stores every box (code page
// 437); Cancel, Esc or closing the window sets AbortFlag and keeps all fields.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_wneingabetext : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_wneingabetext(QWidget* parent = nullptr);

  QGroupBox* GroupBox_welle;
  QGroupBox* GroupBox_nabe;
  QLabel* Label_zeichname1;
  QLabel* Label_zeichnr1;
  QLabel* Label_zeichname21;
  QLabel* Label_zeichname2;
  QLabel* Label_zeichnr2;
  QLabel* Label_zeichname22;
  QLabel* Label_info1;
  QLabel* Label_info2;
  QLineEdit* Edit_zeichname1;
  QLineEdit* Edit_zeichnr1;
  QLineEdit* Edit_zeichname21;
  QLineEdit* Edit_zeichname2;
  QLineEdit* Edit_zeichnr2;
  QLineEdit* Edit_zeichname22;
  QLineEdit* Edit_info1;
  QLineEdit* Edit_info2;
  QPushButton* Button_ok;
  QPushButton* Button_cancel;

 private:
  void Button_okClick();
};

// Shows the form modally over the main window and frees it when it closes.
void ShowDrawingNamesForm();
