// Program entry of vyr1. The start-up and the command-line modes that need no window run
// before any toolkit object exists, so "/?" and the batch report "/I" work without a
// display.
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "base/shared_state.h"
#include "dbase/engine_base.h"
#include "dbase/engine_error.h"

int main(int argc, char** argv) {
  InitAllModules();
  ReadStartFiles();
  const std::vector<std::string> args(argv + 1, argv + argc);
  int exit_code = 0;
  if (const auto batch_code = RunWindowlessCommandLine(args)) {
    exit_code = *batch_code;
  } else {
    // The main window is not part of this build yet.
    std::printf("%s\n", ProgramIdentity.ProgramTitle.c_str());
  }
  // The engine closes every open work area; a halt of the engine ends the program with 1.
  tz::EngineDone();
  return tz::HaltRequested() ? 1 : exit_code;
}
