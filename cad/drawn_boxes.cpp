#include "cad/drawn_boxes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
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

constexpr long double kNone = std::numeric_limits<long double>::infinity();

// A corner's box in its own units: (0, 0) at the corner, (k, k) its far corner at k times
// the full size. A logo of no width or height (a line) is judged as a very thin box.
struct Frame {
  explicit Frame(const TLogoCorner& c) : c(c) {
    const long double tiny = 1e-9L * std::max({c.W, c.H, 1.0L});
    w = std::max(c.W, tiny);
    h = std::max(c.H, tiny);
  }
  long double U(long double x) const { return (x - c.X) * c.DX / w; }
  long double V(long double y) const { return (y - c.Y) * c.DY / h; }
  const TLogoCorner& c;
  long double w, h;
};

// The smallest k at which the line from (u0, v0) to (u1, v1) enters the inside of the
// corner's box [0, k] x [0, k]; kNone when it never does. The line is cut to u, v >= 0;
// there max(u, v) is convex along it, so it is least at an end or where u = v.
long double SegmentScale(long double u0, long double v0, long double u1, long double v1) {
  long double t0 = 0, t1 = 1;
  const auto cut = [&](long double a, long double b) {
    if (a < 0 && b < 0) return false;
    if (a < 0) t0 = std::max(t0, a / (a - b));
    if (b < 0) t1 = std::min(t1, a / (a - b));
    return true;
  };
  if (!cut(u0, u1) || !cut(v0, v1) || t0 > t1) return kNone;
  const long double au = std::max(0.0L, u0 + t0 * (u1 - u0));
  const long double av = std::max(0.0L, v0 + t0 * (v1 - v0));
  const long double bu = std::max(0.0L, u0 + t1 * (u1 - u0));
  const long double bv = std::max(0.0L, v0 + t1 * (v1 - v0));
  // Along an edge of the box, or only at its corner: it touches, it does not enter.
  if ((au == 0 && bu == 0) || (av == 0 && bv == 0)) return kNone;
  long double m = std::min(std::max(au, av), std::max(bu, bv));
  const long double da = au - av, db = bu - bv;
  if ((da < 0) != (db < 0)) m = std::min(m, au + da / (da - db) * (bu - au));
  return m;
}

// Whether the triangle covers the corner's box where it begins: a point just inside the box
// from its corner lies within the triangle.
bool OriginInside(const long double* u, const long double* v, int a, int b, int c) {
  constexpr long double e = 1e-9L;
  const auto side = [&](int i, int j) { return (u[i] - e) * (v[j] - e) - (u[j] - e) * (v[i] - e); };
  const long double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  return (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0);
}

// A filled solid (triangles 1-2-3 and 2-3-4): its sides, and the corner itself when the
// solid covers it.
long double SolidScale(const Frame& f, const long double* p) {
  long double u[4], v[4];
  for (int i = 0; i < 4; ++i) {
    u[i] = f.U(p[2 * i]);
    v[i] = f.V(p[2 * i + 1]);
  }
  if (OriginInside(u, v, 0, 1, 2) || OriginInside(u, v, 1, 2, 3)) return 0;
  long double m = kNone;
  for (const auto& [i, j] : {std::pair{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}})
    m = std::min(m, SegmentScale(u[i], v[i], u[j], v[j]));
  return m;
}

