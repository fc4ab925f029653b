// The DXF writer: ASCII DXF in line pairs (group code, value) into the file it owns, for
// DXF files and the plotting program's hand-over file. Reals have exactly
// CadSettings.Decimals decimals and '.', whatever the number-format settings say; only the
// TEXT groups 41, 50 and 51 follow the "Dezimalstellen" setting. The writer keeps only the
// current layer name (CadOutputState.DxfLayerName).
//
// Order of a drawing: Header, Tables, optionally BeginBlocks with
// BeginBlock ... EndBlock groups and EndSection, BeginEntities,
// entities, EndSection, End. The output library opens the file, hands it to
// the writer and delivers it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad_file_writer.h"

// The DXF writer behind the output library (codes 1 and 4).
class DxfWriter final : public CadFileWriter {
 public:
  void WriteDxfGroupCode(std::int32_t code);
  void WriteDxfString(std::string_view s);
  void WriteDxfReal(long double x);
  void WriteDxfInt(std::int32_t n);

  // The drawing, in the order the output library calls (see above).
  void Header(long double xmin, long double ymin, long double xmax, long double ymax) override;
  // kind 0: layers 0..5; kind 2: also 16..31.
  void Tables(std::uint16_t kind) override;
  void BeginBlocks() override;
  void BeginBlock(std::string_view name) override;
  void EndBlock() override;
  void EndSection() override;
  void BeginEntities() override;
  void Layer(std::int32_t layer) override;

  void Line(long double x1, long double y1, long double x2, long double y2) override;
  void Circle(long double x, long double y, long double r) override;
  // A CIRCLE for a full turn.
  void Arc(long double x, long double y, long double start, long double end,
           long double r) override;
  void Text(std::string_view text, long double x, long double y) override;
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4) override;
  void Insert(std::string_view name, long double x, long double y, long double angle,
              long double sx, long double sy) override;
  bool TakesPolylines() const override;
  void PolylineBegin(std::uint8_t flags) override;
  // A vertex given by the included angle of the arc to the next one (0: a straight piece).
  void Vertex(long double x, long double y, long double included_angle) override;
  // The same vertex given by its bulge, as the file holds it.
  void WriteDxfVertex(long double x, long double y, long double bulge);
  void PolylineEnd() override;
  // The EOF record; the output library then delivers the file.
  void End() override;

 protected:
  void Finish() override;

 private:
  // Bounds of what a drawing holds; empty until a point is added.
  struct Box {
    long double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    bool empty = true;
    void Add(long double x, long double y);
    void Add(const Box& b);
  };
  // Where drawn geometry goes: a block's bounds while it is defined, else the drawing's.
  Box& Bounds();
  void AddArc(long double x, long double y, long double r, long double start, long double end);
  void AddBulge(long double x1, long double y1, long double x2, long double y2, long double bulge);
  // A line of the file; after the header everything waits for the drawing's end, so that
  // the header's extents can hold every entity.
  void Out(std::string_view line);

  void Group(std::int32_t code, std::string_view value);
  void GroupReal(std::int32_t code, long double x);
  void GroupInt(std::int32_t code, std::int32_t n);
  void EntityHead(std::string_view name);
  void LayerEntry(std::string_view name, std::int32_t colour, std::string_view line_type);

  bool holding_ = false;
  std::vector<std::string> held_;
  std::size_t extents_at_ = 0;  // held_ index of the $EXTMIN x value
  Box sheet_, drawing_, block_;
  std::string block_name_;
  bool in_block_ = false;
  std::map<std::string, Box, std::less<>> blocks_;
  // The polyline's last vertex, whose bulge curves the segment to the next one.
  bool vertex_pending_ = false;
  long double vx_ = 0, vy_ = 0, vbulge_ = 0;
};

// $LTSCALE of a sheet: the line types' pattern lengths grow with the sheet, 15 on a sheet
// 297 wide (A4 across).
long double DxfLineTypeScale(long double width, long double height);

// Sets the current layer name (CadOutputState.DxfLayerName); writes nothing. The text
// writer keeps the name the same way.
void SetDxfLayer(std::int32_t layer);

// Start and end angles (degrees) that make a full circle: equal, or 0 and 360 either way
// within the tolerance.
bool IsFullTurnArc(long double start, long double end);

// tan(angle / 4) of an included angle in radians.
long double BulgeFromAngle(long double angle);

// The group-8 name of a layer: "0", the configured names of layers 1..5, else the number. A
// configured name DXF does not accept is written as the layer's number.
std::string DxfLayerName(std::int32_t layer);
bool IsValidDxfLayerName(std::string_view name);
