// The reference profile of the generating tool of each gear, as factors of the normal
// module and angles, and the complement form that derives gear 2's tool from gear 1's for
// a tip clearance factor. A preset box per gear fills the standard profiles and locks the
// fields; "andere ..." frees them. OK stores and recalculates; "Abbrechen", Esc and the
// close button set AbortFlag (what the complement form or an online input wrote stays).
#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "base/forms/edit_binding.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_vyr1prof : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_vyr1prof(QWidget* parent = nullptr);

  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
  QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
  QLineEdit *Edit_hap1 = nullptr, *Edit_hap2 = nullptr;
  QLineEdit *Edit_hfp1 = nullptr, *Edit_hfp2 = nullptr;
  QLineEdit *Edit_rhoap1 = nullptr, *Edit_rhoap2 = nullptr;
  QLineEdit *Edit_rhofp1 = nullptr, *Edit_rhofp2 = nullptr;
  QLineEdit *Edit_prp1 = nullptr, *Edit_prp2 = nullptr;
  QLineEdit *Edit_alprp1 = nullptr, *Edit_alprp2 = nullptr;
  QLineEdit *Edit_hffp1 = nullptr, *Edit_hffp2 = nullptr;
  QLineEdit *Edit_alkp1 = nullptr, *Edit_alkp2 = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;
  QPushButton* Button_hilfebild = nullptr;
  QPushButton* Button_1gleich2 = nullptr;
  QPushButton* Button_2gleich1 = nullptr;
  QPushButton* Button_komplement = nullptr;
  QPushButton *Button_online1 = nullptr, *Button_online2 = nullptr;
  QPushButton *Button_db1 = nullptr, *Button_db2 = nullptr;
  QPushButton *Button_append1 = nullptr, *Button_append2 = nullptr;

  // The eight edits of gear i in the order haP0, hfP0, raP0, rfP0, prP0, al.prP0, hFfP0,
  // al.kP0.
  std::array<QLineEdit*, 8> Edits(int i) const;
  QComboBox* Box(int i) const { return i == 1 ? ComboBox1 : ComboBox2; }

  void reject() override;

 private:
  std::vector<EditBinding> EditBindings();
  void FillProfileForm();
  void ReadProfileForm();
  void UpdateProfileEnabling();
  void ComboBoxChange(int i);
  void CopyGear(int from, int to);
  void ButtonOnlineClick(int i);
  void Button_komplementClick();

  bool filling_ = false;  // boxes set by the program do not fill from the presets
};

class TForm_komplement : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_komplement(QWidget* parent = nullptr);

  QLineEdit* Edit_ha1 = nullptr;
  QLineEdit* Edit_hf1 = nullptr;
  QLineEdit* Edit_c = nullptr;
  QLabel* Label_ha2 = nullptr;
  QLabel* Label_hf2 = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;

  void reject() override;

 private:
  struct Factors {
    long double ha1, hf1, c;
  };
  Factors Typed() const;
  void UpdateComplementLabels();
  void Button_okClick();
};
