#include "cad/dxf_writer.h"

#include <algorithm>
#include <string>

#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/strutil.h"
#include "cad/cad_format.h"
#include "cad/cad_settings.h"
#include "cad/cad_text.h"

namespace {

// Text-style reals: about three significant digits with the "Dezimalstellen" shift, the
// point forced without touching the user's decimal-mark setting.
std::string StyleReal(long double x) {
  std::string s = FmtReal(x);
  CommaToDot(s);
  return s;
}

// Layers 1..5 whose configured name DXF refuses, told once per file.
void ReportRefusedLayerNames() {
  std::string refused;
  for (int n = 1; n <= 5; ++n) {
    const std::string name = CadSettings.LayerName[n].str();
    if (IsValidDxfLayerName(name)) continue;
    if (!refused.empty()) refused += ", ";
    refused += "Layer " + std::to_string(n) + " \"" + BlankControlChars(name) + "\"";
  }
  if (!refused.empty())
    ShowError("Layername in DXF nicht erlaubt, statt dessen wird die Layernummer geschrieben: " +
              refused);
}

}  // namespace

void DxfWriter::Group(std::int32_t code, std::string_view value) {
  WriteDxfGroupCode(code);
  WriteDxfString(value);
}

void DxfWriter::GroupReal(std::int32_t code, long double x) {
  WriteDxfGroupCode(code);
  WriteDxfReal(x);
}

void DxfWriter::GroupInt(std::int32_t code, std::int32_t n) {
  WriteDxfGroupCode(code);
  WriteDxfInt(n);
}

void DxfWriter::EntityHead(std::string_view name) {
  Group(0, name);
  Group(8, CadOutputState.DxfLayerName.str());
}

void DxfWriter::LayerEntry(std::string_view name, std::int32_t colour, std::string_view line_type) {
  Group(0, "LAYER");
  Group(2, name);
  Group(70, "0");
  GroupInt(62, CadSettings.MonochromeLayers ? 1 : colour);
  Group(6, line_type);
}

void DxfWriter::WriteDxfGroupCode(std::int32_t code) {
  std::string s = std::to_string(code);
  if (static_cast<int>(s.size()) < kDxfGroupCodeWidth)
    s.insert(0, static_cast<std::size_t>(kDxfGroupCodeWidth) - s.size(), ' ');
  PutLine(s);
}

void DxfWriter::WriteDxfString(std::string_view s) { PutLine(s); }

void DxfWriter::WriteDxfReal(long double x) { PutLine(FmtFixedDot(CadSettings.Decimals, x)); }

void DxfWriter::WriteDxfInt(std::int32_t n) { PutLine(std::to_string(n)); }

void DxfWriter::WriteDxfHeader(long double xmin, long double ymin, long double xmax,
                               long double ymax) {
  Group(0, "SECTION");
  Group(2, "HEADER");
  // Readers decode the texts by it; Latin-1 and ASCII texts read the same as ANSI_1252.
  Group(9, "$DWGCODEPAGE");
  Group(3, NumberFormatSettings.CadTextMode == 2 || NumberFormatSettings.CadTextMode == 3
               ? kDxfCodePageAnsi
               : kDxfCodePageDos);
  const auto point = [this](std::string_view name, long double x, long double y) {
    Group(9, name);
    GroupReal(10, x);
    GroupReal(20, y);
  };
  point("$EXTMIN", xmin, ymin);
  point("$EXTMAX", xmax, ymax);
  point("$LIMMIN", xmin, ymin);
  point("$LIMMAX", xmax, ymax);
  Group(9, "$LTSCALE");
  Group(40, kDxfLtScale);
  Group(0, "ENDSEC");
}

void DxfWriter::WriteDxfTables(std::uint16_t kind) {
  ReportRefusedLayerNames();
  Group(0, "SECTION");
  Group(2, "TABLES");

  Group(0, "TABLE");
  Group(2, "LTYPE");
  Group(70, kind == kDxfLayerTableFull ? kDxfLtypeCountFull : kDxfLtypeCountSmall);
  for (const DxfLineType& lt : kDxfLineTypes) {
    Group(0, "LTYPE");
    Group(2, lt.name);
    Group(70, "64");
    Group(3, lt.description);
    Group(72, "65");
    Group(73, lt.elements);
    Group(40, lt.length);
    for (std::string_view dash : lt.dashes)
      if (!dash.empty()) Group(49, dash);
  }
  Group(0, "ENDTAB");

  Group(0, "TABLE");
  Group(2, "LAYER");
  GroupInt(70, kDxfLayerCount);
  LayerEntry("0", 1, kDxfLayerLineType[0]);
  for (int n = 1; n <= 5; ++n)
    LayerEntry(DxfLayerName(n), CadSettings.LayerColour[n], kDxfLayerLineType[n]);
  // Every drawing may draw on 16 to 31 (the sheet's tables on 17 and 18): all are defined,
  // so that no reader falls back to an undefined layer's colour.
  for (int n = 16; n <= 31; ++n)
    LayerEntry(std::to_string(n), CadSettings.HighLayerColour[n], "CONTINUOUS");
  Group(0, "ENDTAB");

  Group(0, "TABLE");
  Group(2, "STYLE");
  Group(70, "1");
  Group(0, "STYLE");
  Group(2, kDxfStyleName);
  Group(70, "0");
  Group(40, "0.0");
  Group(41, "1.0");
  Group(50, "0.0");
  Group(71, "0");
  Group(42, "3.5");
  Group(3, UpperStr(CadSettings.TextStyleName.str()));
  Group(4, "");
  // This table's end is read with an unpadded group code.
  PutLine("0");
  PutLine("ENDTAB");
  Group(0, "ENDSEC");
}

