// Writes a configuration file "vyr1.cfg" with the built-in values, except that the
// database, PLT, EDI, temporary and default data directories are "./": the directory the
// program starts in, which is also where it stays after the login when the users'
// directories lie there. A relative entry keeps working where the absolute path would be
// too long for its field.
//
//   vyr1_make_config DIRECTORY [TEMPORARY_DIRECTORY]
//
// The second argument replaces the temporary directory (tests of an unusable one).
#include <iostream>
#include <string>

#include "base/config.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "ui/program_init.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: vyr1_make_config DIRECTORY [TEMPORARY_DIRECTORY]\n";
    return 2;
  }
  InitAllModules();
  SetProductIdentity();
  auto& d = Directories;
  d.DbfDir = "./";
  d.PltDir = "./";
  d.EdiDir = "./";
  d.TempDir = argc == 3 ? argv[2] : "./";
  d.DefaultDataDir = "./";
  d.ProgramPath = argv[1];
  RunFlags.AbortFlag = 0;
  WriteConfig();
  if (RunFlags.AbortFlag) {
    std::cerr << "vyr1_make_config: " << ConfigFileName() << " not written\n";
    return 1;
  }
  return 0;
}
