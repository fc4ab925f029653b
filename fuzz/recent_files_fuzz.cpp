// libFuzzer target: the recent-files file of arbitrary bytes is read without a crash or
// undefined behaviour, and the list it gives is written to a file that reads back to the
// same list.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/prompts.h"
#include "base/recent_files.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "fuzz_scratch.h"
#include "quiet_prompts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitPrompts();
  InstallQuietPrompts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitSharedState();
  ProgramIdentity.FileStem = "vyr1";
  Directories.ProgramPath = ScratchDir() + "/";
  CurrentProject.ProjectDir = ScratchDir() + "/";
  WriteScratchFile(SessionFileName(), {reinterpret_cast<const char*>(data), size});
  ReadSessionFile();
  const auto read = RecentFiles;
  WriteSessionFile();
  if (RunFlags.AbortFlag) std::abort();
  for (auto& entry : RecentFiles) entry = "changed";
  ReadSessionFile();
  if (RecentFiles != read) std::abort();
  EmptyScratchDir();
  return 0;
}
