// The print settings form "TForm_printconf" ("Ausdruck"): scale, origin, border, colour mode
// and page orientation of the printout of the main graphics window, then one page on the
// program's printer. The caller creates it with the main window as owner, shows it modally
// and frees it.
//
// The form starts from the configured print settings (ordinary drawings and diagrams) or
// from the fixed ones of a drawing with title block. OK stores the settings, resets the
// zoom when "anpassen" is ticked and prints the display list onto the printer's page; a
// printer that cannot begin a document gives a message and sets AbortFlag. "Abbrechen"
// sets AbortFlag.
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

// The printer of the whole run: it keeps the orientation (and the printer chosen) from one
// printout to the next. Created at first use, freed with the application.
QPrinter& ProgramPrinter();

class TForm_printconf : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_printconf(QWidget* parent = nullptr);

  QLineEdit* Edit_scalex;
  QLineEdit* Edit_scaley;
  QLineEdit* Edit_xorigin;
  QLineEdit* Edit_yorigin;
  QCheckBox* CheckBox_umrandung;
  QCheckBox* CheckBox_anpassen;
  QButtonGroup* RadioGroup_printmono;  // "Monochrom", "Color / Graustufen"
  QButtonGroup* RadioGroup_hochquer;   // "Hochformat", "Querformat"
  QPushButton* Button_ok;
  QPushButton* Button_cancel;
  QPushButton* Button_help;
  QPushButton* Button_db;
  QPushButton* Button_append;
  QPushButton* Button_printer;
  QLabel* Label_printer;

  // The controls into the print settings, the colour mode and the printer's orientation.
  void StoreSettings();

  void Button_okClick();
  void Button_cancelClick();
  void Button_helpClick();
  // "Datenbank": a record of "printout.dbf" chosen in the browse window into the controls.
  void Button_dbClick();
  // "Ü&bernehmen Datenbank": the controls as a new record under a name asked for.
  void Button_appendClick();

 protected:
  void reject() override;
};
