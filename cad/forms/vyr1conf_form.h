// The drawing-settings form "TForm_vyr1conf": accuracy of involutes, fillets and
// envelopes, the true root fillet, polylines, generating profile shifts xee / xeh per gear
// (free or a backlash variant), the drawing centre distance, the diameters and the
// rotation of gear 1. Created once at start and shown modally when asked for.
//
// OK checks every field like the step menu (counts 1..256, 2..200, 1..20000, shifts
// -3..3, centre distance a ± mn, the angle any number) and stays open with the prompt
// layer's message until all are valid; then it clears AbortFlag and stores them.
// Cancel (and Esc) stores nothing and sets AbortFlag.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_vyr1conf : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_vyr1conf(QWidget* parent = nullptr);

  QCheckBox* CheckBox_fussausrundung_zeichnen;
  QCheckBox* CheckBox_polylinie;
  QCheckBox* CheckBox_durchmesser;
  QLineEdit* Edit_evolventenpunkte;
  QLineEdit* Edit_huellkurven_hohlrad;
  QLineEdit* Edit_huellkurven_stirnrad;
  QLineEdit* Edit_aufloesung;
  QComboBox* ComboBox_xee;
  QComboBox* ComboBox_xeh;
  QComboBox* ComboBox_a;
  QLineEdit* Edit_xee1;
  QLineEdit* Edit_xee2;
  QLineEdit* Edit_xeh1;
  QLineEdit* Edit_xeh2;
  QLineEdit* Edit_a;
  QLineEdit* Edit_drehwinkel;
  QPushButton* Button_ok;
  QPushButton* Button_cancel;
  QPushButton* Button_reset;
  QPushButton* Button_help;

  // Settings into the controls, controls into the settings (false: a field is refused,
  // its message shown and the field focused; nothing stored).
  void FillDrawingSettings();
  bool ReadDrawingSettings();

  void Button_okClick();
  void Button_cancelClick();
  void Button_resetClick();
  void Button_helpClick();
  void CheckBox_fussausrundung_zeichnenClick();
  void ComboBox_xeeChange(int index);
  void ComboBox_xehChange(int index);
  void ComboBox_aChange(int index);

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
};

// The program's one instance (nullptr until created at start).
extern TForm_vyr1conf* Form_vyr1conf;
