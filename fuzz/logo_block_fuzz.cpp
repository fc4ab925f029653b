// libFuzzer target: an arbitrary logo block file (DXF groups) read and drawn on the screen
// target gives no crash, undefined behaviour or hang, whatever its codes, numbers, nesting
// and polylines say.
#include <cstdint>
#include <string>

#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_blocks.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  InitSharedState();
  InitNumberFormatSettings();
  InitPrintDefaults();
  InitCadSettings();
  InitCadOutput();
  RunFlags.ErrorBoxesEnabled = 0;
  CadTarget nothing;
  SetCadTargetOverride(&nothing);
  if (OpenCadOutput(kCadScreen, "f") == CadOutcome::Done) {
    BeginCadDrawing(0, 0, 480, 360);
    const std::string text(reinterpret_cast<const char*>(data), size);
    DefineScreenBlock("LOGO_2", ParseBlockGroups(text));
    InsertCadBlock("LOGO_2", 10, 20, 30, 2, 0.5);
    RunFlags.AbortFlag = 0;
    CloseCadOutput();
  }
  SetCadTargetOverride(nullptr);
  return 0;
}
