// The plotting program's settings form ("KARVENO"): one command line put together with
// controls; every change rebuilds it and shows it at the bottom. The controls always start
// from their defaults; the line handed in comes back unchanged when OK is pressed before
// anything changed.
#pragma once

#include <QDialog>
#include <string>

#include "ui/plot_program_line.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_confkarveno : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_confkarveno(QWidget* parent = nullptr);

  // Latin-1. Set after creation; read after OK.
  std::string FormCommandLine;

  // The values of the controls as typed.
  TPlotProgramControls Controls() const;
  void BuildPlotCommandLine();

  QLineEdit* Edit_karvenoPath;
  QPushButton* Button_karvenopath;
  QGroupBox* RadioGroup_outcode;
  QButtonGroup* Outcode;
  QGroupBox* RadioGroup_d;
  QButtonGroup* Interface;
  QLineEdit* Edit_com;
  QLineEdit* Edit_lpt;
  QLineEdit* Edit_outdir;
  QPushButton* Button_outDir;
  QLineEdit* Edit_scale;
  QCheckBox* CheckBox_scale;
  QCheckBox* CheckBox_rotate;
  QLineEdit* Edit_xnull;
  QLineEdit* Edit_ynull;
  QLineEdit* Edit_textbreitenfaktor;
  QComboBox* ComboBox_psfont;
  QLabel* Panel_commandline;
  QPushButton* Button_help;
  QPushButton* Button_cancel;
  QPushButton* Button_ok;

 protected:
  // Cancel, Esc and the close box set AbortFlag.
  void reject() override;

 private:
  void InterfaceChosen();
  void FormatChosen();
};

// Opens the form for line (Latin-1) and puts the form's line into it after OK; Cancel
// leaves it and sets AbortFlag.
void ConfigurePlotProgramLine(QWidget* owner, std::string& line);
