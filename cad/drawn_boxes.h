// The boxes of what a CAD output has drawn: a target that takes every call of the output
// beside its real target and judges the axis-parallel box of each entity (texts by their
// height and width factor, arcs by their sweep, inserts by the boxes of their block). The
// logos, placed once the drawing is known, look here for a place clear of the views: the
// few places they may take are known before the drawing's entities, so each box is judged
// against them as it comes and none is kept (a drawing may have hundreds of thousands).
#pragma once

#include <cstdint>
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
  // Forgets the drawing, its blocks and the places watched.
  void Reset();
  // From now on only whether the drawing meets each of `places` is kept: the boxes drawn so
  // far outside block definitions are judged against them and forgotten, and so is every
  // box drawn afterwards as it comes.
  void Watch(std::vector<TBox> places);
  // Whether any entity drawn outside block definitions meets box. Once places are watched,
  // only they are known: any other box counts as met.
  bool Meets(const TBox& box) const;
  // The box around everything drawn outside block definitions; false when nothing was.
  // Known only while no places are watched.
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
  void Judge(const TBox& box);

  std::vector<TBox> drawing_;  // while no places are watched
  std::map<std::string, std::vector<TBox>, std::less<>> blocks_;
  std::vector<TBox>* open_ = nullptr;  // the boxes of the block being defined, if any
  bool watching_ = false;
  std::vector<TBox> places_;
  std::vector<std::uint8_t> met_;  // 1: something drawn meets places_[i]
  std::size_t unmet_ = 0;
  struct Band {
    TBox hull;                // around its places
    std::size_t first, last;  // its places in places_
  };
  std::vector<Band> bands_;
  bool has_vertex_ = false;
  long double vx_ = 0, vy_ = 0, vangle_ = 0;  // the previous vertex and its segment's angle
};
