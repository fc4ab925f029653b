// Writes the project files the batch-run check works on into the given directory (made
// when missing):
// "beispiel.vyr", the example pair of the program's defaults, and "fatal.vyr", the same
// pair with a helix angle the calculation refuses.
#include <filesystem>
#include <string>

#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/project_file.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  InitSharedState();
  InitNumberFormatSettings();
  InitConfigSettings();
  InitGearPairModule();
  SetProductIdentity();
  if (!WriteProjectFile(dir + "/beispiel.vyr")) return 1;
  GearPairInput.beta = 50;
  return WriteProjectFile(dir + "/fatal.vyr") ? 0 : 1;
}
