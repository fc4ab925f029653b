// Program entry of vyr1. The usage text and the batch runs need neither a window nor a
// user: they run before any toolkit object exists, on the prompts that never wait, so
// they work without a display. Every other start gets the toolkit and its dialogs.
#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/forms/qt_prompt_ui.h"
#include "base/prompt_ui.h"
#include "base/shared_state.h"
#include "dbase/engine_base.h"
#include "dbase/engine_error.h"
#include "ui/program_init.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  InitAllModules();
  const std::vector<std::string> params(argv + 1, argv + argc);
  std::unique_ptr<QApplication> app;
  std::unique_ptr<QtPromptUi> dialogs;
  if (ClassifyStart(params) == StartKind::Window) {
    app = std::make_unique<QApplication>(argc, argv);
    dialogs = std::make_unique<QtPromptUi>();
    SetPromptUi(dialogs.get());
  }
  ReadStartFiles();
  const StartUpOutcome outcome = StartUp(params);
  // The main window is not part of this build yet.
  if (outcome.GoOn) std::printf("%s\n", ProgramIdentity.ProgramTitle.c_str());
  SetPromptUi(nullptr);
  // The engine closes every open work area; a halt of the engine ends the program with 1.
  tz::EngineDone();
  return tz::HaltRequested() ? 1 : (outcome.GoOn ? 0 : outcome.ExitCode);
}
