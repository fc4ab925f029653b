// Plane geometry shared by the CAD output, the tooth-form drawings, the diagrams and the
// help-picture interpreter: 2 x 2 systems, intersections, clipping, arcs through two points
// and fillets. Coordinates are drawing units, angles radians. Degenerate input never stops
// a drawing: it gives the documented fallback values and a false result or a flag.
#pragma once

#include <cstdint>

long double Det2(long double a, long double b, long double c, long double d);
// p1 x + p2 y = p3, p4 x + p5 y = p6; a zero determinant gives x = y = 0 and false.
bool Solve2x2(long double p1, long double p2, long double p3, long double p4, long double p5,
              long double p6, long double& x, long double& y);
// Intersection of the infinite lines through 1-2 and 3-4; parallel lines give point 1 and
// false.
bool LineIntersect(long double x1, long double y1, long double x2, long double y2, long double x3,
                   long double y3, long double x4, long double y4, long double& x, long double& y);
// v between a and b, ends included, in either order (with 1e-12 slack for a = b).
bool InSpan(long double v, long double a, long double b);
// LineIntersect, true only when the point lies on both segments.
bool SegmentIntersect(long double x1, long double y1, long double x2, long double y2,
                      long double x3, long double y3, long double x4, long double y4,
                      long double& x, long double& y);
// Intersection of the line through point 1 with direction phi1 and the line through point 2
// with direction phi2.
bool RayIntersect(long double x1, long double y1, long double phi1, long double x2, long double y2,
                  long double phi2, long double& x, long double& y);
// (x, y) turned counter-clockwise by phi about (cx, cy).
void RotateAbout(long double x, long double y, long double cx, long double cy, long double phi,
                 long double& xr, long double& yr);
// Triangle angle between sides s1 and s2 (opposite s3); 0 when s1 or s2 is 0.
long double AngleFromSides(long double s1, long double s2, long double s3);
// Roots of a x^2 + b x + c = 0, r1 with +sqrt. A zero a gives the linear root in both (or
// noRoot when b is 0 as well).
void QuadRoots(long double a, long double b, long double c, long double& r1, long double& r2,
               bool& noRoot);
// Intersections of the circle with the line through (x1, y1) and (x2, y2); px1 is the
// larger root for a sloped line, the upper point for a vertical one.
void CircleLineIntersect(long double cx, long double cy, long double r, long double x1,
                         long double y1, long double x2, long double y2, long double& px1,
                         long double& py1, long double& px2, long double& py2, bool& noHit);
bool PointInBox(long double x, long double y, long double xmin, long double ymin, long double xmax,
                long double ymax);
// (x, y) set to the crossing of the segment with the first box edge it crosses (bottom,
// right, top, left); unchanged and false when it crosses none.
bool BoxEdgeIntersect(long double x1, long double y1, long double x2, long double y2,
                      long double xmin, long double ymin, long double xmax, long double ymax,
                      long double& x, long double& y);
// Clips the segment to the box in place. A segment crossing the box with both ends outside
// keeps its inner piece. When nothing is left, all four coordinates become 0 and the result
// is false.
bool ClipSegmentToBox(long double& x1, long double& y1, long double& x2, long double& y2,
                      long double xmin, long double ymin, long double xmax, long double ymax);
// The arc from point 1 to point 2 with the signed included angle dphi (positive: centre left
// of the chord), running counter-clockwise from start to end. A dphi whose half has a zero
// sine is reported and gives the chord's midpoint with radius 0.
void GetArcCenter(long double x1, long double y1, long double x2, long double y2, long double dphi,
                  long double& xc, long double& yc, long double& startAngle, long double& endAngle,
                  long double& radius);
// Arc of radius r tangent to two lines given by a point and a direction; zeros when there
// is none. The sweep is not normalised.
void FilletBetweenLines(long double x1, long double y1, long double phi1, long double x2,
                        long double y2, long double phi2, long double r, long double& cx,
                        long double& cy, long double& t1x, long double& t1y, long double& t2x,
                        long double& t2y, long double& sweep);
long double OppositeDirection(long double phi);
// Fillet of radius r in the corner (x, y) where a line arrives with direction phi2 and
// leaves with direction phi1; the sweep is made positive.
void CornerFillet(long double x, long double y, long double phi1, long double phi2, long double r,
                  long double& cx, long double& cy, long double& t1x, long double& t1y,
                  long double& t2x, long double& t2y, long double& sweep);
