// Display lists of the tooth-form pictures as the main window's views show them, for a look
// by eye (scripts/tooth-form-screenshots): tooth gap, gap with the envelope, whole gear,
// meshing picture and gear pair of a project.
//
//   tooth_form_shots PROJECT.vyr OUT_DIR
//
// Writes OUT_DIR/item2.lst, item3.lst, item4.lst, item7.lst and item8.lst. Exit status 1
// when the project cannot be read or a list cannot be written.
#include <string>

#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/tooth_form_drawing.h"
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
  for (std::uint16_t item : {kItemGap, kItemGapEnvelope, kItemGear, kItemMesh, kItemGearPair}) {
    RunFlags.AbortFlag = 0;
    ToothFormDrawing(kCadScreen, 1, item, kDirect);
    ok &= ScreenSession::SaveDisplayList(out + "item" + std::to_string(item) + ".lst");
  }
  return ok ? 0 : 1;
}
