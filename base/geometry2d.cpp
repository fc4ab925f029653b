#include "base/geometry2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/shared_state.h"

long double Det2(long double a, long double b, long double c, long double d) {
  return a * d - b * c;
}

bool Solve2x2(long double p1, long double p2, long double p3, long double p4, long double p5,
              long double p6, long double& x, long double& y) {
  const long double det = Det2(p1, p2, p4, p5);
  if (det == 0 || !std::isfinite(det)) {
    x = 0;
    y = 0;
    return false;
  }
  x = Det2(p3, p2, p6, p5) / det;
  y = Det2(p1, p3, p4, p6) / det;
  return true;
}

bool LineIntersect(long double x1, long double y1, long double x2, long double y2, long double x3,
                   long double y3, long double x4, long double y4, long double& x, long double& y) {
  // Each line as a x + b y = c.
  const long double a1 = y2 - y1, b1 = x1 - x2, c1 = a1 * x1 + b1 * y1;
  const long double a2 = y4 - y3, b2 = x3 - x4, c2 = a2 * x3 + b2 * y3;
  if (!Solve2x2(a1, b1, c1, a2, b2, c2, x, y)) {
    x = x1;
    y = y1;
    return false;
  }
  return true;
}

bool InSpan(long double v, long double a, long double b) {
  if (std::min(a, b) <= v && v <= std::max(a, b)) return true;
  return std::fabs(a - b) < 1e-12L && std::fabs(v - b) < 1e-12L;
}

bool SegmentIntersect(long double x1, long double y1, long double x2, long double y2,
                      long double x3, long double y3, long double x4, long double y4,
                      long double& x, long double& y) {
  if (!LineIntersect(x1, y1, x2, y2, x3, y3, x4, y4, x, y)) return false;
  return InSpan(x, x1, x2) && InSpan(x, x3, x4) && InSpan(y, y1, y2) && InSpan(y, y3, y4);
}

bool RayIntersect(long double x1, long double y1, long double phi1, long double x2, long double y2,
                  long double phi2, long double& x, long double& y) {
  return LineIntersect(x1, y1, x1 + 100 * std::cos(phi1), y1 + 100 * std::sin(phi1), x2, y2,
                       x2 + 100 * std::cos(phi2), y2 + 100 * std::sin(phi2), x, y);
}

void RotateAbout(long double x, long double y, long double cx, long double cy, long double phi,
                 long double& xr, long double& yr) {
  long double dx, dy;
  RotatePoint(dx, dy, x - cx, y - cy, phi);
  xr = cx + dx;
  yr = cy + dy;
}

long double AngleFromSides(long double s1, long double s2, long double s3) {
  if (s1 == 0 || s2 == 0) return 0;
  return ArcCosChecked((s1 * s1 + s2 * s2 - s3 * s3) / (2 * s1 * s2));
}

void QuadRoots(long double a, long double b, long double c, long double& r1, long double& r2,
               bool& noRoot) {
  if (a == 0) {  // not a quadratic: no division by zero
    noRoot = b == 0;
    r1 = r2 = noRoot ? 0 : -c / b;
    return;
  }
  const long double disc = b * b - 4 * a * c;
  if (!(disc >= 0)) {
    r1 = r2 = 0;
    noRoot = true;
    return;
  }
  const long double s = std::sqrt(disc);
  r1 = (-b + s) / (2 * a);
  r2 = (-b - s) / (2 * a);
  noRoot = false;
}

