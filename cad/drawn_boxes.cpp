#include "cad/drawn_boxes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "cad/cad_settings.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

TBox PointBox(long double x, long double y) { return {x, y, x, y}; }

void Grow(TBox& b, long double x, long double y) {
  b.XMin = std::min(b.XMin, x);
  b.YMin = std::min(b.YMin, y);
  b.XMax = std::max(b.XMax, x);
  b.YMax = std::max(b.YMax, y);
}

// The arc from start to end (degrees, counter-clockwise): its end points and every
// quadrant point it passes.
TBox ArcBox(long double cx, long double cy, long double start, long double end, long double r) {
  const auto at = [&](long double deg) {
    const long double a = deg * kPi / 180;
    return std::pair{cx + r * std::cos(a), cy + r * std::sin(a)};
  };
  long double sweep = std::fmod(end - start, 360.0L);
  if (sweep <= 0) sweep += 360;  // equal angles: the whole circle
  const auto [x1, y1] = at(start);
  TBox b = PointBox(x1, y1);
  const auto [x2, y2] = at(end);
  Grow(b, x2, y2);
  for (int k = 0; k < 4; ++k) {
    long double to = std::fmod(90.0L * k - start, 360.0L);
    if (to < 0) to += 360;
    if (to <= sweep) {
      const auto [x, y] = at(90.0L * k);
      Grow(b, x, y);
    }
  }
  return b;
}

// Boxes that lie on either side of a line between them: their insides cannot overlap.
bool Apart(const TBox& a, const TBox& b) {
  return a.XMax <= b.XMin || a.XMin >= b.XMax || a.YMax <= b.YMin || a.YMin >= b.YMax;
}

// A box of a real drawing: an entity with a coordinate that is no number is not one.
bool Finite(const TBox& b) {
  return std::isfinite(b.XMin) && std::isfinite(b.YMin) && std::isfinite(b.XMax) &&
         std::isfinite(b.YMax);
}

}  // namespace

bool BoxesMeet(const TBox& a, const TBox& b) {
  // A box of no width (a vertical line) still meets a box it runs through.
  const auto overlap = [](long double a1, long double a2, long double b1, long double b2) {
    return std::max(a1, b1) < std::min(a2, b2) || (a1 == a2 && b1 < a1 && a1 < b2) ||
           (b1 == b2 && a1 < b1 && b1 < a2);
  };
  return overlap(a.XMin, a.XMax, b.XMin, b.XMax) && overlap(a.YMin, a.YMax, b.YMin, b.YMax);
}

TBox InsertedBox(const TBox& box, long double x, long double y, long double s) {
  return {x + box.XMin * s, y + box.YMin * s, x + box.XMax * s, y + box.YMax * s};
}

bool BoxWithin(const TBox& inner, const TBox& outer) {
  return inner.XMin >= outer.XMin && inner.XMax <= outer.XMax && inner.YMin >= outer.YMin &&
         inner.YMax <= outer.YMax;
}

void DrawnBoxes::Reset() {
  drawing_.clear();
  blocks_.clear();
  open_ = nullptr;
  watching_ = false;
  places_.clear();
  met_.clear();
  unmet_ = 0;
  bands_.clear();
  has_vertex_ = false;
}

void DrawnBoxes::Watch(std::vector<TBox> places) {
  watching_ = true;
  // The places of the lower half and those of the upper one, each band with the box around
  // its places: most of a drawing lies between the two and is passed over at once.
  long double low = 0, high = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    low = i == 0 ? places[i].YMin : std::min(low, places[i].YMin);
    high = i == 0 ? places[i].YMax : std::max(high, places[i].YMax);
  }
  const auto lower = [mid = low / 2 + high / 2](const TBox& p) {
    return p.YMin / 2 + p.YMax / 2 < mid;
  };
  const auto upper = std::stable_partition(places.begin(), places.end(), lower);
  places_ = std::move(places);
  met_.assign(places_.size(), 0);
  unmet_ = places_.size();
  bands_.clear();
  const std::size_t split = static_cast<std::size_t>(upper - places_.begin());
  for (const auto& [first, last] : {std::pair{std::size_t{0}, split}, {split, places_.size()}}) {
    if (first == last) continue;
    TBox hull = places_[first];
    for (std::size_t i = first; i < last; ++i) {
      Grow(hull, places_[i].XMin, places_[i].YMin);
      Grow(hull, places_[i].XMax, places_[i].YMax);
    }
    bands_.push_back({hull, first, last});
  }
  for (const TBox& b : drawing_) Judge(b);
  std::vector<TBox>().swap(drawing_);
}

bool DrawnBoxes::Meets(const TBox& box) const {
  if (!watching_)
    return std::any_of(drawing_.begin(), drawing_.end(),
                       [&](const TBox& b) { return BoxesMeet(b, box); });
  for (std::size_t i = 0; i < places_.size(); ++i) {
    const TBox& p = places_[i];
    if (p.XMin == box.XMin && p.YMin == box.YMin && p.XMax == box.XMax && p.YMax == box.YMax)
      return met_[i] != 0;
  }
  return true;
}

