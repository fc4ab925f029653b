// The lubricant viscosity dialog: converts between the viscosity at 50 °C, at 40 °C and at
// a temperature of the user's choice. Its result is the 50 °C value it holds when it
// closes; "OK" clears AbortFlag, "Abbrechen", Esc and the close button set it.
#pragma once

#include <QDialog>

#include "calc/viscosity.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_viskot : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_viskot(QWidget* parent = nullptr);

  // The 50 °C viscosity, mm²/s.
  long double Nu50() const { return state_.nu50; }

  QGroupBox* RadioGroup_visko = nullptr;
  QButtonGroup* RadioGroup_items = nullptr;
  QLineEdit* Edit_visko50 = nullptr;
  QLineEdit* Edit_visko40 = nullptr;
  QLineEdit* Edit_viskox = nullptr;
  QLineEdit* Edit_temp = nullptr;
  QLabel* Label_visko50 = nullptr;
  QLabel* Label_visko40 = nullptr;
  QLabel* Label_viskox = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_htvisko = nullptr;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Recalculate();
  void ChooseItem(int item);
  void EditChanged(int item);
  void TempChanged();
  QLineEdit* EditOf(int item) const;

  TViscosityDialogState state_;
};