void CircleLineIntersect(long double cx, long double cy, long double r, long double x1,
                         long double y1, long double x2, long double y2, long double& px1,
                         long double& py1, long double& px2, long double& py2, bool& noHit) {
  noHit = false;
  if (x2 - x1 == 0) {
    px1 = x1;
    px2 = x2;
    const long double q = r * r - (x1 - cx) * (x1 - cx);
    if (q < 0) {
      py1 = py2 = 0;
      noHit = true;
    } else {
      py1 = cy + std::sqrt(q);
      py2 = cy - std::sqrt(q);
    }
    return;
  }
  const long double m = (y2 - y1) / (x2 - x1);
  const long double k = y1 - m * x1;
  bool noRoot;
  QuadRoots(1 + m * m, 2 * (m * (k - cy) - cx), (k - cy) * (k - cy) + cx * cx - r * r, px1, px2,
            noRoot);
  if (noRoot) {
    px1 = py1 = px2 = py2 = 0;
    noHit = true;
    return;
  }
  py1 = m * px1 + k;
  py2 = m * px2 + k;
}

bool PointInBox(long double x, long double y, long double xmin, long double ymin, long double xmax,
                long double ymax) {
  return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
}

bool BoxEdgeIntersect(long double x1, long double y1, long double x2, long double y2,
                      long double xmin, long double ymin, long double xmax, long double ymax,
                      long double& x, long double& y) {
  const long double edges[4][4] = {{xmin, ymin, xmax, ymin},
                                   {xmax, ymin, xmax, ymax},
                                   {xmin, ymax, xmax, ymax},
                                   {xmin, ymin, xmin, ymax}};
  for (const auto& e : edges) {
    long double sx, sy;
    if (SegmentIntersect(x1, y1, x2, y2, e[0], e[1], e[2], e[3], sx, sy)) {
      x = sx;
      y = sy;
      return true;
    }
  }
  return false;
}

namespace {

bool DropSegment(long double& x1, long double& y1, long double& x2, long double& y2) {
  x1 = y1 = x2 = y2 = 0;
  return false;
}

// Parameter range [t0, t1] of the segment inside the box (Liang-Barsky); false when the
// segment misses it or only touches it in one point.
bool InnerRange(long double x1, long double y1, long double dx, long double dy, long double xmin,
                long double ymin, long double xmax, long double ymax, long double& t0,
                long double& t1) {
  t0 = 0;
  t1 = 1;
  const long double p[4] = {-dx, dx, -dy, dy};
  const long double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const long double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  return t0 < t1;
}

}  // namespace

bool ClipSegmentToBox(long double& x1, long double& y1, long double& x2, long double& y2,
                      long double xmin, long double ymin, long double xmax, long double ymax) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
    return DropSegment(x1, y1, x2, y2);
  const bool in1 = PointInBox(x1, y1, xmin, ymin, xmax, ymax);
  const bool in2 = PointInBox(x2, y2, xmin, ymin, xmax, ymax);
  if (in1 && in2) return true;
  if (in1 || in2) {
    // The outside end moves to the edge; an edge that is not found leaves no segment.
    long double& ox = in1 ? x2 : x1;
    long double& oy = in1 ? y2 : y1;
    const long double ix = in1 ? x1 : x2;
    const long double iy = in1 ? y1 : y2;
    long double ex, ey;
    if (!BoxEdgeIntersect(ix, iy, ox, oy, xmin, ymin, xmax, ymax, ex, ey))
      return DropSegment(x1, y1, x2, y2);
    ox = ex;
    oy = ey;
    return true;
  }
  // Both ends outside: the piece inside the box, if any.
  const long double dx = x2 - x1, dy = y2 - y1;
  long double t0, t1;
  if (!InnerRange(x1, y1, dx, dy, xmin, ymin, xmax, ymax, t0, t1))
    return DropSegment(x1, y1, x2, y2);
  const auto inX = [&](long double t) { return std::clamp(x1 + t * dx, xmin, xmax); };
  const auto inY = [&](long double t) { return std::clamp(y1 + t * dy, ymin, ymax); };
  const long double nx1 = inX(t0), ny1 = inY(t0), nx2 = inX(t1), ny2 = inY(t1);
  x1 = nx1;
  y1 = ny1;
  x2 = nx2;
  y2 = ny2;
  return true;
}