bool DrawnBoxes::Extent(TBox& box) const {
  if (drawing_.empty()) return false;
  box = drawing_.front();
  for (const TBox& b : drawing_) {
    Grow(box, b.XMin, b.YMin);
    Grow(box, b.XMax, b.YMax);
  }
  return true;
}

void DrawnBoxes::Judge(const TBox& box) {
  if (unmet_ == 0) return;
  for (const Band& band : bands_) {
    if (Apart(box, band.hull)) continue;
    for (std::size_t i = band.first; i < band.last; ++i)
      if (!met_[i] && !Apart(box, places_[i]) && Finite(box) && BoxesMeet(box, places_[i])) {
        met_[i] = 1;
        --unmet_;
      }
  }
}

void DrawnBoxes::Add(const TBox& box) {
  if (watching_ && !open_)
    Judge(box);
  else if (Finite(box))
    (open_ ? *open_ : drawing_).push_back(box);
}

void DrawnBoxes::BeginBlock(std::string_view name) {
  open_ = &blocks_[std::string(name)];
  open_->clear();
}

void DrawnBoxes::EndBlock() { open_ = nullptr; }

void DrawnBoxes::Line(long double x1, long double y1, long double x2, long double y2) {
  TBox b = PointBox(x1, y1);
  Grow(b, x2, y2);
  Add(b);
}

void DrawnBoxes::Circle(long double x, long double y, long double r) {
  const long double a = std::fabs(r);
  Add({x - a, y - a, x + a, y + a});
}

void DrawnBoxes::Arc(long double x, long double y, long double start, long double end,
                     long double r) {
  Add(ArcBox(x, y, start, end, std::fabs(r)));
}

void DrawnBoxes::Text(std::string_view text, long double x, long double y) {
  const TCadOutputState& s = CadOutputState;
  const long double w = static_cast<long double>(text.size()) * s.TextHeight * s.TextWidthFactor;
  const long double h = s.TextHeight;
  const long double a = s.TextAngle * kPi / 180;
  const long double c = std::cos(a), sn = std::sin(a);
  TBox b = PointBox(x, y);
  for (const auto& [u, v] : {std::pair{w, 0.0L}, std::pair{w, h}, std::pair{0.0L, h}})
    Grow(b, x + u * c - v * sn, y + u * sn + v * c);
  Add(b);
}

void DrawnBoxes::Solid(long double x1, long double y1, long double x2, long double y2,
                       long double x3, long double y3, long double x4, long double y4) {
  TBox b = PointBox(x1, y1);
  Grow(b, x2, y2);
  Grow(b, x3, y3);
  Grow(b, x4, y4);
  Add(b);
}

// The block's boxes under the insert's transform (scaled, turned, moved), each the box
// around its turned corners.
void DrawnBoxes::Insert(std::string_view name, long double x, long double y, long double angle,
                        long double sx, long double sy) {
  const auto it = blocks_.find(name);
  if (it == blocks_.end()) return;
  const std::vector<TBox> parts = it->second;  // a block may be inserted into itself
  const long double a = angle * kPi / 180;
  const long double c = std::cos(a), s = std::sin(a);
  const auto place = [&](long double u, long double v) {
    u *= sx;
    v *= sy;
    return std::pair{x + u * c - v * s, y + u * s + v * c};
  };
  for (const TBox& p : parts) {
    const auto [x0, y0] = place(p.XMin, p.YMin);
    TBox b = PointBox(x0, y0);
    for (const auto& [u, v] :
         {std::pair{p.XMax, p.YMin}, std::pair{p.XMax, p.YMax}, std::pair{p.XMin, p.YMax}}) {
      const auto [px, py] = place(u, v);
      Grow(b, px, py);
    }
    Add(b);
  }
}

void DrawnBoxes::PolylineBegin(std::uint8_t /*flags*/) { has_vertex_ = false; }

// Each segment from the previous vertex: a line, or the arc of its included angle.
void DrawnBoxes::Vertex(long double x, long double y, long double included_angle) {
  if (has_vertex_) {
    const long double half = vangle_ / 2;
    const long double dx = x - vx_, dy = y - vy_;
    const long double chord = std::hypot(dx, dy);
    if (std::fabs(std::sin(half)) < 1e-12L || chord == 0) {
      Line(vx_, vy_, x, y);
    } else {
      // The centre lies on the chord's normal (left of it for a counter-clockwise arc).
      const long double d = chord / 2 / std::tan(half);
      const long double cx = (vx_ + x) / 2 - dy / chord * d;
      const long double cy = (vy_ + y) / 2 + dx / chord * d;
      const long double r = std::hypot(vx_ - cx, vy_ - cy);
      long double a1 = std::atan2(vy_ - cy, vx_ - cx) * 180 / kPi;
      long double a2 = std::atan2(y - cy, x - cx) * 180 / kPi;
      if (vangle_ < 0) std::swap(a1, a2);
      Add(ArcBox(cx, cy, a1, a2, r));
    }
  }
  has_vertex_ = true;
  vx_ = x;
  vy_ = y;
  vangle_ = included_angle;
}
