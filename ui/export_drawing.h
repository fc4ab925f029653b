// The drawing numbers of the command-line export "/CADi:j": which drawing routine j names,
// for which gear and which kind or item. Each routine is an entry of ExportRoutines, so a
// drawing added later only installs its entry, and tests can record the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The routine a drawing number calls.
enum class ExportKind { None, Manufacturing, ToothForm, LifeDiagram };

struct TExportRow {
  ExportKind Kind = ExportKind::None;
  std::uint16_t Gear = 0;  // 1 or 2; 0 for the diagrams
  std::uint16_t Item = 0;  // MfgDrawingKind, ToothFormItem or LifeDiagramKind
};

// 1..8 manufacturing drawing of gear 1 (kind j), 9..16 of gear 2 (kind j − 8), 17..24
// tooth-form drawing of gear 1 (item j − 16), 25..32 of gear 2 (item j − 24), 33 and 34
// the service-life and safety diagrams; anything else names no drawing.
TExportRow ExportDrawingRow(std::uint16_t j);

// The drawing routines. An empty entry is a drawing this version does not have.
struct TExportRoutines {
  std::function<void(std::uint16_t code, std::uint16_t gear, std::uint16_t kind)>
      ManufacturingDrawing;
  std::function<void(std::uint16_t code, std::uint16_t gear, std::uint16_t item,
                     std::uint16_t direct)>
      ToothFormDrawing;
  std::function<void(std::uint16_t kind, std::uint16_t code)> ShowLifeDiagram;
};
extern TExportRoutines ExportRoutines;
// The routines this version has.
TExportRoutines DefaultExportRoutines();

enum class ExportOutcome {
  Called,     // the drawing routine ran (whether it wrote its output is for the caller to see)
  NoDrawing,  // j names no drawing
  NotBuilt,   // j names a drawing this version does not have
};

// Calls the routine of drawing number j for the target code; tooth-form drawings without
// questions (direct 1).
ExportOutcome ExportDrawing(std::uint16_t code, std::uint16_t j);

// Module start: the default routines.
void InitExportDrawing();
