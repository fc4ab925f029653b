#include "ui/forms/edit_commands.h"

#include "base/forms/placement.h"
#include "base/shared_state.h"
#include "calc/geometry_chain.h"
#include "ui/forms/drive_form.h"
#include "ui/forms/main_window.h"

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

void InstallEditCommands(Thh& hh) {
  hh.SetCommand(hh.Item("mi_editantrieb"), [] { EditDriveCommand(); });
}
