#include "report/forms/help_install.h"

#include "base/forms/help_picture_form.h"
#include "base/forms/prompt_dialogs.h"
#include "base/help.h"
#include "cad/graph_help_device.h"
#include "report/forms/form_help.h"

void InstallHelp() {
  InstallGraphHelpDevice();
  InstallHelpPictureForm();
  SetDialogHelpHandler(
      [](std::uint16_t n, int mode) { ShowHelp(n, static_cast<std::uint16_t>(mode)); });
  ReportFormHelp.HelpHint = [](std::uint16_t n) { return GetHelpText(n); };
}
