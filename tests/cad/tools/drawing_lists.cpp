// Display lists of every drawing of a project on the screen: the tooth-form pictures 1..8
// and the manufacturing drawings 1..8 of both gears, for comparing the screen pictures of
// two builds with dlist_png and png_compare.
//
//   drawing_lists PROJECT.vyr OUT_DIR
//
// Writes OUT_DIR/tooth_G_I.lst and OUT_DIR/mfg_G_K.lst (G gear, I item, K kind). Exit
// status 1 when the project cannot be read or a list cannot be written.
#include <string>

#include "cad/cad_format.h"
#include "cad/mfg_drawing.h"
#include "cad/tooth_form_drawing.h"
#include "tests/cad/tools/screen_session.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string out = std::string(argv[2]) + "/";
  if (!LoadCalculatedProject(argv[1])) return 1;

  const ScreenSession screen;
  bool ok = true;
  for (std::uint16_t gear : {1, 2}) {
    for (std::uint16_t item = kItemTooth; item <= kItemGearPair; ++item) {
      RunFlags.AbortFlag = 0;
      ToothFormDrawing(kCadScreen, gear, item, kDirect);
      ok &= ScreenSession::SaveDisplayList(out + "tooth_" + std::to_string(gear) + "_" +
                                           std::to_string(item) + ".lst");
    }
    for (std::uint16_t kind = kMfgFrontView; kind <= kMfgGearDataTest; ++kind) {
      RunFlags.AbortFlag = 0;
      ManufacturingDrawing(kCadScreen, gear, kind);
      ok &= ScreenSession::SaveDisplayList(out + "mfg_" + std::to_string(gear) + "_" +
                                           std::to_string(kind) + ".lst");
    }
  }
  return ok ? 0 : 1;
}
