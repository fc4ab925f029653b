#include "base/geometry2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/mathx.h"
#include "base/shared_state.h"

namespace {

double D(long double v) { return static_cast<double>(v); }

class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSharedState(); }
};

TEST_F(GeometryTest, LinearSystems) {
  long double x = 9, y = 9;
  EXPECT_TRUE(Solve2x2(1, 1, 2, 1, -1, 0, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_FALSE(Solve2x2(1, 2, 3, 2, 4, 6, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(Det2(1, 2, 3, 4), -2);
}

TEST_F(GeometryTest, LinesAndSegments) {
  long double x, y;
  EXPECT_TRUE(SegmentIntersect(0, 0, 1, 1, 0, 1, 1, 0, x, y));
  EXPECT_EQ(x, 0.5L);
  EXPECT_EQ(y, 0.5L);
  // The lines cross at (2, 2), outside both segments.
  EXPECT_FALSE(SegmentIntersect(0, 0, 1, 1, 3, 1, 4, 0, x, y));
  EXPECT_TRUE(LineIntersect(0, 0, 1, 1, 3, 1, 4, 0, x, y));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  // Parallel: point 1 and false.
  EXPECT_FALSE(LineIntersect(5, 6, 6, 7, 0, 1, 1, 2, x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  // A vertical segment meets a crossing one at its own x.
  EXPECT_TRUE(SegmentIntersect(0.3L, -1, 0.3L, 1, -1, 0.1L, 1, 0.7L, x, y));
  EXPECT_TRUE(RayIntersect(0, 0, 0, 3, -2, kPiHalf, x, y));
  EXPECT_NEAR(D(x), 3, 1e-15);
  EXPECT_NEAR(D(y), 0, 1e-15);
  EXPECT_TRUE(InSpan(5, 7, 3));
  EXPECT_TRUE(InSpan(1, 1, 1));
  EXPECT_FALSE(InSpan(8, 7, 3));
  EXPECT_TRUE(InSpan(1 + 1e-13L, 1, 1));
}

TEST_F(GeometryTest, RotationTrianglesAndRoots) {
  long double x, y;
  RotateAbout(2, 1, 1, 1, kPiHalf, x, y);
  EXPECT_NEAR(D(x), 1, 1e-15);
  EXPECT_NEAR(D(y), 2, 1e-15);
  EXPECT_NEAR(D(AngleFromSides(3, 4, 5)), M_PI / 2, 1e-15);
  EXPECT_EQ(AngleFromSides(0, 4, 5), 0);
  long double r1, r2;
  bool none;
  QuadRoots(1, -3, 2, r1, r2, none);
  EXPECT_FALSE(none);
  EXPECT_EQ(r1, 2);
  EXPECT_EQ(r2, 1);
  QuadRoots(1, 0, 1, r1, r2, none);
  EXPECT_TRUE(none);
  EXPECT_EQ(r1, 0);
  QuadRoots(0, 2, -4, r1, r2, none);  // linear: no division by zero
  EXPECT_FALSE(none);
  EXPECT_EQ(r1, 2);
  QuadRoots(0, 0, 1, r1, r2, none);
  EXPECT_TRUE(none);
}

TEST_F(GeometryTest, CircleAndLine) {
  long double a, b, c, d;
  bool noHit;
  CircleLineIntersect(0, 0, 1, -5, 2, 5, 2, a, b, c, d, noHit);
  EXPECT_TRUE(noHit);
  EXPECT_EQ(a, 0);
  CircleLineIntersect(0, 0, 1, 0, -3, 0, 3, a, b, c, d, noHit);
  EXPECT_FALSE(noHit);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(d, -1);
  CircleLineIntersect(1, 1, 2, -5, 1, 5, 1, a, b, c, d, noHit);  // horizontal through centre
  EXPECT_FALSE(noHit);
  EXPECT_NEAR(D(a), 3, 1e-15);
  EXPECT_NEAR(D(b), 1, 1e-15);
  EXPECT_NEAR(D(c), -1, 1e-15);
  CircleLineIntersect(0, 0, 1, 5, 0, 5, 1, a, b, c, d, noHit);  // vertical, missing
  EXPECT_TRUE(noHit);
}

TEST_F(GeometryTest, ClippingToTheUnitBox) {
  struct {
    const char* what;
    long double x1, y1, x2, y2;
    bool kept;
    long double e1, f1, e2, f2;
  } const cases[] = {
      {"inside", 0.2L, 0.2L, 0.8L, 0.9L, true, 0.2L, 0.2L, 0.8L, 0.9L},
      {"second end out", 0.5L, 0.5L, 2, 0.5L, true, 0.5L, 0.5L, 1, 0.5L},
      {"first end out", 0.5L, -1, 0.5L, 0.5L, true, 0.5L, 0, 0.5L, 0.5L},
      {"crossing, both out", -1, 0.5L, 2, 0.5L, true, 0, 0.5L, 1, 0.5L},
      {"crossing reversed", 2, 0.5L, -1, 0.5L, true, 1, 0.5L, 0, 0.5L},
      {"diagonal through", -1, -1, 2, 2, true, 0, 0, 1, 1},
      {"crossing a corner", -0.5L, 0.5L, 0.5L, -0.5L, false, 0, 0, 0, 0},
      {"missing", 2, 2, 3, 5, false, 0, 0, 0, 0},
      {"outside, parallel", -1, 2, 3, 2, false, 0, 0, 0, 0},
      {"on an edge", -1, 1, 2, 1, true, 0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    long double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    EXPECT_EQ(ClipSegmentToBox(x1, y1, x2, y2, 0, 0, 1, 1), c.kept) << c.what;
    EXPECT_NEAR(D(x1), D(c.e1), 1e-15) << c.what;
    EXPECT_NEAR(D(y1), D(c.f1), 1e-15) << c.what;
    EXPECT_NEAR(D(x2), D(c.e2), 1e-15) << c.what;
    EXPECT_NEAR(D(y2), D(c.f2), 1e-15) << c.what;
  }
  long double x1 = std::nanl(""), y1 = 0, x2 = 0.5L, y2 = 0.5L;
  EXPECT_FALSE(ClipSegmentToBox(x1, y1, x2, y2, 0, 0, 1, 1));
}

TEST_F(GeometryTest, BoxEdgesInTheirOrder) {
  long double x = 7, y = 7;
  EXPECT_FALSE(BoxEdgeIntersect(0.2L, 0.2L, 0.4L, 0.4L, 0, 0, 1, 1, x, y));
  EXPECT_EQ(x, 7);
  // Through the bottom-right corner region: the bottom edge is tried first.
  EXPECT_TRUE(BoxEdgeIntersect(0.5L, 0.5L, 1.5L, -0.5L, 0, 0, 1, 1, x, y));
  EXPECT_NEAR(D(x), 1, 1e-15);
  EXPECT_NEAR(D(y), 0, 1e-15);
  EXPECT_TRUE(PointInBox(1, 0, 0, 0, 1, 1));
  EXPECT_FALSE(PointInBox(1.0001L, 0, 0, 0, 1, 1));
}

TEST_F(GeometryTest, ArcThroughTwoPoints) {
  long double xc, yc, a1, a2, r;
  GetArcCenter(1, 0, 0, 1, kPiHalf, xc, yc, a1, a2, r);
  EXPECT_NEAR(D(xc), 0, 1e-15);
  EXPECT_NEAR(D(yc), 0, 1e-15);
  EXPECT_NEAR(D(r), 1, 1e-15);
  EXPECT_NEAR(D(a1), 0, 1e-15);
  EXPECT_NEAR(D(a2), M_PI / 2, 1e-15);
  GetArcCenter(1, 0, 0, 1, -kPiHalf, xc, yc, a1, a2, r);
  EXPECT_NEAR(D(xc), 1, 1e-15);
  EXPECT_NEAR(D(yc), 1, 1e-15);
  EXPECT_NEAR(D(a1), M_PI, 1e-15);  // starts at point 2
  EXPECT_NEAR(D(a2), -M_PI / 2, 1e-15);
  EXPECT_EQ(CalcMessageList.Count, 0);
}

TEST_F(GeometryTest, ArcWithZeroAngleGivesMidpointAndMessage) {
  long double xc = 99, yc = 99, a1 = 99, a2 = 99, r = 99;
  GetArcCenter(0, 0, 4, 2, 0, xc, yc, a1, a2, r);
  EXPECT_EQ(xc, 2);
  EXPECT_EQ(yc, 1);
  EXPECT_EQ(r, 0);
  ASSERT_EQ(CalcMessageList.Count, 1);
  EXPECT_EQ(CalcMessageList.Entries[1], "Fehler in GetArcCenter (dphi = 0 ! ");
  // Equal points: the centre is the point itself.
  GetArcCenter(3, 3, 3, 3, 1, xc, yc, a1, a2, r);
  EXPECT_EQ(xc, 3);
  EXPECT_EQ(yc, 3);
  EXPECT_EQ(r, 0);
  ASSERT_EQ(CalcMessageList.Count, 2);
  EXPECT_EQ(CalcMessageList.Entries[2], "GetArcCenter l12=0");
}

TEST_F(GeometryTest, FilletTangentToTwoLines) {
  // Lines x = 0 and y = 0 given by points on them and directions towards their crossing.
  long double cx, cy, t1x, t1y, t2x, t2y, sweep;
  FilletBetweenLines(0, 5, -kPiHalf, 5, 0, kPi, 1, cx, cy, t1x, t1y, t2x, t2y, sweep);
  EXPECT_NEAR(D(cx), 1, 1e-15);
  EXPECT_NEAR(D(cy), 1, 1e-15);
  EXPECT_NEAR(D(t1x), 0, 1e-15);
  EXPECT_NEAR(D(t1y), 1, 1e-15);
  EXPECT_NEAR(D(t2x), 1, 1e-15);
  EXPECT_NEAR(D(t2y), 0, 1e-15);
  EXPECT_NEAR(D(sweep), -1.5 * M_PI, 1e-15);  // not normalised
  // Parallel lines: no fillet.
  FilletBetweenLines(0, 0, 0, 0, 1, 0, 1, cx, cy, t1x, t1y, t2x, t2y, sweep);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(sweep, 0);
}

TEST_F(GeometryTest, CornerFilletAndOppositeDirection) {
  EXPECT_NEAR(D(OppositeDirection(0.5L)), 0.5 + M_PI, 1e-15);
  EXPECT_NEAR(D(OppositeDirection(4)), 4 - M_PI, 1e-15);
  long double cx, cy, t1x, t1y, t2x, t2y, sweep;
  CornerFillet(0, 0, kPiHalf, 0, 1, cx, cy, t1x, t1y, t2x, t2y, sweep);
  // The fillet is FilletBetweenLines of the two construction lines, sweep made positive.
  long double ex, ey, e1x, e1y, e2x, e2y, esweep;
  FilletBetweenLines(0, 1, kPiHalf, -1, 0, 0, 1, ex, ey, e1x, e1y, e2x, e2y, esweep);
  EXPECT_NEAR(D(cx), D(ex), 1e-15);
  EXPECT_NEAR(D(cy), D(ey), 1e-15);
  EXPECT_NEAR(D(t1y), D(e1y), 1e-15);
  EXPECT_NEAR(D(t2x), D(e2x), 1e-15);
  EXPECT_GE(sweep, 0);
  EXPECT_NEAR(std::fabs(D(cx)), 1, 1e-15);  // radius 1 from both lines
  EXPECT_NEAR(std::fabs(D(cy)), 1, 1e-15);
}

}  // namespace
