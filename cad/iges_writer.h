// The IGES writer (CAD code 2): fixed 80-column records in the Start, Global, Directory
// Entry, Parameter Data and Terminate sections, into the file it owns. S, G and D records
// go straight into the file; the P records are collected in memory and appended when the
// drawing ends. Blocks become subfigure definitions (308) with instances (408, after a 124
// matrix when turned). The output library opens the file, hands it to the writer and
// delivers it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad_file_writer.h"

// A real of the parameter data: 3 decimals (d for other entries) shifted by the
// "Dezimalstellen" setting, '.' whatever the decimal mark, 0 below 1e-8.
std::string FmtIgesReal(long double x, int d = 3);
// nH followed by the text; n counts bytes.
std::string IgesHollerith(std::string_view text);

class IgesWriter final : public CadFileWriter {
 public:
  // The writer's counters, pointers and subfigures start again (every output).
  void Begin() override;
  // The S and G records; file is the output's name.
  void WriteIgesStartGlobal(std::string_view file, long double max_coordinate);
  void Header(long double xmin, long double ymin, long double xmax, long double ymax) override;
  void BeginBlock(std::string_view name) override;
  void EndBlock() override;
  // Colour and line font of the following entities.
  void Layer(std::int32_t layer) override;
  void Line(long double x1, long double y1, long double x2, long double y2) override;
  void Circle(long double x, long double y, long double r) override;
  // The start and end points from the angles; a circle for a full turn.
  void Arc(long double x, long double y, long double start, long double end,
           long double r) override;
  // The same arc given by its centre, start point and end point, counter-clockwise.
  void WriteIgesArc(long double cx, long double cy, long double sx, long double sy, long double ex,
                    long double ey);
  // Corners in DXF order.
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4) override;
  void Text(std::string_view text, long double x, long double y) override;
  void Insert(std::string_view name, long double x, long double y, long double angle,
              long double sx, long double sy) override;
  // The collected P records and the T record; the output library then delivers the file.
  void End() override;

 private:
  struct Subfigure {
    std::string name;
    int definition = 0;  // D sequence number of the 308
  };
  void WriteIgesRecord(std::string_view data, std::string_view tail, char letter);
  void WriteIgesParameterData(std::string_view data);
  // Writes one entity: its parameter groups, then its two D records.
  void WriteIgesEntity(int number, const std::vector<std::string>& groups, std::string_view matrix,
                       std::string_view form, std::string_view label, bool member,
                       bool force_member_status);

  int s_ = 0, g_ = 0, d_ = 0, p_ = 0;
  int entity_ = -1;
  int param_ = 1;
  int param_lines_ = 0;
  int colour_ = 0;
  int font_ = 1;
  bool collecting_ = false;
  std::vector<int> members_;
  std::vector<Subfigure> subfigures_;
  std::string open_name_;
  std::string p_records_;
};

// The writer CadOutputHooks.IgesWriter starts with.
IgesWriter& TheIgesWriter();
