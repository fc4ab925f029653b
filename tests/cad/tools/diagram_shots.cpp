// Display lists of the diagrams for a look by eye (scripts/diagram-screenshots): the
// service-life and safety diagrams of a project, and a sheet with dimensions, a hatched
// face with a break line and a diagram with every marker.
//
//   diagram_shots PROJECT.vyr OUT_DIR
//
// Writes OUT_DIR/life.lst, safety.lst and kit.lst. Exit status 1 when the project cannot be
// read or a list cannot be written.
#include <cmath>
#include <string>

#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/diagram.h"
#include "cad/dimension.h"
#include "cad/hatching.h"
#include "cad/life_diagram.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "tests/cad/tools/screen_session.h"

namespace {

void DrawKit() {
  BeginCadDrawing(0, 0, 160, 120);
  WriteCadTables(2);
  BeginCadEntities();
  SetCadLayer(5);
  DrawDimensionX("40", "0.1", "-0.1", 10, 20, 50, 20, 10);
  DrawDimensionX("8", "0.05", "0", 60, 20, 68, 20, 10);
  DrawDimensionY("30", "0.2", "0", 10, 30, 10, 60, 4);

  ResetHatchPolygon();
  for (int i = 0; i <= 20; ++i) {
    const long double a = kPi * i / 20;
    AddHatchPoint(45 + 20 * std::cos(a), 40 + 12 * std::sin(a) + 4 * std::sin(5 * a));
  }
  SetCadLayer(5);
  DrawBreakLine(true, 25, 40, 65, 40, 1.5L);
  HatchCollectedPolygon(0, 0, 45);

  SetDiagramSize(70, 50);
  SetDiagramOrigin(82, 55);
  DrawDiagramAxes("x", "y", "Marker", 0, 0, 95, 47, 2);
  for (int kind = 1; kind <= 4; ++kind) {
    SetCadLayer(16 + kind);
    for (int x = 0; x < 93; x += 3)
      DrawDiagramMarkedLine(kind, x, 10 * kind + 5 * std::sin(x / 10.0L), x + 3,
                            10 * kind + 5 * std::sin((x + 3) / 10.0L));
  }
  ResetDiagramWindow();
  EndCadBlocks();
}

bool Save(const std::string& file) { return ScreenSession::SaveDisplayList(file); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string out = std::string(argv[2]) + "/";
  if (!LoadCalculatedProject(argv[1])) return 1;
  ResetDiagramWindow();
  InitHatching();

  const ScreenSession screen;
  BatchCadExport = 1;

  bool ok = true;
  ShowLifeDiagram(kServiceLifeDiagram, kCadScreen);
  ok &= Save(out + "life.lst");
  ShowLifeDiagram(kSafetyDiagram, kCadScreen);
  ok &= Save(out + "safety.lst");
  if (OpenCadOutput(kCadScreen, "kit") == CadOutcome::Done) {
    DrawKit();
    CloseCadOutput();
    ok &= Save(out + "kit.lst");
  }
  return ok ? 0 : 1;
}
