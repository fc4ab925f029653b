// The dimensions of the gear pair: pressure and helix angle, module, numbers of teeth, face
// widths, centre distance, profile shifts, flank direction and, per gear, the tip given as
// clearance, shortening or diameter. Leaving the centre distance, a profile shift or a tip
// value recalculates the dependent fields at once through the first geometry steps, and
// the buttons propose values. Those steps write GearPairData while the form is open, so
// what they wrote stays after "Abbrechen" (the menu's Cancel rule then recalculates). OK
// reads every field and runs the whole calculation.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "base/forms/edit_binding.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TForm_vyr1geo : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_vyr1geo(QWidget* parent = nullptr);

  // GearPairData into every field; the field texts into GearPairData (no check, no
  // calculation; a text that is no number reads as 0).
  void FillGeometryForm();
  void ReadGeometryForm();

  QLabel *Label_alpha = nullptr, *Label_beta = nullptr, *Label_mn = nullptr, *Label_z = nullptr,
         *Label_b0 = nullptr, *Label_b = nullptr, *Label_a = nullptr, *Label_x = nullptr,
         *Label_flankricht = nullptr, *Label_rad1 = nullptr, *Label_rad2 = nullptr;
  QLineEdit *Edit_alpha = nullptr, *Edit_beta = nullptr, *Edit_mn = nullptr, *Edit_pitch = nullptr;
  QLineEdit *Edit_z1 = nullptr, *Edit_z2 = nullptr;
  QLineEdit* Edit_b0 = nullptr;
  QLineEdit *Edit_b1 = nullptr, *Edit_b2 = nullptr;
  QLineEdit* Edit_a = nullptr;
  QLineEdit *Edit_x1 = nullptr, *Edit_x2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  // Frames of the tip values of gear 1 and 2, each holding the choice and its three edits.
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
  QGroupBox *RadioGroup1 = nullptr, *RadioGroup2 = nullptr;
  QButtonGroup *RadioGroup1_items = nullptr, *RadioGroup2_items = nullptr;  // 0 c, 1 kmn, 2 da
  QLineEdit *Edit_c1 = nullptr, *Edit_c2 = nullptr;
  QLineEdit *Edit_kmn1 = nullptr, *Edit_kmn2 = nullptr;
  QLineEdit *Edit_da1 = nullptr, *Edit_da2 = nullptr;

  QPushButton *Button_ok = nullptr, *Button_cancel = nullptr, *Button_help = nullptr,
              *Button_hilfebild = nullptr, *Button_helpc = nullptr, *Button_online = nullptr,
              *Button_rechnen = nullptr;
  QPushButton *Button_alpha = nullptr, *Button_b0 = nullptr, *Button_b12 = nullptr,
              *Button_a0 = nullptr, *Button_x1min = nullptr, *Button_x2min = nullptr,
              *Button_x05 = nullptr, *Button_xgleit = nullptr, *Button_xbiege = nullptr,
              *Button_x1x2 = nullptr, *Button_c1 = nullptr, *Button_c2 = nullptr;
  // The up/down button beside the module: the next standard module above or below.
  QWidget* SpinButton_mn = nullptr;
  QToolButton *SpinButton_mn_up = nullptr, *SpinButton_mn_down = nullptr;

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The edits of the gear data and the data they show, read by fill and store alike.
  std::vector<EditBinding> EditBindings();
  QLineEdit* Edit_c(int i) const { return i == 1 ? Edit_c1 : Edit_c2; }
  QLineEdit* Edit_kmn(int i) const { return i == 1 ? Edit_kmn1 : Edit_kmn2; }
  QLineEdit* Edit_da(int i) const { return i == 1 ? Edit_da1 : Edit_da2; }
  QButtonGroup* TipItems(int i) const { return i == 1 ? RadioGroup1_items : RadioGroup2_items; }

  void SelectTipItem(int i, int item);
  void RadioGroupClick(int i);
  void FieldEnter(QObject* field);
  void FieldExit(QObject* field);
  void Edit_aExit();
  void Edit_x2Exit();
  bool TipStepsRan();
  void TipFieldExit(int i, int given);
  void Edit_pitchExit();
  void Edit_mnChange();
  void SpinButton_mnClick(std::int32_t mode);
  void Button_a0Click();
  void Button_x05Click();
  void Button_xminClick(int i);
  void Button_xbiegeClick();
  void Button_xgleitClick();
  void Button_x1x2Click();
  void Button_cClick(int i);
  void Button_rechnenClick();
  void Button_onlineClick();
  void Button_hilfebildClick();
  void Button_helpcClick();
  void Button_okClick();

  bool in_exit_ = false;  // an exit handler's own changes never start another one
};