// An arc as a chain of chords close to it; what the chords leave between them and the arc
// (their sagitta) is taken off the result, so the arc itself is never entered. Only the
// part of the arc within the corner's box at its full size can count: the circle's
// crossings with the box's sides (a little outside them) cut the arc into pieces that lie
// wholly inside or wholly outside, and only those inside are followed.
long double ArcScale(const Frame& f, long double cx, long double cy, long double r,
                     long double start, long double sweep) {
  const long double unit = std::min(f.w, f.h);
  const long double tol = std::max(1e-3L * unit, 1e-12L);
  long double step = 2 * kPi;
  if (r > tol) step = 2 * std::acos(1 - tol / r);
  const long double a0 = start * kPi / 180, rad = sweep * kPi / 180;
  const TLogoCorner& c = f.c;
  const long double x1 = std::min(c.X, c.X + c.DX * f.w) - tol;
  const long double x2 = std::max(c.X, c.X + c.DX * f.w) + tol;
  const long double y1 = std::min(c.Y, c.Y + c.DY * f.h) - tol;
  const long double y2 = std::max(c.Y, c.Y + c.DY * f.h) + tol;
  std::array<long double, 10> cut;
  std::size_t n = 0;
  cut[n++] = 0;
  cut[n++] = rad;
  const auto add = [&](long double a) {  // an angle of the circle, radians
    a = std::fmod(a - a0, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    if (a > 0 && a < rad) cut[n++] = a;
  };
  for (const long double x : {x1, x2}) {
    const long double q = (x - cx) / r;
    if (std::fabs(q) < 1) add(std::acos(q)), add(-std::acos(q));
  }
  for (const long double y : {y1, y2}) {
    const long double q = (y - cy) / r;
    if (std::fabs(q) < 1) add(std::asin(q)), add(kPi - std::asin(q));
  }
  std::sort(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(n));
  long double m = kNone, sag = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const long double t0 = cut[i], t1 = cut[i + 1];
    if (!(t1 > t0)) continue;
    const long double mid = a0 + (t0 + t1) / 2;
    const long double mx = cx + r * std::cos(mid), my = cy + r * std::sin(mid);
    if (mx < x1 || mx > x2 || my < y1 || my > y2) continue;
    const int k = static_cast<int>(std::clamp<long double>(std::ceil((t1 - t0) / step), 1, 4096));
    const long double d = (t1 - t0) / k;
    sag = std::max(sag, r * (1 - std::cos(d / 2)));
    long double pu = f.U(cx + r * std::cos(a0 + t0)), pv = f.V(cy + r * std::sin(a0 + t0));
    for (int j = 1; j <= k; ++j) {
      const long double a = a0 + t0 + d * j;
      const long double u = f.U(cx + r * std::cos(a)), v = f.V(cy + r * std::sin(a));
      m = std::min(m, SegmentScale(pu, pv, u, v));
      pu = u;
      pv = v;
    }
  }
  return m == kNone ? kNone : std::max(0.0L, m - sag / unit);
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
long double FreeScaleBeside(const TLogoCorner& corner, const TBox& b) {
  const long double p[8] = {b.XMin, b.YMin, b.XMax, b.YMin, b.XMin, b.YMax, b.XMax, b.YMax};
  return std::clamp(SolidScale(Frame(corner), p), 0.0L, 1.0L);
}

void DrawnBoxes::Pieces::push_back(const Piece& piece) {
  kinds_.push_back(piece.kind);
  values_.insert(values_.end(), piece.p, piece.p + Count(piece.kind));
}

void DrawnBoxes::Pieces::clear() {
  kinds_.clear();
  values_.clear();
}

TBox DrawnBoxes::BoxOf(const Piece& c) {
  const long double* p = c.p;
  switch (c.kind) {
    case Piece::Arc:
      return ArcBox(p[0], p[1], p[3], p[3] + p[4], p[2]);
    case Piece::Solid: {
      TBox b = PointBox(p[0], p[1]);
      for (int i = 1; i < 4; ++i) Grow(b, p[2 * i], p[2 * i + 1]);
      return b;
    }
    case Piece::Segment:
      break;
  }
  TBox b = PointBox(p[0], p[1]);
  Grow(b, p[2], p[3]);
  return b;
}

long double DrawnBoxes::ScaleOf(const TLogoCorner& corner, const Piece& c) {
  const Frame f(corner);
  const long double* p = c.p;
  switch (c.kind) {
    case Piece::Arc:
      return ArcScale(f, p[0], p[1], p[2], p[3], p[4]);
    case Piece::Solid:
      return SolidScale(f, p);
    case Piece::Segment:
      break;
  }
  return SegmentScale(f.U(p[0]), f.V(p[1]), f.U(p[2]), f.V(p[3]));
}

void DrawnBoxes::Reset() {
  drawing_.clear();
  blocks_.clear();
  open_ = nullptr;
  watching_ = false;
  places_.clear();
  free_.clear();
  reach_.clear();
  bands_.clear();
  has_vertex_ = false;
}

namespace {

// A corner's box at k times its full size.
TBox CornerBox(const TLogoCorner& c, long double k) {
  const long double x2 = c.X + c.DX * c.W * k, y2 = c.Y + c.DY * c.H * k;
  return {std::min(c.X, x2), std::min(c.Y, y2), std::max(c.X, x2), std::max(c.Y, y2)};
}

}  // namespace

void DrawnBoxes::Watch(std::vector<TLogoCorner> places) {
  watching_ = true;
  // The places in four groups, by the quarter of the sheet they lie in, each with the box
  // around the room left at its places: most of a drawing lies between them and is passed
  // over at once, and the more of a place is taken, the less is looked at.
  TBox all;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const TBox b = CornerBox(places[i], 1);
    if (i == 0) all = b;
    Grow(all, b.XMin, b.YMin);
    Grow(all, b.XMax, b.YMax);
  }
  const long double mid_x = all.XMin / 2 + all.XMax / 2, mid_y = all.YMin / 2 + all.YMax / 2;
  const auto quarter = [&](const TLogoCorner& p) {
    const TBox b = CornerBox(p, 1);
    return (b.YMin / 2 + b.YMax / 2 < mid_y ? 0 : 2) + (b.XMin / 2 + b.XMax / 2 < mid_x ? 0 : 1);
  };
  // Kept in the caller's order; the bands hold indices into it.
  places_ = std::move(places);
  free_.assign(places_.size(), 1);
  reach_.clear();
  for (const TLogoCorner& p : places_) reach_.push_back(CornerBox(p, 1));
  band_order_.clear();
  bands_.clear();
  for (int q = 0; q < 4; ++q) {
    const std::size_t first = band_order_.size();
    for (std::size_t i = 0; i < places_.size(); ++i)
      if (quarter(places_[i]) == q) band_order_.push_back(i);
    if (band_order_.size() == first) continue;
    bands_.push_back({{}, first, band_order_.size()});
    Shrink(bands_.back());
  }
  drawing_.ForEach([&](const Piece& c) { Judge(c); });
  drawing_ = Pieces();
}

