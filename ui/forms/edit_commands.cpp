/*
 * Links the menu flow to the real dialogs. ConnectForms puts a function for each form into the
 * shared MenuForms table, and the flow functions such as EditDrive open their forms through it, so
 * the flow needs no knowledge of the form classes. InstallEditCommands then binds the menu items
 * to the commands here.
 */
#include "ui/forms/edit_commands.h"

#include "base/forms/placement.h"
#include "cad/forms/drawing_names_form.h"
#include "tables/forms/vyrwst_form.h"
#include "ui/forms/drive_form.h"
#include "ui/forms/geometry_form.h"
#include "ui/forms/main_window_host.h"
#include "ui/forms/measurement_form.h"
#include "ui/forms/profile_forms.h"
#include "ui/forms/quality_form.h"
#include "ui/forms/strength_forms.h"
#include "ui/menu_flow.h"
#include "ui/strength_input.h"

namespace {

void RunDriveForm() {
  TForm_fest3 form(MainForm());
  form.exec();
}

// Creates a fresh form for each call, so its fields are filled from the current data. The result
// of exec is dropped; the drive and geometry forms report a cancel through AbortFlag.
template <class Form>
void RunForm() {
  Form form(MainForm());
  form.exec();
}

// Only assigns entries, so repeating it does no harm. Each command calls it first and therefore
// works without InstallEditCommands and replaces entries set by others in between.
void ConnectForms() {
  MenuForms.DrawingNames = ShowDrawingNamesForm;
  MenuForms.Geometry = RunForm<TForm_vyr1geo>;
  MenuForms.Drive = RunDriveForm;
  // The strength input is entered through a function of its own, not through RunForm; its forms
  // are installed separately by InstallStrengthForms.
  MenuForms.Strength = StrengthInput;
  MenuForms.ToolProfile = RunForm<TForm_vyr1prof>;
  MenuForms.Quality = RunForm<TForm_qual>;
  MenuForms.Measurement = RunForm<TForm_messen>;
  MenuForms.Material = RunForm<TForm_vyrwst>;
}

}  // namespace

// The menu flow's Cancel rule decides whether the project changed: a cancel that still
// stored values counts as a change, and the calculation follows the values.
void EditDriveCommand() {
  ConnectForms();
  EditDrive();
}

void EditDimensionsCommand() {
  ConnectForms();
  EditDimensions();
}

void EditStrengthCommand() {
  ConnectForms();
  EditStrength();
}

void EditToolProfileCommand() {
  ConnectForms();
  EditToolProfile();
}

void EditQualityCommand() {
  ConnectForms();
  EditQuality();
}

void EditMeasurementCommand() {
  ConnectForms();
  EditMeasurement();
}

void EditMaterialCommand() {
  ConnectForms();
  EditMaterial();
}

void EditQuickCommand() {
  ConnectForms();
  EditQuick();
}

void EditTextCommand() {
  ConnectForms();
  EditText();
}

void InstallEditCommands(TMainWindowHost& hh) {
  InstallStrengthForms();
  ConnectForms();
  // The names are looked up as text, so a mistyped one is not caught by the compiler. The
  // demonstration tour uses several of the same names, and a renamed item has to be changed there
  // too.
  hh.SetCommand(hh.Item("mi_editabmessungen"), [] { EditDimensionsCommand(); });
  hh.SetCommand(hh.Item("mi_editantrieb"), [] { EditDriveCommand(); });
  hh.SetCommand(hh.Item("mi_editfestigkeit"), [] { EditStrengthCommand(); });
  hh.SetCommand(hh.Item("mi_editVerzahnungswerkzeug"), [] { EditToolProfileCommand(); });
  hh.SetCommand(hh.Item("mi_editqualitaet"), [] { EditQualityCommand(); });
  hh.SetCommand(hh.Item("mi_editmessen"), [] { EditMeasurementCommand(); });
  hh.SetCommand(hh.Item("mi_EditMaterial"), [] { EditMaterialCommand(); });
  hh.SetCommand(hh.Item("mi_EditQuick"), [] { EditQuickCommand(); });
  hh.SetCommand(hh.Item("mi_EditText"), [] { EditTextCommand(); });
}
