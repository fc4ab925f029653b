// The one interface behind which every CAD target sits: the DXF writer (files and the
// plotter hand-over), the IGES writer, the tab-separated text writer and the screen. The
// output library (cad/cad_output.h) adds the origin, places texts by their justification
// and turns polylines into lines and arcs for targets without polylines; a target only
// writes what it receives. Text height, width factor, angle and obliquing angle are read
// from CadOutputState.
//
// Every operation has a do-nothing default, so a target overrides what its format has.
// Tests install a recording target with SetCadTargetOverride.
#pragma once

#include <cstdint>
#include <string_view>

class CadTarget {
 public:
  virtual ~CadTarget() = default;

  // The output opened (its file, if it has one, is open for writing).
  virtual void Begin() {}

  // Sections: the drawing's extents, the tables (layer-table kind), block definitions, the
  // entities. EndSection ends the blocks and the entities alike.
  virtual void Header(long double /*xmin*/, long double /*ymin*/, long double /*xmax*/,
                      long double /*ymax*/) {}
  virtual void Tables(std::uint16_t /*kind*/) {}
  virtual void BeginBlocks() {}
  virtual void BeginBlock(std::string_view /*name*/) {}
  virtual void EndBlock() {}
  virtual void EndSection() {}
  virtual void BeginEntities() {}

  // Styles.
  virtual void Layer(std::int32_t /*layer*/) {}
  virtual void LineStyle(std::uint16_t /*style*/) {}
  // The arguments of SetCadTextStyle as given (the state already holds the result).
  virtual void TextStyle(std::int32_t /*font*/, long double /*angle*/, long double /*height*/,
                         long double /*width*/) {}

  // Entities, origin added. Angles in degrees, counter-clockwise.
  virtual void Line(long double /*x1*/, long double /*y1*/, long double /*x2*/,
                    long double /*y2*/) {}
  virtual void Circle(long double /*x*/, long double /*y*/, long double /*r*/) {}
  virtual void Arc(long double /*x*/, long double /*y*/, long double /*start*/,
                   long double /*end*/, long double /*r*/) {}
  // text in code page 437, never empty, without control characters.
  virtual void Text(std::string_view /*text*/, long double /*x*/, long double /*y*/) {}
  // Corners in DXF order: the fourth follows the second.
  virtual void Solid(long double /*x1*/, long double /*y1*/, long double /*x2*/,
                     long double /*y2*/, long double /*x3*/, long double /*y3*/,
                     long double /*x4*/, long double /*y4*/) {}
  // Insertion point as given (no origin).
  virtual void Insert(std::string_view /*name*/, long double /*x*/, long double /*y*/,
                      long double /*angle*/, long double /*sx*/, long double /*sy*/) {}

  // Polylines reach only a target that takes them; the others get lines and arcs.
  virtual bool TakesPolylines() const { return false; }
  virtual void PolylineBegin(std::uint8_t /*flags*/) {}
  // included_angle: radians, of the segment from this vertex to the next; 0 straight.
  virtual void Vertex(long double /*x*/, long double /*y*/, long double /*included_angle*/) {}
  virtual void PolylineEnd() {}

  // The end of the output: the end record of a file, the repaint of the screen.
  virtual void End() {}
};
