/*
 * Splits a drawing number into kind, gear and item, then calls the matching entry of
 * ExportRoutines. The table is read at each call, so an entry replaced at run time takes effect
 * with the next drawing.
 */
#include "ui/export_drawing.h"

#include "cad/life_diagram.h"
#include "cad/mfg_drawing.h"
#include "cad/tooth_form_drawing.h"

TExportRoutines ExportRoutines = DefaultExportRoutines();

TExportRow ExportDrawingRow(std::uint16_t j) {
  auto row = [](ExportKind kind, std::uint16_t gear, std::uint16_t item) {
    return TExportRow{kind, gear, item};
  };
  if (j >= 1 && j <= 8) return row(ExportKind::Manufacturing, 1, j);
  if (j >= 9 && j <= 16) return row(ExportKind::Manufacturing, 2, j - 8);
  // Each block of eight restarts its items at 1: j = 20 gives item 4 of gear 1, j = 28 item 4 of
  // gear 2.
  if (j >= 17 && j <= 24) return row(ExportKind::ToothForm, 1, j - 16);
  if (j >= 25 && j <= 32) return row(ExportKind::ToothForm, 2, j - 24);
  if (j == 33 || j == 34) return row(ExportKind::LifeDiagram, 0, j - 32);
  // The default row has kind None, which ExportDrawing reports as NoDrawing.
  return {};
}

TExportRoutines DefaultExportRoutines() {
  TExportRoutines r;
  r.ManufacturingDrawing = [](std::uint16_t code, std::uint16_t gear, std::uint16_t kind) {
    ManufacturingDrawing(code, gear, kind);
  };
  r.ToothFormDrawing = &ToothFormDrawing;
  r.ShowLifeDiagram = &ShowLifeDiagram;
  return r;
}

ExportOutcome ExportDrawing(std::uint16_t code, std::uint16_t j) {
  const TExportRow row = ExportDrawingRow(j);
  const TExportRoutines& r = ExportRoutines;
  switch (row.Kind) {
    case ExportKind::Manufacturing:
      // Calling an empty std::function would throw, so each entry is tested first.
      if (!r.ManufacturingDrawing) return ExportOutcome::NotBuilt;
      r.ManufacturingDrawing(code, row.Gear, row.Item);
      return ExportOutcome::Called;
    case ExportKind::ToothForm:
      if (!r.ToothFormDrawing) return ExportOutcome::NotBuilt;
      r.ToothFormDrawing(code, row.Gear, row.Item, kDirect);
      return ExportOutcome::Called;
    case ExportKind::LifeDiagram:
      if (!r.ShowLifeDiagram) return ExportOutcome::NotBuilt;
      // Here the item comes first and the code second, the reverse of the other two routines; both
      // are std::uint16_t, so the compiler would not notice a swap.
      r.ShowLifeDiagram(row.Item, code);
      return ExportOutcome::Called;
    case ExportKind::None:
      break;
  }
  return ExportOutcome::NoDrawing;
}

void InitExportDrawing() { ExportRoutines = DefaultExportRoutines(); }