void DxfWriter::BeginDxfBlocks() {
  Group(0, "SECTION");
  Group(2, "BLOCKS");
}

void DxfWriter::WriteDxfBlock(std::string_view name) {
  EntityHead("BLOCK");
  Group(2, name);
  Group(70, "0");
  Group(10, "0.0");
  Group(20, "0.0");
}

void DxfWriter::WriteDxfEndBlock() { Group(0, "ENDBLK"); }

void DxfWriter::WriteDxfEndSection() { Group(0, "ENDSEC"); }

void DxfWriter::BeginDxfEntities() {
  Group(0, "SECTION");
  Group(2, "ENTITIES");
}

void SetDxfLayer(std::int32_t layer) {
  std::string name = DxfLayerName(layer);
  if (name.size() > 32) name.resize(32);
  CadOutputState.DxfLayerName = name;
}

void DxfWriter::WriteDxfLine(long double x1, long double y1, long double x2, long double y2) {
  EntityHead("LINE");
  GroupReal(10, x1);
  GroupReal(20, y1);
  GroupReal(11, x2);
  GroupReal(21, y2);
}

void DxfWriter::WriteDxfCircle(long double x, long double y, long double r) {
  EntityHead("CIRCLE");
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(40, r);
}

bool IsFullTurnArc(long double start, long double end) {
  return start == end || (SameExt(start, 0) && SameExt(end, 360)) ||
         (SameExt(start, 360) && SameExt(end, 0));
}

void DxfWriter::WriteDxfArc(long double x, long double y, long double start, long double end,
                            long double r) {
  if (IsFullTurnArc(start, end)) {
    WriteDxfCircle(x, y, r);
    return;
  }
  EntityHead("ARC");
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(40, r);
  GroupReal(50, start);
  GroupReal(51, end);
}

void DxfWriter::WriteDxfText(std::string_view text, long double x, long double y) {
  EntityHead("TEXT");
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(40, CadOutputState.TextHeight);
  Group(1, CadFileText(text));
  Group(7, kDxfStyleName);
  Group(41, StyleReal(CadOutputState.TextWidthFactor));
  Group(50, StyleReal(CadOutputState.TextAngle));
  Group(51, StyleReal(CadOutputState.TextObliqueAngle));
}

void DxfWriter::WriteDxfSolid(long double x1, long double y1, long double x2, long double y2,
                              long double x3, long double y3, long double x4, long double y4) {
  EntityHead("SOLID");
  GroupReal(10, x1);
  GroupReal(20, y1);
  GroupReal(11, x2);
  GroupReal(21, y2);
  GroupReal(12, x3);
  GroupReal(22, y3);
  GroupReal(13, x4);
  GroupReal(23, y4);
}

void DxfWriter::WriteDxfInsert(std::string_view name, long double x, long double y,
                               long double angle, long double sx, long double sy) {
  EntityHead("INSERT");
  Group(2, name);
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(41, sx);
  GroupReal(42, sy);
  GroupReal(50, angle);
}

void DxfWriter::WriteDxfSeqStart(std::uint8_t flags) {
  EntityHead("POLYLINE");
  GroupInt(66, 1);
  if (flags > 0) GroupInt(70, flags);
}

void DxfWriter::WriteDxfVertex(long double x, long double y, long double bulge) {
  EntityHead("VERTEX");
  GroupReal(10, x);
  GroupReal(20, y);
  if (bulge != 0) GroupReal(42, bulge);
}

void DxfWriter::WriteDxfSeqEnd() { EntityHead("SEQEND"); }

void DxfWriter::WriteDxfEof() { Group(0, "EOF"); }

long double BulgeFromAngle(long double angle) { return TanChecked(angle / 4); }

bool IsValidDxfLayerName(std::string_view name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || kDxfBadLayerChars.find(c) != std::string_view::npos;
  });
}

std::string DxfLayerName(std::int32_t layer) {
  if (layer >= 1 && layer <= 5) {
    std::string name = CadSettings.LayerName[layer].str();
    if (IsValidDxfLayerName(name)) return name;
  }
  return std::to_string(layer);
}

void DxfWriter::Layer(std::int32_t layer) { SetDxfLayer(layer); }

void DxfWriter::Vertex(long double x, long double y, long double included_angle) {
  WriteDxfVertex(x, y, BulgeFromAngle(included_angle));
}

bool DxfWriter::TakesPolylines() const { return CadOutputState.PolylineOption != 0; }