void DrawnBoxes::Shrink(Band& band) const {
  band.open = false;
  for (std::size_t k = band.first; k < band.last; ++k) {
    const std::size_t i = band_order_[k];
    if (free_[i] <= 0) continue;
    const TBox& b = reach_[i];
    if (!band.open) band.hull = b;
    Grow(band.hull, b.XMin, b.YMin);
    Grow(band.hull, b.XMax, b.YMax);
    band.open = true;
  }
}

long double DrawnBoxes::FreeScale(std::size_t i) const {
  return watching_ && i < free_.size() ? std::clamp(free_[i], 0.0L, 1.0L) : 0;
}

bool DrawnBoxes::Extent(TBox& box) const {
  bool any = false;
  drawing_.ForEach([&](const Piece& c) {
    const TBox b = BoxOf(c);
    if (!any) box = b;
    Grow(box, b.XMin, b.YMin);
    Grow(box, b.XMax, b.YMax);
    any = true;
  });
  return any;
}

void DrawnBoxes::Judge(const Piece& c) {
  const TBox box = BoxOf(c);
  if (!Finite(box)) return;
  for (Band& band : bands_) {
    if (!band.open || Apart(box, band.hull)) continue;
    bool less = false;
    for (std::size_t k = band.first; k < band.last; ++k) {
      const std::size_t i = band_order_[k];
      if (free_[i] <= 0 || Apart(box, reach_[i])) continue;
      const long double scale = ScaleOf(places_[i], c);
      if (scale < free_[i]) {
        free_[i] = scale;
        reach_[i] = CornerBox(places_[i], std::max(scale, 0.0L));
        less = true;
      }
    }
    if (less) Shrink(band);
  }
}

void DrawnBoxes::Add(const Piece& c) {
  if (watching_ && !open_)
    Judge(c);
  else if (Finite(BoxOf(c)))
    (open_ ? *open_ : drawing_).push_back(c);
}

void DrawnBoxes::BeginBlock(std::string_view name) {
  open_ = &blocks_[std::string(name)];
  open_->clear();
}

void DrawnBoxes::EndBlock() { open_ = nullptr; }

void DrawnBoxes::Line(long double x1, long double y1, long double x2, long double y2) {
  Piece c;
  c.kind = Piece::Segment;
  c.p[0] = x1, c.p[1] = y1, c.p[2] = x2, c.p[3] = y2;
  Add(c);
}

