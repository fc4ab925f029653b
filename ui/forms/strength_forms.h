// The two forms of the load-capacity input: the pair and gear data (gear-body inner
// diameters, engagements, load cycles, roughness, viscosity, application factors, double
// helical) and the pinion shaft (diameter and options). Both fill themselves from
// GearPairData and store only on OK; "Abbrechen", Esc and the close button set AbortFlag
// and store nothing. The picture buttons of the first store the edits before they show
// their picture.
#pragma once

#include <QDialog>
#include <utility>
#include <vector>

#include "base/forms/edit_binding.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TForm_vyr1fest1 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_vyr1fest1(QWidget* parent = nullptr);

  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit *Edit_di1 = nullptr, *Edit_di2 = nullptr;
  QLineEdit *Edit_neingr1 = nullptr, *Edit_neingr2 = nullptr;
  QLineEdit *Edit_nlastw1 = nullptr, *Edit_nlastw2 = nullptr;
  QLineEdit *Edit_rzflank1 = nullptr, *Edit_rzflank2 = nullptr;
  QLineEdit *Edit_rzroot1 = nullptr, *Edit_rzroot2 = nullptr;
  QLineEdit* Edit_visko = nullptr;
  QLineEdit* Edit_kah = nullptr;
  QLineEdit* Edit_kaf = nullptr;
  QCheckBox* CheckBox_pfeil = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;
  QPushButton* Button_bilddi = nullptr;
  QPushButton* Button_bildneingr = nullptr;
  QPushButton* Button_bildnlastw = nullptr;
  QPushButton* Button_bildka = nullptr;
  QPushButton* Button_bildv = nullptr;
  QPushButton* Button_visko = nullptr;
  QPushButton* Button_di12 = nullptr;
  QPushButton* Button_neingr = nullptr;
  QPushButton* Button_nlastw = nullptr;
  QPushButton* Button_kahf = nullptr;
  QPushButton *Button_rzf25 = nullptr, *Button_rzf40 = nullptr, *Button_rzf63 = nullptr,
              *Button_rzf100 = nullptr, *Button_rzf160 = nullptr;
  QPushButton *Button2 = nullptr, *Button_rzr100 = nullptr, *Button_rzr160 = nullptr,
              *Button_rzr250 = nullptr, *Button_rzr40 = nullptr;

  void reject() override;

 private:
  // The edits and the data they show, read by fill and store alike.
  std::vector<EditBinding> EditBindings();
  void Store();
  void ShowPicture(std::uint16_t help_number);
  void Button_viskoClick();
};

class TForm_vyr1fest2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_vyr1fest2(QWidget* parent = nullptr);

  QLineEdit* Edit_dsh = nullptr;
  QCheckBox* CheckBox_stw = nullptr;
  QCheckBox* CheckBox_einl = nullptr;
  QCheckBox* CheckBox_flwk = nullptr;
  QCheckBox* CheckBox_ball = nullptr;
  QCheckBox* CheckBox_endrn = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;
  QPushButton* Button_bilddsh = nullptr;
  QPushButton* Button1 = nullptr;

  void reject() override;

 private:
  void Button_okClick();
  std::vector<EditBinding> EditBindings();
  // The five options' boxes and their J/N fields.
  std::vector<std::pair<QCheckBox*, char*>> Flags();
};

// Makes the load-capacity input open these forms.
void InstallStrengthForms();
