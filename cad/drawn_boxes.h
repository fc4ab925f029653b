// The boxes of what a CAD output has drawn, and its geometry where the logos may go: a target
// that takes every call of the output beside its real target. Lines and the sides of solids
// count as drawn, arcs and circles by their arc (not their square), texts by the box their
// height and width factor give them, inserts by what their block draws. The logos, placed
// once the drawing is known, look here for room: the few places they may take are known
// before the drawing's entities, so each entity is judged against them as it comes and
// none is kept (a drawing may have hundreds of thousands).
#pragma once

#include <cstddef>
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

// A place a logo may take: a box that grows from its corner (X, Y) towards DX, DY (+1 or
// -1), W x H at its full size.
struct TLogoCorner {
  long double X = 0, Y = 0;
  int DX = 1, DY = 1;
  long double W = 0, H = 0;
};

// The largest part (0..1) of the corner's full size whose box keeps clear of the box b
// (its inside counts, as a logo placed before it).
long double FreeScaleBeside(const TLogoCorner& corner, const TBox& b);

class DrawnBoxes final : public CadTarget {
 public:
  // Forgets the drawing, its blocks and the places watched.
  void Reset();
  // From now on only the room at each of `places` is kept: what was drawn so far outside
  // block definitions is judged against them and forgotten, and so is everything drawn
  // afterwards as it comes.
  void Watch(std::vector<TLogoCorner> places);
  // The largest part (0..1) of places[i]'s full size that meets nothing drawn outside
  // block definitions; 0 for a place not watched.
  long double FreeScale(std::size_t i) const;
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
  // A piece of what is drawn: a line, a filled triangle pair in the order of a solid
  // (1-2-3 and 2-3-4), or a counter-clockwise arc (centre, radius, start and sweep in
  // degrees).
  struct Piece {
    enum Kind : std::uint8_t { Segment, Solid, Arc } kind = Segment;
    long double p[8] = {};
  };
  // Pieces kept packed, each with only the numbers its kind has (a line four), as a block
  // may hold a tooth form's thousands.
  class Pieces {
   public:
    void push_back(const Piece& piece);
    void clear();
    template <typename F>
    void ForEach(F f) const {
      Piece piece;
      std::size_t at = 0;
      for (const Piece::Kind kind : kinds_) {
        piece.kind = kind;
        const std::size_t n = Count(kind);
        for (std::size_t i = 0; i < n; ++i) piece.p[i] = values_[at + i];
        at += n;
        f(piece);
      }
    }

   private:
    static std::size_t Count(Piece::Kind kind) {
      return kind == Piece::Solid ? 8 : kind == Piece::Arc ? 5 : 4;
    }
    std::vector<Piece::Kind> kinds_;
    std::vector<long double> values_;
  };
  static TBox BoxOf(const Piece& piece);
  // The smallest part of the corner's full size whose box the piece enters (infinite when
  // it never does).
  static long double ScaleOf(const TLogoCorner& corner, const Piece& piece);
  void Add(const Piece& piece);
  void Judge(const Piece& piece);
  void AddArc(long double x, long double y, long double start, long double sweep, long double r);

  Pieces drawing_;  // while no places are watched
  std::map<std::string, Pieces, std::less<>> blocks_;
  Pieces* open_ = nullptr;  // the pieces of the block being defined, if any
  bool watching_ = false;
  std::vector<TLogoCorner> places_;
  std::vector<long double> free_;        // of each place
  std::vector<TBox> reach_;              // the box of each place at its free part
  std::vector<std::size_t> band_order_;  // the places, band by band
  struct Band {
    TBox hull;                // around the room left at its places
    std::size_t first, last;  // its places in band_order_
    bool open = true;         // some room is left
  };
  // The band's hull made anew from the room left at its places.
  void Shrink(Band& band) const;
  std::vector<Band> bands_;
  bool has_vertex_ = false;
  long double vx_ = 0, vy_ = 0, vangle_ = 0;  // the previous vertex and its segment's angle
};
