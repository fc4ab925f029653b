// The settings form ("Konfiguration"): nearly every value of the configuration file on
// nine tabs. It keeps no settings of its own: the controls are loaded from the variables
// when it opens and after an import; OK and "&Speichern" store them back (Save also writes
// the file). The window size, the background colour and an import act at once and are not
// undone by Cancel.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "base/forms/control_binding.h"
#include "base/forms/edit_binding.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class TMainWindowHost;

// Fills TextLines 1..16 with the names of the colour numbers (code page 437).
void FillColourNames();

// The colour picker: colour numbers 1..16 by name.
class TForm_selectcolor : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_selectcolor(QWidget* parent = nullptr);
  QListWidget* ListBox_colors;
  QPushButton* Button_ok;
  QPushButton* Button_cancel;

 protected:
  // Cancel, Esc and the close box set AbortFlag.
  void reject() override;
};

class Tconfig : public QDialog {
  Q_OBJECT
 public:
  // main: the main window whose surface the window size changes (may be null in tests).
  Tconfig(QWidget* parent, TMainWindowHost* main);

  void LoadSettingsControls();
  // false when a control holds a value that cannot be stored (a message says which);
  // nothing is stored then.
  bool StoreSettingsControls();
  void ApplyMainWindowSize();

  QTabWidget* Pagecontrol1;
  QPushButton* Button_ok;
  QPushButton* Button_cancel;
  QPushButton* Button_save;
  QPushButton* Button_import;

  // Directories
  QLineEdit* Edit_dirdbf;
  QLineEdit* Edit_dirplt;
  QLineEdit* Edit_dirtemp;
  QLineEdit* Edit_dirdata;
  QLineEdit* Edit_dircad;
  QLineEdit* Edit_direxe;
  QLineEdit* Edit_diredi;
  QLineEdit* Edit_dirworking;
  std::vector<QPushButton*> DirButtons;  // "..." beside each editable directory, in order

  // Grafik
  QButtonGroup* RadioGroup_bildschirmgrafik;
  QLineEdit* Edit_x;
  QLineEdit* Edit_y;
  QPushButton* Button_aufloesung;
  QLineEdit* Edit_font;
  QPushButton* Button_font;
  QLabel* Label_hstyle;
  QLineEdit* Edit_textbreitenfaktor;
  QLineEdit* Edit_texthoehenfaktor;
  QPushButton* Button_hintergrundfarbe;
  QLabel* Panel_colour;
  QLineEdit* Edit_zoomfaktor;
  QLineEdit* Edit_panfaktor;
  QCheckBox* CheckBox_umrandung;
  QSpinBox* SpinEdit_dialogfenster;
  QPushButton* Button_dialogfenster;
  QCheckBox* CheckBox_3dxyz;
  QLineEdit* Edit_3dx;
  QLineEdit* Edit_3dy;
  QLineEdit* Edit_3dz;

  // CAD
  QLineEdit* Edit_cadfont;
  QLineEdit* Edit_cadtextbreite;
  QLineEdit* Edit_cadtextwinkel;
  QCheckBox* CheckBox_diagrammgrenzen;
  QLineEdit* Edit_freigabefeld;
  QSpinBox* SpinEdit_dxfdec;
  QButtonGroup* radiogroupcadtexttyp;
  QButtonGroup* RadioGroup_index;
  QTableWidget* StringGrid_layer;
  std::array<QPushButton*, 6> Button_layer{};  // [row 1..5]
  QPushButton* Button_selectlayercolor;
  QCheckBox* CheckBox_layermonochrom;

  // Farbe
  QTableWidget* StringGrid_color;
  QPushButton* Button_selectcolor;
  std::array<QPushButton*, 3> Button_dick{};  // "=1", "=2", "=3"

  // Drucker
  QLineEdit* Edit_printscale;
  QLineEdit* Edit_printscaley;
  QLineEdit* Edit_printxorigin;
  QLineEdit* Edit_printyorigin;
  QButtonGroup* RadioGroup_printmono;
  QButtonGroup* RadioGroup_orientation;
  QCheckBox* CheckBox_printerDialogbox;

  // Ausdruck
  QButtonGroup* RadioGroup_lpt;
  QButtonGroup* RadioGroup_trenn;
  QSpinBox* SpinEdit_linesperpage;
  QSpinBox* SpinEdit_spacelines;
  QButtonGroup* RadioGroup_date;
  QComboBox* ComboBox_ausdruckdefault;
  QCheckBox* CheckBox_ausdruckshowdialog;
  QLineEdit* Edit_left;
  QLineEdit* Edit_top;
  QLineEdit* Edit_width;
  QLineEdit* Edit_height;
  QPushButton* Button_Textwindow;
  QButtonGroup* RadioGroup_unit;
  QButtonGroup* RadioGroup_ff;
  QLabel* Label_courier;
  QLabel* Label_couriersize;
  QLabel* Label_courierstyle;
  QPushButton* Button_textfont;

  // Einstellungen
  QButtonGroup* RadioGroup_hilfegrad;
  QCheckBox* CheckBox_usereingabe;
  QButtonGroup* RadioGroup_punktkomma;
  QButtonGroup* RadioGroup_ExcelDot;
  QSpinBox* SpinEdit_dezimalstellen;
  QCheckBox* CheckBox_archivmode;

  // KARVENO
  QListWidget* ListBox_karveno;
  QPushButton* Button_confkarveno;
  QPushButton* Button_editkarvenocommandline;

  // Extern
  QCheckBox* CheckBox_externdb;
  QLineEdit* Edit_externdb;
  QLineEdit* Edit_externtxt;
  QLineEdit* Edit_externhtml;
  std::array<QPushButton*, 3> ExternButtons{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The edits and the settings they show.
  std::vector<EditBinding> EditBindings();
  // Every control and the setting it shows (the edits' among them), read by load and store
  // alike. The window size, the font labels and the background colour are shown and taken
  // by the form itself: they act at once or come from a choice.
  std::vector<ControlBinding> Bindings();
  QWidget* BuildDirectoriesTab();
  QWidget* BuildGraphicsTab();
  QWidget* BuildCadTab();
  QWidget* BuildColourTab();
  QWidget* BuildPrinterTab();
  QWidget* BuildPrintoutTab();
  QWidget* BuildSettingsTab();
  QWidget* BuildPlotProgramTab();
  QWidget* BuildExternTab();

  void PickColour(QTableWidget* grid, int column);
  void ShowPlotProgramForm();
  void EditPlotProgramLine();
  void Import();
  void ChooseBackgroundColour();
  void ShowBackgroundColour();
  void ResizeMainSurface(int width, int height);
  void ResetTextWindow();

  TMainWindowHost* main_;
  std::vector<std::string> device_names_;  // the output devices as the combo shows them
};

// Runs the settings form over the main window, then gives the main window the background
// colour.
void ShowSettingsForm(TMainWindowHost* main);
