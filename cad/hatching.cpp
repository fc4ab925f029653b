/*
 * Collects the outline of a cut face in a shared point list, closes it and fills it with parallel
 * lines. Each hatch line is described by its intercept c in y = t * x + c; the code steps c across
 * the outline, gathers the crossings with the edges, sorts them along the line and joins them in
 * pairs. Break lines can add their corners to the same list, so an outline must be reset,
 * collected and hatched before the next one begins.
 */
#include "cad/hatching.h"

#include <cmath>
#include <utility>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"

std::vector<THatchPoint> HatchPoints;
std::int32_t HatchPointCount = 0;

namespace {

// More hatch lines than this on one face would only freeze the drawing.
constexpr long double kMaxHatchLines = 100000;

// Shared by all break lines, so the shape of one depends on how many were drawn before it.
std::uint32_t break_seed = 0;

// Linear congruential generator: 0 <= number < 1.
long double NextRandom() {
  // The unsigned product wraps modulo 2^32 by design; dividing by 2^32 then keeps the result below
  // 1.
  break_seed = break_seed * 134775813u + 1u;
  return static_cast<long double>(break_seed) / 4294967296.0L;
}

void QuickSortIndexed(std::vector<double>& v, std::vector<std::int32_t>& index, std::int64_t lo,
                      std::int64_t hi) {
  // Signed, because j can end at lo - 1, which is -1 when lo is 0.
  std::int64_t i = lo, j = hi;
  const double pivot = v[static_cast<std::size_t>((lo + hi) / 2)];
  do {
    while (v[static_cast<std::size_t>(i)] < pivot) ++i;
    while (pivot < v[static_cast<std::size_t>(j)]) --j;
    // Equal positions are swapped with themselves so that both indices still move on; otherwise
    // the loop would not end. Values and index entries move together.
    if (i <= j) {
      std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
      std::swap(index[static_cast<std::size_t>(i)], index[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) QuickSortIndexed(v, index, lo, j);
  if (i < hi) QuickSortIndexed(v, index, i, hi);
}

const THatchPoint& Point(std::int32_t k) { return HatchPoints[static_cast<std::size_t>(k - 1)]; }

}  // namespace

void InitHatching() {
  HatchPoints.clear();
  HatchPointCount = 0;
  break_seed = 0;
}

// Only the count goes back; the old points stay in the list and are overwritten by the next ones.
void ResetHatchPolygon() { HatchPointCount = 0; }

void AddHatchPoint(long double x, long double y) {
  ++HatchPointCount;
  const auto k = static_cast<std::size_t>(HatchPointCount);
  if (HatchPoints.size() < k) HatchPoints.resize(k);
  HatchPoints[k - 1] = {x, y};
}

void HatchCollectedPolygon(std::int32_t n, long double spacing, long double angle) {
  HatchPolygon(n == 0 ? HatchPointCount : n, spacing, angle);
}

void HatchPolygon(std::int32_t n, long double spacing, long double angle) {
  if (n < 1) return;
  if (static_cast<std::size_t>(n) > HatchPoints.size()) HatchPoints.resize(static_cast<std::size_t>(n));
  // Closing.
  if (Point(n).x != Point(1).x || Point(n).y != Point(1).y) {
    // Only the local n grows. HatchPointCount stays, so a point added later overwrites the closing
    // point.
    ++n;
    if (HatchPoints.size() < static_cast<std::size_t>(n)) HatchPoints.resize(static_cast<std::size_t>(n));
    HatchPoints[static_cast<std::size_t>(n - 1)] = Point(1);
  }

  if (CadOutputState.HatchOutlineMode == 1) {
    SetCadLayer(5);
    BeginCadPolyline(0);
    for (std::int32_t i = 1; i <= n; ++i) AddCadVertex(Point(i).x, Point(i).y, 0);
    EndCadPolyline();
  }

  const long double a = DegreeToRad(angle);
  const long double t = TanChecked(a);
  long double c_min = 1e30L, c_max = -1e30L;
  for (std::int32_t i = 1; i <= n; ++i) {
    // The intercept of the hatch line through this corner; the smallest and largest bound the
    // range to be stepped through.
    const long double c = Point(i).y - t * Point(i).x;
    if (c < c_min) c_min = c;
    if (c > c_max) c_max = c;
  }
  if (a == 0) return;

  // Turns the distance at right angles into a step of the intercept: spacing 2 at 60 degrees gives
  // 2 / 0.5 = 4.
  const long double dc = spacing == 0 ? (c_max - c_min) / 10 : spacing / std::cos(a);
  // The negated comparisons also catch NaN, which would pass a plain "dc <= 0" test.
  if (!(dc > 0) || !std::isfinite(dc) || !((c_max - c_min) / dc <= kMaxHatchLines)) {
    AddCalcMessage("Fehler : Schraffurabstand ungültig"_cp437);
    return;
  }

  SetCadLayer(3);
  std::vector<THatchPoint> hits;
  std::vector<double> dist;
  std::vector<std::int32_t> index;
  long double c = c_min;
  do {
    const long double next = c + dc;
    if (next == c) break;  // the step vanishes next to c: no further line can be reached
    c = next;
    // Side of a point: above the line or not. An edge crosses when its two ends differ, so
    // each edge owns its lower end only and a corner on the line is met once.
    hits.clear();
    for (std::int32_t i = 1; i < n; ++i) {
      const THatchPoint& p = Point(i);
      const THatchPoint& q = Point(i + 1);
      const long double gp = p.y - t * p.x - c, gq = q.y - t * q.x - c;
      if ((gp > 0) == (gq > 0)) continue;
      // Fraction of the way from p to q: gp = 3 and gq = -1 give 0.75. The divisor cannot be zero,
      // as the two sides differ.
      const long double u = gp / (gp - gq);
      hits.push_back({p.x + u * (q.x - p.x), p.y + u * (q.y - p.y)});
    }
    // In a do loop, continue goes on to the condition below, so a line without crossings still
    // ends the loop at c_max.
    if (hits.empty()) continue;
    // Distances are measured from the leftmost crossing, an end of the row, so that sorting them
    // gives the order along the line.
    std::size_t ref = 0;
    for (std::size_t k = 1; k < hits.size(); ++k)
      if (hits[k].x < hits[ref].x) ref = k;
    dist.clear();
    for (const THatchPoint& h : hits)
      dist.push_back(static_cast<double>(
          HypotExt(h.x - hits[ref].x, std::fabs(h.y - hits[ref].y))));
    SortIndexed(dist, index);
    for (std::size_t k = 0; k + 1 < hits.size(); k += 2) {
      const THatchPoint& from = hits[static_cast<std::size_t>(index[k] - 1)];
      const THatchPoint& to = hits[static_cast<std::size_t>(index[k + 1] - 1)];
      DrawCadLine(from.x, from.y, to.x, to.y);
    }
  } while (c < c_max);
}

void SortIndexed(std::vector<double>& values, std::vector<std::int32_t>& index) {
  index.resize(values.size());
  for (std::size_t k = 0; k < index.size(); ++k) index[k] = static_cast<std::int32_t>(k + 1);
  if (values.size() > 1)
    QuickSortIndexed(values, index, 0, static_cast<std::int64_t>(values.size()) - 1);
}

void DrawBreakLine(bool add, long double x1, long double y1, long double x2, long double y2,
                   long double amplitude) {
  const long double length = HypotExt(x2 - x1, y2 - y1);
  const long double phi = RadToDegree(ArcTanXY(x2 - x1, y2 - y1));
  const long double s = length / 6;
  SetCadCursor(x1, y1);
  if (add) AddHatchPoint(x1, y1);
  for (int i = 1; i <= 5; ++i) {
    // Two separate statements fix which number is drawn first; within one expression the order of
    // the calls would be open.
    const long double r1 = NextRandom();
    const long double r2 = NextRandom();
    long double x, y;
    // The difference lies between -1 and 1, so amplitude 0.5 moves the corner by less than 1 to
    // either side of the chord.
    RotateDegTranslate(x, y, x1, y1, phi, i * s, 2 * amplitude * (r1 - r2));
    DrawCadLineTo(x, y);
    if (add) AddHatchPoint(x, y);
  }
  DrawCadLineTo(x2, y2);
  if (add) AddHatchPoint(x2, y2);
}
