// The tab-separated CAD text writer: one record a line into the file it owns, the keyword
// first, values separated by one tab each. Numbers have exactly CadSettings.Decimals
// decimals and the user's decimal mark (NumberFormatSettings.DecimalMark 2 gives ','). The
// file has no layers, colours, line types or styles.
//
// Order of a drawing: MINMAX, optionally SECTION BLOCKS with BLOCK ... END OF BLOCK groups,
// SECTION ENTITIES, entities and inserts, EOF. Polylines arrive as LINE and ARC records.
// The output library opens the file, hands it to the writer and delivers it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "cad/cad_file_writer.h"

// A number as the text file writes it.
std::string TxtNumber(long double x);

// The text writer behind the output library (code 5).
class TxtWriter final : public CadFileWriter {
 public:
  void WriteTxtMinMax(long double xmin, long double ymin, long double xmax, long double ymax);
  void BeginTxtBlocks();
  void WriteTxtBlock(std::string_view name);
  void WriteTxtEndBlock();
  void BeginTxtEntities();
  void WriteTxtLine(long double x1, long double y1, long double x2, long double y2);
  void WriteTxtCircle(long double x, long double y, long double r);
  // centre, radius, start, end; a CIRCLE record for a full turn.
  void WriteTxtArc(long double x, long double y, long double start, long double end, long double r);
  void WriteTxtText(std::string_view text, long double x, long double y);
  void WriteTxtSolid(long double x1, long double y1, long double x2, long double y2, long double x3,
                     long double y3, long double x4, long double y4);
  void WriteTxtInsert(std::string_view name, long double x, long double y, long double angle,
                      long double sx, long double sy);
  // Keeps the layer name as the DXF writer does; writes nothing.
  void SetTxtLayer(std::int32_t layer);
  // The EOF record; the output library then delivers the file.
  void WriteTxtEof();

  // The output library's calls.
  void Header(long double xmin, long double ymin, long double xmax, long double ymax) override {
    WriteTxtMinMax(xmin, ymin, xmax, ymax);
  }
  void BeginBlocks() override { BeginTxtBlocks(); }
  void BeginBlock(std::string_view name) override { WriteTxtBlock(name); }
  void EndBlock() override { WriteTxtEndBlock(); }
  void BeginEntities() override { BeginTxtEntities(); }
  void Layer(std::int32_t layer) override { SetTxtLayer(layer); }
  void Line(long double x1, long double y1, long double x2, long double y2) override {
    WriteTxtLine(x1, y1, x2, y2);
  }
  void Circle(long double x, long double y, long double r) override { WriteTxtCircle(x, y, r); }
  void Arc(long double x, long double y, long double start, long double end,
           long double r) override {
    WriteTxtArc(x, y, start, end, r);
  }
  void Text(std::string_view text, long double x, long double y) override {
    WriteTxtText(text, x, y);
  }
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4) override {
    WriteTxtSolid(x1, y1, x2, y2, x3, y3, x4, y4);
  }
  void Insert(std::string_view name, long double x, long double y, long double angle,
              long double sx, long double sy) override {
    WriteTxtInsert(name, x, y, angle, sx, sy);
  }
  void End() override { WriteTxtEof(); }

 private:
  // The keyword ends in a tab, the values are separated by one, none ends the line.
  void Record(std::string_view keyword, std::initializer_list<std::string> values);
};
