#include "cad/hatching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/shared_state.h"
#include "tests/cad/recorded_drawing.h"

namespace {

using Outline = std::vector<std::pair<double, double>>;

class HatchingTest : public RecordedDrawingTest {
 protected:
  void SetUp() override {
    RecordedDrawingTest::SetUp();
    InitHatching();
  }
  void Collect(const Outline& pts) {
    ResetHatchPolygon();
    for (const auto& [x, y] : pts) AddHatchPoint(x, y);
  }
  // The hatch lines: the lines drawn after the switch to layer 3.
  std::vector<std::vector<double>> HatchLines() const {
    std::vector<std::vector<double>> out;
    bool on3 = false;
    for (const auto& c : rec.calls) {
      if (c.rfind("layer", 0) == 0) on3 = c == "layer 3";
      if (on3 && c.rfind("line ", 0) == 0) out.push_back(RecordingCadTarget::Numbers(c));
    }
    return out;
  }
};

TEST_F(HatchingTest, RectangleAtFortyFiveDegrees) {
  Collect({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  HatchCollectedPolygon(0, 0, 45);
  EXPECT_EQ(rec.Of("layer").front(), "layer 5");
  EXPECT_EQ(rec.Of("vertex").size(), 5u);  // closed with the first point
  EXPECT_EQ(rec.Of("vertex").back(), "vertex 0 0 0");
  EXPECT_EQ(HatchPoints[4].x, 0);
  const auto lines = HatchLines();
  ASSERT_EQ(lines.size(), 9u);  // c = -17, -14, ..., 7 (c = 10 only touches a corner)
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const double c = -17 + 3.0 * static_cast<double>(k);
    EXPECT_NEAR(lines[k][1] - lines[k][0], c, 1e-9);
    EXPECT_NEAR(lines[k][3] - lines[k][2], c, 1e-9);
  }
  const std::vector<double> first = {17, 0, 20, 3}, last = {0, 7, 3, 10};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(lines.front()[i], first[i], 1e-9);
    EXPECT_NEAR(lines.back()[i], last[i], 1e-9);
  }

  // Given closed, it gets no further point.
  rec.calls.clear();
  Collect({{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}});
  HatchCollectedPolygon(0, 2, 45);
  EXPECT_EQ(rec.Of("vertex").size(), 5u);
  const auto spaced = HatchLines();
  ASSERT_GE(spaced.size(), 2u);
  EXPECT_NEAR((spaced[1][1] - spaced[1][0]) - (spaced[0][1] - spaced[0][0]), 2 * std::sqrt(2.0),
              1e-9);
}

TEST_F(HatchingTest, AngleZeroDrawsTheOutlineOnly) {
  Collect({{0, 0}, {20, 0}, {20, 10}});
  HatchCollectedPolygon(0, 0, 0);
  EXPECT_EQ(rec.Of("vertex").size(), 4u);
  EXPECT_TRUE(HatchLines().empty());
  EXPECT_EQ(CalcMessageList.Count, 0);
}

// Steps that would never reach the end of the outline: the outline, a message, no lines.
TEST_F(HatchingTest, NoPositiveStepDrawsTheOutlineWithAMessage) {
  const struct {
    Outline pts;
    double spacing, angle;
  } cases[] = {
      {{{0, 0}, {20, 0}, {20, 10}, {0, 10}}, -2, 45},
      {{{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 2, 120},     // cos a < 0
      {{{0, 0}, {10, 10}, {20, 20}}, 0, 45},              // every intercept equal
      {{{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 1e-30, 45},  // far too many lines
  };
  for (const auto& c : cases) {
    rec.calls.clear();
    ClearCalcMessages();
    Collect(c.pts);
    HatchCollectedPolygon(0, c.spacing, c.angle);
    EXPECT_FALSE(rec.Of("vertex").empty());
    EXPECT_TRUE(HatchLines().empty()) << c.spacing << " " << c.angle;
    ASSERT_EQ(CalcMessageList.Count, 1);
    EXPECT_EQ(CalcMessageList.Entries[1], "Fehler : Schraffurabstand ungültig"_cp437);
  }
}

TEST_F(HatchingTest, SortIndexedNamesTheFormerPositions) {
  std::vector<double> v = {3.0, 1.0, 2.0};
  std::vector<std::int32_t> index;
  SortIndexed(v, index);
  EXPECT_EQ(v, (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(index, (std::vector<std::int32_t>{2, 3, 1}));
  std::vector<double> many;
  for (int i = 0; i < 25; ++i) many.push_back(std::fmod(i * 7.0, 25.0));
  const std::vector<double> before = many;
  SortIndexed(many, index);
  ASSERT_EQ(index.size(), 25u);
  for (std::size_t k = 0; k < many.size(); ++k) {
    EXPECT_EQ(many[k], static_cast<double>(k));
    EXPECT_EQ(before[static_cast<std::size_t>(index[k] - 1)], many[k]);
  }
}

// Winding number of the closed outline around (x, y).
int Winding(const Outline& poly, double x, double y) {
  int w = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const auto [x1, y1] = poly[i];
    const auto [x2, y2] = poly[(i + 1) % poly.size()];
    const double side = (x2 - x1) * (y - y1) - (x - x1) * (y2 - y1);
    if (y1 <= y && y2 > y && side > 0) ++w;
    if (y1 > y && y2 <= y && side < 0) --w;
  }
  return w;
}

double DistanceToOutline(const Outline& poly, double x, double y) {
  double best = 1e300;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const auto [x1, y1] = poly[i];
    const auto [x2, y2] = poly[(i + 1) % poly.size()];
    const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    double u = len2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0;
    u = std::clamp(u, 0.0, 1.0);
    best = std::min(best, std::hypot(x - x1 - u * dx, y - y1 - u * dy));
  }
  return best;
}

// Samples along every hatch line the outline calls for: a point is inside the outline
// exactly when it lies on a drawn stretch.
void CheckAgainstOracle(const Outline& poly, double spacing, double angle,
                        const std::vector<std::vector<double>>& drawn) {
  const double t = std::tan(angle * M_PI / 180);
  double c_min = 1e300, c_max = -1e300, x_min = 1e300, x_max = -1e300;
  for (const auto& [x, y] : poly) {
    c_min = std::min(c_min, y - t * x);
    c_max = std::max(c_max, y - t * x);
    x_min = std::min(x_min, x);
    x_max = std::max(x_max, x);
  }
  const double dc = spacing == 0 ? (c_max - c_min) / 10 : spacing / std::cos(angle * M_PI / 180);
  std::map<long, std::vector<std::vector<double>>> by_line;
  for (const auto& l : drawn) {
    const double c = l[1] - t * l[0];
    const long k = std::lround((c - c_min) / dc);
    ASSERT_NEAR(c, c_min + k * dc, 1e-7) << "stretch off the hatch lines";
    ASSERT_NEAR(l[3] - t * l[2], c, 1e-7);
    by_line[k].push_back(l);
  }
  int samples = 0;
  for (long k = 1; c_min + (k - 1) * dc < c_max - 1e-12; ++k) {
    const double c = c_min + k * dc;
    for (int s = 0; s <= 997; ++s) {
      const double x = x_min - 1 + (x_max - x_min + 2) * s / 997.0;
      const double y = t * x + c;
      if (DistanceToOutline(poly, x, y) < 1e-6) continue;
      bool on_stretch = false;
      for (const auto& l : by_line[k])
        on_stretch |= std::min(l[0], l[2]) < x && x < std::max(l[0], l[2]);
      EXPECT_EQ(on_stretch, Winding(poly, x, y) != 0) << "line " << k << " at x = " << x;
      ++samples;
    }
  }
  EXPECT_GT(samples, 1000);
}

TEST_F(HatchingTest, OracleWavyOutlineOfTwoHundredPoints) {
  Outline pts;
  for (int i = 0; i < 200; ++i) {
    const double a = 2 * M_PI * i / 200, r = 30 + 8 * std::sin(7 * a);
    pts.push_back({50 + r * std::cos(a), 40 + r * std::sin(a)});
  }
  Collect(pts);
  HatchCollectedPolygon(0, 1.5, 45);
  EXPECT_EQ(HatchPointCount, 200);
  EXPECT_EQ(CalcMessageList.Count, 0);
  CheckAgainstOracle(pts, 1.5, 45, HatchLines());
}

TEST_F(HatchingTest, OracleConcaveComb) {
  // Teeth pointing up: many hatch lines cross the outline more than twice.
  const Outline pts = {{0, 0},   {40, 0},  {40, 30}, {35, 30}, {35, 8}, {25, 8},
                       {25, 30}, {20, 30}, {20, 8},  {10, 8},  {10, 30}, {5, 30},
                       {5, 8},   {2, 8},   {2, 30},  {0, 30}};
  Collect(pts);
  HatchCollectedPolygon(0, 0.7, 30);
  CheckAgainstOracle(pts, 0.7, 30, HatchLines());
}

TEST_F(HatchingTest, OracleLinesThroughVertices) {
  // Every corner lies on a hatch line y = x + c, c whole: corners where the outline passes
  // through the line, turns back at it (above and below) and runs along it.
  const Outline pts = {{0, 0}, {4, 0}, {6, 2}, {8, 0}, {12, 0}, {12, 4}, {9, 4},
                       {7, 2}, {5, 4}, {3, 4}, {3, 6}, {0, 6}};
  Collect(pts);
  // The intercepts run from -12 to 6; this spacing gives a step of exactly 1, so the hatch
  // lines meet the corners exactly.
  const long double spacing = std::cos(DegreeToRad(45));
  HatchCollectedPolygon(0, spacing, 45);
  EXPECT_EQ(HatchLines().front()[1] - HatchLines().front()[0], -11);
  CheckAgainstOracle(pts, static_cast<double>(spacing), 45, HatchLines());
}

TEST_F(HatchingTest, BreakLinesRepeatAcrossRunsAndDifferWithinOne) {
  auto draw = [&] {
    rec.calls.clear();
    SetCadCursor(0, 0);
    DrawBreakLine(true, 0, 0, 60, 0, 2);
    return rec.calls;
  };
  ResetHatchPolygon();
  const Calls first = draw();
  const Calls second = draw();
  EXPECT_NE(first, second);
  EXPECT_EQ(HatchPointCount, 14);
  InitHatching();
  EXPECT_EQ(draw(), first);

  ASSERT_EQ(first.size(), 6u);
  for (std::size_t i = 0; i < 5; ++i) {
    const auto l = RecordingCadTarget::Numbers(first[i]);
    EXPECT_NEAR(l[2], 10.0 * static_cast<double>(i + 1), 1e-9);
    EXPECT_LT(std::fabs(l[3]), 4);
  }
  EXPECT_EQ(first.back().substr(first.back().size() - 5), " 60 0");
  // Turned with the chord: a vertical break line keeps its corners on y = 10 k.
  rec.calls.clear();
  DrawBreakLine(false, 5, 0, 5, 30, 1);
  const auto l = RecordingCadTarget::Numbers(rec.calls[1]);
  EXPECT_NEAR(l[1], 5, 1e-9);
  EXPECT_NEAR(l[3], 10, 1e-9);
  EXPECT_LT(std::fabs(l[2] - 5), 2);
}

}  // namespace