void DrawnBoxes::AddArc(long double x, long double y, long double start, long double sweep,
                        long double r) {
  Piece c;
  c.kind = Piece::Arc;
  c.p[0] = x, c.p[1] = y, c.p[2] = std::fabs(r), c.p[3] = start, c.p[4] = sweep;
  Add(c);
}

void DrawnBoxes::Circle(long double x, long double y, long double r) { AddArc(x, y, 0, 360, r); }

void DrawnBoxes::Arc(long double x, long double y, long double start, long double end,
                     long double r) {
  long double sweep = std::fmod(end - start, 360.0L);
  if (!(sweep > 0)) sweep += 360;  // equal angles: the whole circle
  AddArc(x, y, start, sweep, r);
}

void DrawnBoxes::Text(std::string_view text, long double x, long double y) {
  const TCadOutputState& s = CadOutputState;
  const long double w = static_cast<long double>(text.size()) * s.TextHeight * s.TextWidthFactor;
  const long double h = s.TextHeight;
  const long double a = s.TextAngle * kPi / 180;
  const long double c = std::cos(a), sn = std::sin(a);
  Solid(x, y, x + w * c, y + w * sn, x - h * sn, y + h * c, x + w * c - h * sn, y + w * sn + h * c);
}

void DrawnBoxes::Solid(long double x1, long double y1, long double x2, long double y2,
                       long double x3, long double y3, long double x4, long double y4) {
  Piece c;
  c.kind = Piece::Solid;
  const long double p[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  std::copy(p, p + 8, c.p);
  Add(c);
}

// The block's pieces under the insert's transform (scaled, turned, moved). An arc stays an
// arc under one scale in both directions (mirrored by a negative one); under two it is
// drawn as the chords of its ellipse.
void DrawnBoxes::Insert(std::string_view name, long double x, long double y, long double angle,
                        long double sx, long double sy) {
  const auto it = blocks_.find(name);
  if (it == blocks_.end()) return;
  // A block inserted into its own definition grows while it is read: it is read from a copy.
  Pieces copy;
  if (open_ == &it->second) copy = it->second;
  const Pieces& parts = open_ == &it->second ? copy : it->second;
  const long double a = angle * kPi / 180;
  const long double c = std::cos(a), s = std::sin(a);
  const auto place = [&](long double u, long double v) {
    u *= sx;
    v *= sy;
    return std::pair{x + u * c - v * s, y + u * s + v * c};
  };
  parts.ForEach([&](const Piece& p) {
    if (p.kind == Piece::Segment) {
      const auto [x1, y1] = place(p.p[0], p.p[1]);
      const auto [x2, y2] = place(p.p[2], p.p[3]);
      Line(x1, y1, x2, y2);
    } else if (p.kind == Piece::Solid) {
      Piece q;
      q.kind = Piece::Solid;
      for (int i = 0; i < 4; ++i) {
        const auto [px, py] = place(p.p[2 * i], p.p[2 * i + 1]);
        q.p[2 * i] = px;
        q.p[2 * i + 1] = py;
      }
      Add(q);
    } else if (std::fabs(std::fabs(sx) - std::fabs(sy)) <= 1e-12L * std::fabs(sx)) {
      const auto [cx, cy] = place(p.p[0], p.p[1]);
      long double start = p.p[3];
      const long double sweep = p.p[4];
      if (sx < 0 && sy < 0)
        start += 180;
      else if (sx < 0)
        start = 180 - (start + sweep);
      else if (sy < 0)
        start = -(start + sweep);
      AddArc(cx, cy, start + angle, sweep, p.p[2] * std::fabs(sx));
    } else {
      const int n = std::max(1, static_cast<int>(std::ceil(p.p[4])));  // a degree each
      const auto on = [&](int k) {
        const long double t = (p.p[3] + p.p[4] * k / n) * kPi / 180;
        return place(p.p[0] + p.p[2] * std::cos(t), p.p[1] + p.p[2] * std::sin(t));
      };
      auto prev = on(0);
      for (int k = 1; k <= n; ++k) {
        const auto next = on(k);
        Line(prev.first, prev.second, next.first, next.second);
        prev = next;
      }
    }
  });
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
      Arc(cx, cy, a1, a2, r);
    }
  }
  has_vertex_ = true;
  vx_ = x;
  vy_ = y;
  vangle_ = included_angle;
}
