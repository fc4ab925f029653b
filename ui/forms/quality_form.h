// Quality and tolerances of both gears and the centre-distance allowances. A tolerance or
// deviation series turns into the tooth-thickness deviations at once; the manual entry
// "..." of a list opens the deviation edits for typing. "Analyse  Asn = f (a)" expresses a
// new centre distance as profile shifts and tooth-thickness deviations. OK stores and
// recalculates; "Abbrechen", Esc and the close button set AbortFlag (what the analysis
// stored stays).
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "base/forms/edit_binding.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_qual : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_qual(QWidget* parent = nullptr);

  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
  QComboBox *ComboBox_qual1 = nullptr, *ComboBox_qual2 = nullptr;
  QComboBox *ComboBox_tol1 = nullptr, *ComboBox_tol2 = nullptr;
  QComboBox *ComboBox_asn1 = nullptr, *ComboBox_asn2 = nullptr;
  QLabel *Label_asn1 = nullptr, *Label_asn2 = nullptr;  // label of the deviation series
  QLineEdit *Edit_asne1 = nullptr, *Edit_asne2 = nullptr;
  QLineEdit *Edit_asni1 = nullptr, *Edit_asni2 = nullptr;
  QLineEdit *Edit_q1 = nullptr, *Edit_q2 = nullptr;
  QLineEdit *Edit_Aq1 = nullptr, *Edit_aq2 = nullptr;
  QLineEdit *Edit_zahnkorr1 = nullptr, *Edit_zahnkorr2 = nullptr;
  QLabel *Label_d1 = nullptr, *Label_d2 = nullptr;
  QComboBox* ComboBox_Aa = nullptr;
  QLabel* Label_Aa = nullptr;
  QLineEdit* Edit_Aae = nullptr;
  QLineEdit* Edit_Aai = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_cancel = nullptr;
  QPushButton* Button_help = nullptr;
  QPushButton* Button_2gleich1 = nullptr;
  QPushButton* Button_1gleich2 = nullptr;
  QPushButton* Button_hbq = nullptr;
  QPushButton* Button_hbtolfeld = nullptr;
  QPushButton* Button_a = nullptr;

  void reject() override;

 private:
  struct Gear {
    QComboBox *qual, *tol, *asn;
    QLabel *asn_label, *d;
    QLineEdit *asne, *asni, *q, *aq, *korr;
  };
  Gear G(int i) const;
  void BuildGear(QGroupBox* box, int i);
  // The edits and the data they show, read by load and store alike.
  std::vector<EditBinding> EditBindings();
  void Load();
  void Update();
  void Store();
  void Copy(int from, int to);
  void ShowPicture(std::uint16_t help_number);
  void Button_aClick();

  bool loading_ = false;  // lists set by the program do not run the update step
};
