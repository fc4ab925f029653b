/*
 * Holds the drawing device for the help pictures, with a do-nothing object when none is installed,
 * and tests picture files.
 */
#include "base/help_device.h"

#include "base/fileops.h"
#include "base/prompt_ui.h"
#include "base/shared_state.h"
#include "base/strutil.h"

namespace {

HelpDrawingDevice g_no_drawing;
HelpDrawingDevice* g_device = nullptr;

}  // namespace

void HelpDrawingDevice::CheckFile(const std::string& name) {
  if (FileCanOpen(name)) return;
  std::string shown;
  // Blanks go only from the shown name; the test used it unchanged.
  for (char c : name)
    if (c != ' ') shown += c;
  Ui().Message(DosToAnsi(ProgramIdentity.ProgramTitle.str()), shown + " nicht gefunden !");
  RunFlags.AbortFlag = 1;
}

HelpDrawingDevice& HelpDevice() { return g_device ? *g_device : g_no_drawing; }

void SetHelpDevice(HelpDrawingDevice* device) { g_device = device; }
