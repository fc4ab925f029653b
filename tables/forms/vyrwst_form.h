// Materials of both gears: name, material type, heat treatment, hardness, endurance
// limits, modulus, Poisson ratio and density, each gear taken from the material table if
// wanted. The form shows the gear data when it is created and again whenever it becomes
// active after another window of the program (values typed but not confirmed give way).
// OK stores both gears and does not recalculate (its caller does); "Abbrechen", Esc and
// the close button set AbortFlag.
#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "base/forms/edit_binding.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWindow;

class TForm_vyrwst : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_vyrwst(QWidget* parent = nullptr);

  // Index 1 gear 1, 2 gear 2 (0 unused), as the components Edit_name1, Edit_name2, ...
  std::array<QGroupBox*, 3> GroupBox{};
  std::array<QLineEdit*, 3> Edit_name{};
  std::array<QLineEdit*, 3> Edit_sigfe{};
  std::array<QLineEdit*, 3> Edit_sighlim{};
  std::array<QLineEdit*, 3> Edit_hb{};
  std::array<QLineEdit*, 3> Edit_e{};
  std::array<QLineEdit*, 3> Edit_mue{};
  std::array<QLineEdit*, 3> Edit_rho{};
  std::array<QComboBox*, 3> ComboBox_wstyp{};
  std::array<QComboBox*, 3> ComboBox_warm{};
  std::array<QPushButton*, 3> Button_db{};  // Button1, Button2: "Werkstoffdatenbank ..."
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;
  QPushButton* Button_2gleich1 = nullptr;
  QPushButton* Button_1gleich2 = nullptr;

  // The edits and lists from the gear data.
  void LoadStep();
  void reject() override;

 private:
  // The edits of gear g and the data they show, read by fill and store alike.
  std::vector<EditBinding> EditBindings(int g);
  void Button_okClick();
  void DatabaseClick(int gear);
  void CopyGear(int from, int to);
  void FocusWindowChanged(QWindow* window);

  bool left_for_own_window_ = false;
};
