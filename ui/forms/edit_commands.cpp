#include "ui/forms/edit_commands.h"

#include "base/forms/placement.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "ui/forms/drive_form.h"
#include "ui/forms/main_window.h"
#include "ui/forms/strength_forms.h"
#include "ui/strength_input.h"

void EditDriveCommand() {
  {
    TForm_fest3 form(MainForm());
    form.exec();
  }
  // The results follow the form; the calculation clears AbortFlag, which still says
  // whether the user confirmed.
  const std::uint8_t cancelled = RunFlags.AbortFlag;
  CalculateAll();
  RunFlags.AbortFlag = cancelled;
  if (!cancelled) CurrentProject.ProjectModified = 1;
}

namespace {

// The inputs the load-capacity questions write.
struct StrengthInputs {
  TGearPairInput pair = GearPairInput;
  TGearInput gears = GearInput;
  std::uint16_t method = StrengthMethod;
  TStrengthFactors factors = StrengthFactors;
  bool operator==(const StrengthInputs&) const = default;
};

}  // namespace

void EditStrengthCommand() {
  const StrengthInputs before;
  StrengthInput();
  // Values stored before a cancel stay, and the calculation has followed them: the
  // project has changed all the same.
  if (!RunFlags.AbortFlag || !(StrengthInputs() == before)) CurrentProject.ProjectModified = 1;
}

void InstallEditCommands(Thh& hh) {
  InstallStrengthForms();
  hh.SetCommand(hh.Item("mi_editantrieb"), [] { EditDriveCommand(); });
  hh.SetCommand(hh.Item("mi_editfestigkeit"), [] { EditStrengthCommand(); });
}
