#include "ui/forms/edit_commands.h"

#include "base/forms/placement.h"
#include "ui/forms/drive_form.h"
#include "ui/forms/main_window.h"
#include "ui/forms/strength_forms.h"
#include "ui/menu_flow.h"
#include "ui/strength_input.h"

namespace {

void RunDriveForm() {
  TForm_fest3 form(MainForm());
  form.exec();
}

void ConnectForms() {
  MenuForms.Drive = RunDriveForm;
  MenuForms.Strength = StrengthInput;
}

}  // namespace

// The menu flow's Cancel rule decides whether the project changed: a cancel that still
// stored values counts as a change, and the calculation follows the values.
void EditDriveCommand() {
  ConnectForms();
  EditDrive();
}

void EditStrengthCommand() {
  ConnectForms();
  EditStrength();
}

void InstallEditCommands(Thh& hh) {
  InstallStrengthForms();
  ConnectForms();
  hh.SetCommand(hh.Item("mi_editantrieb"), [] { EditDriveCommand(); });
  hh.SetCommand(hh.Item("mi_editfestigkeit"), [] { EditStrengthCommand(); });
}
