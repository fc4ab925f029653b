// Draws the sample drawing through the CAD output library, for the peer checks of the
// files: every entity, each text justification, polylines with bulges, a block with an
// insert, layers 0..5, 7 and 16..31, an umlaut and a text holding a tab and a line feed.
//
//   cad_sample dxf|igs|txt|screen STEM [kind=0] [mono=0] [mark=1] [dez=3] [decimals=6]
//              [textmode=1] [polylines=1] [teeth=0]
//
// teeth=1 adds a block of 13 entities inserted at 0 and 30 degrees and a triangle solid.
// Writes STEM.dxf, STEM.igs, STEM.txt or (screen) the display list as STEM.lst. Exit status 1 when the
// output was not written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <string>

#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"
#include "tests/cad/tools/screen_session.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

void DrawSample(std::uint16_t kind, bool teeth) {
  BeginCadDrawing(0, 0, 297, 210);
  WriteCadTables(kind);
  BeginCadBlocks();
  if (teeth) {
    BeginCadBlock("TEETH");
    SetCadLayer(3);
    for (int i = 0; i < 12; ++i) DrawCadLine(3 * i, 0, 3 * i + 1.5L, 4);
    DrawCadArc(18, 0, 0, 180, 18);
    EndCadBlock();
  }
  SetCadLayer(0);
  BeginCadBlock("MARK");
  SetCadLayer(5);
  DrawCadLine(-1, 0, 1, 0);
  DrawCadCircle(0, 0, 0.5L);
  EndCadBlock();
  EndCadBlocks();
  BeginCadEntities();

  // One line per layer.
  const int layers[] = {0, 1, 2, 3, 4, 5, 7, 16, 17, 18, 19, 20, 21, 22, 23,
                        24, 25, 26, 27, 28, 29, 30, 31};
  long double y = 200;
  for (int layer : layers) {
    SetCadLayer(layer);
    DrawCadHorLine(5, y, 40);
    y -= 6;
  }

  SetCadLayer(5);
  DrawCadCircle(80, 180, 10);
  DrawCadArc(110, 180, 30, 150, 10);
  DrawCadArc(140, 180, 360, 0, 5);  // a full turn
  DrawCadSolid(160, 170, 180, 170, 160, 190, 180, 190);

  // Texts in every justification around one point each.
  SetCadLayer(4);
  SetCadTextStyle(2, 0, 3.5, 2.5);
  for (int v = 0; v <= 2; ++v)
    for (int h = 0; h <= 2; ++h) {
      SetCadTextJustify(h, v);
      DrawCadText("J" + std::to_string(h) + std::to_string(v), 80 + 30 * h, 140 - 10 * v);
    }
  SetCadTextJustify(0, 0);
  SetCadTextStyle(2, 15, 5, 0);
  DrawCadText("Ma\x8E Zahnrad", 80, 100);  // code page 437 "Ä"
  SetCadTextStyle(2, 0, 3.5, 2.5);
  DrawCadText("a\tb\nc", 80, 90);

  // Polylines: straight, a half circle, straight again; then an elliptic arc.
  SetCadLayer(3);
  BeginCadPolyline(0);
  AddCadVertex(180, 60, 0);
  AddCadVertex(200, 60, kPi);
  AddCadVertex(220, 60, 0);
  AddCadVertex(220, 80, 0);
  EndCadPolyline();
  DrawCadArcPolyline(250, 60, 0, 90, 20, 1, 0.5L, 30);

  SetCadLayer(0);
  InsertCadBlock("MARK", 200, 120, 30, 2, 2);
  if (teeth) {
    InsertCadBlock("TEETH", 20, 20, 0, 1, 1);
    InsertCadBlock("TEETH", 150, 20, 30, 1, 1);
    DrawCadSolid(100, 10, 110, 10, 105, 18, 100, 10);  // a triangle: fourth corner = first
  }
  SetCadLayer(17);
  DrawCadRectangle(5, 5, 60, 30);
  EndCadBlocks();
}

std::map<std::string, std::string> Options(int argc, char** argv) {
  std::map<std::string, std::string> o = {{"kind", "0"}, {"mono", "0"},     {"mark", "1"},
                                          {"dez", "3"},  {"decimals", "6"}, {"textmode", "1"},
                                          {"polylines", "1"}, {"teeth", "0"}};
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    const auto eq = a.find('=');
    if (eq == std::string::npos || !o.contains(a.substr(0, eq))) {
      std::fprintf(stderr, "cad_sample: unknown option %s\n", argv[i]);
      std::exit(2);
    }
    o[a.substr(0, eq)] = a.substr(eq + 1);
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cad_sample dxf|txt|screen STEM [key=value...]\n");
    return 2;
  }
  const std::string target = argv[1];
  const std::string stem = argv[2];
  auto o = Options(argc, argv);

  InitSharedState();
  InitNumberFormatSettings();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitConfigSettings();
  InitCadSettings();
  InitCadOutput();
  InitGraphicsWindow();
  ProgramIdentity.ProgramName = "VYR1";
  ProgramIdentity.VersionText = "1.0";
  ProgramIdentity.DataFileExt = "vyr";
  ProjectTexts.TextLine[1] = "Stirnradpaar Probe";

  const char* names[6] = {"0", "MITTE", "FUSS", "RAHMEN", "TEXT", "KONTUR"};
  for (int n = 1; n <= 5; ++n) {
    CadSettings.LayerName[n] = names[n];
    CadSettings.LayerColour[n] = n + 1;
  }
  CadSettings.MonochromeLayers = static_cast<std::uint8_t>(std::stoi(o["mono"]));
  CadSettings.Decimals = std::stoi(o["decimals"]);
  CadSettings.TextWidthFactor = 1.0L;
  CadOutputState.PolylineOption = static_cast<std::uint8_t>(std::stoi(o["polylines"]));
  NumberFormatSettings.DecimalMark = static_cast<std::uint16_t>(std::stoi(o["mark"]));
  NumberFormatSettings.Decimals = std::stoi(o["dez"]);
  NumberFormatSettings.CadTextMode = static_cast<std::uint16_t>(std::stoi(o["textmode"]));

  std::uint16_t code = kCadDxf;
  if (target == "txt") code = kCadText;
  if (target == "igs") code = kCadIges;
  if (target == "screen") code = kCadScreen;

  std::optional<ScreenSession> screen;
  if (code == kCadScreen) screen.emplace();

  BatchCadExport = 1;
  CurrentProject.ProjectName = stem;
  if (OpenCadOutput(code, "sample") != CadOutcome::Done) return 1;
  DrawSample(static_cast<std::uint16_t>(std::stoi(o["kind"])), o["teeth"] == "1");
  if (CloseCadOutput() != CadOutcome::Done) return 1;

  if (code == kCadScreen && !ScreenSession::SaveDisplayList(stem + ".lst")) return 1;
  return 0;
}