void GetArcCenter(long double x1, long double y1, long double x2, long double y2, long double dphi,
                  long double& xc, long double& yc, long double& startAngle, long double& endAngle,
                  long double& radius) {
  const long double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  const long double sinHalf = std::sin(dphi / 2);
  if (sinHalf == 0 || !std::isfinite(sinHalf)) {
    AddCalcMessage("Fehler in GetArcCenter (dphi = " + FmtReal(dphi) + " ! ");
    // No arc: defined outputs instead of whatever the caller held.
    xc = mx;
    yc = my;
    startAngle = endAngle = 0;
    radius = 0;
    return;
  }
  const long double dx = x2 - x1, dy = y2 - y1;
  const long double l = std::sqrt(dx * dx + dy * dy);
  const long double h = std::sin(dphi) == 0 ? 0 : (l / 2) / TanChecked(dphi / 2);
  radius = std::fabs((l / 2) / sinHalf);
  if (l == 0) {
    AddCalcMessage("GetArcCenter l12=0");
    xc = mx;
    yc = my;
  } else {
    xc = mx - dy * h / l;
    yc = my + dx * h / l;
  }
  const long double a1 = ArcTanXY(x1 - xc, y1 - yc);
  const long double a2 = ArcTanXY(x2 - xc, y2 - yc);
  startAngle = dphi >= 0 ? a1 : a2;
  endAngle = dphi >= 0 ? a2 : a1;
}

void FilletBetweenLines(long double x1, long double y1, long double phi1, long double x2,
                        long double y2, long double phi2, long double r, long double& cx,
                        long double& cy, long double& t1x, long double& t1y, long double& t2x,
                        long double& t2y, long double& sweep) {
  long double px, py;
  RayIntersect(x1, y1, phi1, x2, y2, phi2, px, py);
  // The side of each line on which the centre lies: towards the other line's point.
  const long double s1 =
      NormAngle2Pi(ArcTanXY(px - x1, py - y1)) > NormAngle2Pi(ArcTanXY(x2 - x1, y2 - y1)) ? -kPiHalf
                                                                                          : kPiHalf;
  const long double s2 =
      NormAngle2Pi(ArcTanXY(px - x2, py - y2)) > NormAngle2Pi(ArcTanXY(x1 - x2, y1 - y2)) ? -kPiHalf
                                                                                          : kPiHalf;
  const long double n1x = r * std::cos(phi1 + s1), n1y = r * std::sin(phi1 + s1);
  const long double n2x = r * std::cos(phi2 + s2), n2y = r * std::sin(phi2 + s2);
  // point1 + t (P - point1) + n1 = point2 + u (P - point2) + n2
  long double t, u;
  if (!Solve2x2(px - x1, -(px - x2), x2 - x1 + n2x - n1x, py - y1, -(py - y2), y2 - y1 + n2y - n1y,
                t, u)) {
    cx = cy = t1x = t1y = t2x = t2y = sweep = 0;
    return;
  }
  t1x = x1 + t * (px - x1);
  t1y = y1 + t * (py - y1);
  t2x = x2 + u * (px - x2);
  t2y = y2 + u * (py - y2);
  cx = t1x + n1x;
  cy = t1y + n1y;
  sweep = ArcTanXY(t2x - cx, t2y - cy) - ArcTanXY(t1x - cx, t1y - cy);
}

long double OppositeDirection(long double phi) {
  long double r = phi + kPi;
  if (r > 2 * kPi) r -= 2 * kPi;
  return r;
}

void CornerFillet(long double x, long double y, long double phi1, long double phi2, long double r,
                  long double& cx, long double& cy, long double& t1x, long double& t1y,
                  long double& t2x, long double& t2y, long double& sweep) {
  const long double back = OppositeDirection(phi2);
  FilletBetweenLines(x + std::cos(phi1), y + std::sin(phi1), phi1, x + std::cos(back),
                     y + std::sin(back), phi2, r, cx, cy, t1x, t1y, t2x, t2y, sweep);
  if (sweep < 0) sweep += 2 * kPi;
}
