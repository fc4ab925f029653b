// libFuzzer target: a project file of arbitrary bytes is read whole or not at all. A refused
// file leaves every part of the project as it was; an accepted one is saved again, and the
// saved file reads back and saves to the same bytes (the file keeps reals to its decimals,
// so the first save may round). Never a crash or undefined behaviour.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/project_file.h"
#include "calc/project_records.h"
#include "fuzz_scratch.h"
#include "quiet_prompts.h"

namespace {

// Everything a project file holds.
struct Project {
  TGearPairData gear;
  TProjectTexts texts;
  TChangeLog changes;
  TDrawingInfo info;
  TDocumentList documents;

  bool operator==(const Project&) const = default;
};

Project Current() {
  Project p{GearPairData, ProjectTexts, ChangeLog, DrawingInfo, DocumentList};
  // Results are no part of the file (and some start as NaN).
  p.gear.GearResults = {};
  p.gear.GearPairResults = {};
  return p;
}

void Reset() {
  InitSharedState();
  InitNumberFormatSettings();
  InitGearPairModule();
  SetProductIdentity();
  InitProjectRecords();
  RunFlags.AbortFlag = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitPrompts();
  InstallQuietPrompts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = ScratchDir() + "/input.vyr";
  const std::string saved = ScratchDir() + "/saved.vyr";
  WriteScratchFile(input, {reinterpret_cast<const char*>(data), size});
  Reset();
  const Project before = Current();
  const ProjectReadResult read = ReadProjectFile(input);
  if (read.status != ProjectReadStatus::Ok) {
    if (!(Current() == before)) std::abort();
  } else {
    if (!WriteProjectFile(saved)) std::abort();
    const std::string bytes = ReadScratchFile(saved);
    Reset();
    if (ReadProjectFile(saved).status != ProjectReadStatus::Ok) std::abort();
    if (!WriteProjectFile(saved) || ReadScratchFile(saved) != bytes) std::abort();
  }
  EmptyScratchDir();
  return 0;
}
