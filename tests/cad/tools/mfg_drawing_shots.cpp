// Display lists of the manufacturing drawing on the screen, for a look by eye
// (scripts/mfg-drawing-screenshots): the A4 sheet and the gear-data/test table of gear 1.
//
//   mfg_drawing_shots PROJECT.vyr OUT_DIR
//
// Writes OUT_DIR/kind7.lst and kind8.lst. Exit status 1 when the project cannot be read or
// a list cannot be written.
#include <string>

#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/mfg_drawing.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "tests/cad/tools/screen_session.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string out = std::string(argv[2]) + "/";
  if (!LoadCalculatedProject(argv[1])) return 1;

  const ScreenSession screen;
  bool ok = true;
  for (std::uint16_t kind : {kMfgSheet, kMfgGearDataTest}) {
    RunFlags.AbortFlag = 0;
    ManufacturingDrawing(kCadScreen, 1, kind);
    ok &= ScreenSession::SaveDisplayList(out + "kind" + std::to_string(kind) + ".lst");
  }
  return ok ? 0 : 1;
}
