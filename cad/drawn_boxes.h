// The boxes of what a CAD output has drawn: a target that takes every call of the output
// beside its real target and keeps the axis-parallel box of each entity (texts by their
// height and width factor, arcs by their sweep, inserts by the boxes of their block). The
// logos, placed once the drawing is known, look here for a place clear of the views.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad_target.h"

struct TBox {
  long double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// Whether the insides of two boxes overlap (a line meets a box it crosses; boxes that only
// touch do not meet).
bool BoxesMeet(const TBox& a, const TBox& b);
// Whether inner lies within outer, edges included.
bool BoxWithin(const TBox& inner, const TBox& outer);
// Where a block's box lies once the block is inserted at x, y with scale s in both directions.
TBox InsertedBox(const TBox& box, long double x, long double y, long double s);

class DrawnBoxes final : public CadTarget {
 public:
  // Forgets the drawing and its blocks.
  void Reset();
  // Whether any entity drawn outside block definitions meets box.
  bool Meets(const TBox& box) const;
  // The box around everything drawn outside block definitions; false when nothing was.
  bool Extent(TBox& box) const;

  void BeginBlock(std::string_view name) override;
  void EndBlock() override;
  void Line(long double x1, long double y1, long double x2, long double y2) override;
  void Circle(long double x, long double y, long double r) override;
  void Arc(long double x, long double y, long double start, long double end,
           long double r) override;
  void Text(std::string_view text, long double x, long double y) override;
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4) override;
  void Insert(std::string_view name, long double x, long double y, long double angle,
              long double sx, long double sy) override;
  bool TakesPolylines() const override { return true; }
  void PolylineBegin(std::uint8_t flags) override;
  void Vertex(long double x, long double y, long double included_angle) override;

 private:
  void Add(const TBox& box);
  std::vector<TBox>& Open();

  std::vector<TBox> drawing_;
  std::map<std::string, std::vector<TBox>, std::less<>> blocks_;
  std::string block_;  // the block being defined; empty outside definitions
  bool in_block_ = false;
  bool has_vertex_ = false;
  long double vx_ = 0, vy_ = 0, vangle_ = 0;  // the previous vertex and its segment's angle
};
