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
  void Header(long double xmin, long double ymin, long double xmax, long double ymax) override;
  void BeginBlocks() override;
  void BeginBlock(std::string_view name) override;
  void EndBlock() override;
  void BeginEntities() override;
  // Keeps the layer name as the DXF writer does; writes nothing.
  void Layer(std::int32_t layer) override;
  void Line(long double x1, long double y1, long double x2, long double y2) override;
  void Circle(long double x, long double y, long double r) override;
  // centre, radius, start, end; a CIRCLE record for a full turn.
  void Arc(long double x, long double y, long double start, long double end,
           long double r) override;
  void Text(std::string_view text, long double x, long double y) override;
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4) override;
  void Insert(std::string_view name, long double x, long double y, long double angle,
              long double sx, long double sy) override;
  // The EOF record; the output library then delivers the file.
  void End() override;

 private:
  // The keyword ends in a tab, the values are separated by one, none ends the line.
  void Record(std::string_view keyword, std::initializer_list<std::string> values);
};
