// Program entry of vyr1. The start-up and the command-line modes that need no window run
// before any toolkit object exists, so "/?" and the batch report "/I" work without a
// display.
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "base/shared_state.h"

int main(int argc, char** argv) {
  InitAllModules();
  ReadStartFiles();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto exit_code = RunWindowlessCommandLine(args)) return *exit_code;
  // The main window is not part of this build yet.
  std::printf("%s\n", ProgramIdentity.ProgramTitle.c_str());
  return 0;
}
