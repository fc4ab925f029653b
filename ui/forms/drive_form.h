// Operating point of gear 1: speed, nominal torque and nominal power. Two are typed, the
// third, chosen in the radio group, follows while the user types. OK stores what was typed,
// the value that followed from it and a choice made; "Abbrechen", Esc and the close button
// set AbortFlag and store nothing.
#pragma once

#include <QDialog>

#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_fest3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_fest3(QWidget* parent = nullptr);

  QLabel* Label_n = nullptr;
  QLabel* Label_t = nullptr;
  QLabel* Label_p = nullptr;
  QLineEdit* Edit_n = nullptr;
  QLineEdit* Edit_t = nullptr;
  QLineEdit* Edit_p = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  QButtonGroup* RadioGroup1_items = nullptr;  // ids 0 "n", 1 "T", 2 "P"
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;
  QPushButton* Button_t = nullptr;

  void reject() override;

 private:
  void ChooseItem(int item);
  void Recalculate();
  void Button_tClick();
  void Button_okClick();
  // What an edit stands for: the exact value computed into it, the typed number, or its
  // datum while it shows that.
  long double Value(const QLineEdit* edit, long double datum) const;
  // Something was typed or chosen that the computed value follows from.
  bool Touched() const;

  bool recalculating_ = false;  // writing the computed edit must not start another round
  const QLineEdit* computed_edit_ = nullptr;  // the edit last computed, its text and value
  QString computed_text_;
  long double computed_value_ = 0;
};
