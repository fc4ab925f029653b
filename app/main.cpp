// Program entry of vyr1. The usage text and the batch runs need neither a window nor a
// user: they run on the prompts that never wait, without the toolkit even loaded, so they
// work without a display and start fast. Every other start loads the window part and opens
// the main window.
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/window_library.h"
#include "cad/plot_command.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_module.h"
#include "dbase/engine_base.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "ui/program_init.h"
#include "ui/startup.h"

namespace {

// Where the toolkit finds a screen: a display named, or a platform chosen (the headless one).
bool WindowSystemNamed() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return DisplayAvailable() || (platform && *platform);
}

}  // namespace

int main(int argc, char** argv) {
  // Over a file size limit (ulimit -f) a write fails and is reported like a full disk,
  // instead of the signal ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  int status = 0;
  // Every stage is an entry point for the engine's halt: it ends there, and the program
  // ends with 1.
  const bool started = tz::RunEngineCommand([] { InitAllModules(); });
  // The plotting program is started as a process of its own: a batch export to the plotter
  // needs no window for it either, only the toolkit's process start.
  SetPlotProgramStarter(&StartPlotProgramThroughWindowPart);
  const std::vector<std::string> params(argv + 1, argv + argc);
  if (!started) {
    status = 1;
  } else if (ClassifyStart(params) == StartKind::Window) {
    if (WindowSystemNamed()) {
      status = RunWindowPart(argc, argv, params);
    } else {
      ReportNoDisplay();
      status = 1;
    }
  } else {
    tz::RunEngineCommand([&] {
      ReadStartFiles();
      const StartUpOutcome outcome = StartUp(params);
      status = outcome.GoOn ? 0 : outcome.ExitCode;
    });
  }
  // The indexes of every area are closed, then the areas; a halt of the engine ends the
  // program with 1.
  tz::RunEngineCommand([] {
    tz::IndexDone();
    tz::DoneWorkAreas();
    tz::EngineDone();
  });
  return tz::HaltRequested() ? 1 : status;
}
