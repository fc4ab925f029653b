/*
 * Checks the geometry of arrow heads, dimension lines and complete dimensions through the drawing
 * calls they record. DrawDimLineX and DrawDimLineY give the line with its arrows and texts, while
 * DrawDimensionX and DrawDimensionY add the extension lines from the measured points. Offsets,
 * text sizes and arrows are multiples of the scale S set by SetDimScale, so tests that depend on
 * another scale set it before drawing. Expected positions are worked out from the arguments and
 * compared with the recorded numbers.
 */
#include "cad/dimension.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/codepage.h"
#include "base/settings.h"
#include "cad/cad_settings.h"
#include "tests/cad/recorded_drawing.h"

namespace {

using DimensionTest = RecordedDrawingTest;

// z of the cross product (b - a) x (c - b).
double Turn(double ax, double ay, double bx, double by, double cx, double cy) {
  // The sign tells the direction: positive for a left turn, negative for a right turn, 0 when the
  // three points lie on one line.
  return (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
}

TEST_F(DimensionTest, ArrowHeadIsOneConvexQuadrilateralWithItsShaft) {
  DrawArrowHead(10, 20, 30, 5, 4, 6);
  const auto solids = All("solid");
  ASSERT_EQ(solids.size(), 1u);
  const auto& s = solids[0];
  // d is the direction from the tip to the back and h half the opening angle. The fourth corner
  // lies on the axis at the full length 4, just beyond the chord between the side corners at 4 *
  // cos 5° = 3.985, which makes the quadrilateral strictly convex.
  const double d = 30 * M_PI / 180, h = 5 * M_PI / 180;
  const double want[8] = {10, 20, 10 + 4 * cos(d + h), 20 + 4 * sin(d + h), 10 + 4 * cos(d - h),
                          20 + 4 * sin(d - h), 10 + 4 * cos(d), 20 + 4 * sin(d)};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(s[i], want[i], 1e-9) << i;
  // A solid's outline runs through corners 1, 2, 4, 3: every turn the same way.
  const double o[4][2] = {{s[0], s[1]}, {s[2], s[3]}, {s[6], s[7]}, {s[4], s[5]}};
  double first = 0;
  for (int i = 0; i < 4; ++i) {
    const double t = Turn(o[i][0], o[i][1], o[(i + 1) % 4][0], o[(i + 1) % 4][1],
                          o[(i + 2) % 4][0], o[(i + 2) % 4][1]);
    if (i == 0) first = t;
    // A product above 0 needs the same sign as the first turn and rules out 0, so a corner lying
    // flat on an edge fails as well.
    EXPECT_GT(t * first, 0) << "corner " << i;
  }
  const auto lines = All("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0][2], 10 + 6 * cos(d), 1e-9);
  EXPECT_NEAR(lines[0][3], 20 + 6 * sin(d), 1e-9);
}

// Short dimensions keep their arrows outside the extension lines, pointing inwards.
TEST_F(DimensionTest, ArrowsGoOutsideUpToTenTimesTheScale) {
  // The limit belongs to the outside case: at scale 2 a length of 20 still has outside arrows,
  // 20.02 does not.
  const struct {
    double scale, length;
    bool outside;
  } cases[] = {{1, 10, true}, {1, 10.01, false}, {2, 20, true}, {2, 20.02, false}};
  for (const auto& c : cases) {
    rec.calls.clear();
    SetDimScale(c.scale);
    DrawDimLineX("5", "", "", 100 + c.length, 100, 0);  // given right to left
    const auto solids = All("solid");
    ASSERT_EQ(solids.size(), 2u);
    for (const auto& s : solids) {
      // s[6] is the x of the fourth corner, the middle of the arrow's back. It lies on the axis,
      // so its distance from the tip is exactly the arrow length, 3.5 * S; the side corners would
      // measure less.
      const double tip = s[0], body = s[6];
      const bool tip_left = std::fabs(tip - 100) < 1e-9;
      // Outside: the body lies away from the other extension line.
      const bool body_outside = tip_left ? body < tip : body > tip;
      EXPECT_EQ(body_outside, c.outside) << c.scale << " " << c.length;
      EXPECT_NEAR(std::fabs(body - tip), 3.5 * c.scale, 1e-9);
    }
  }
}

TEST_F(DimensionTest, DeviationRows) {
  // The drawn text is in code page 437, so the expected sign is converted before comparing.
  const std::string pm = std::string("±"_cp437);
  struct Row {
    std::string text;
    double offset;  // from the line, in S
  };
  // Opposite values share one ± row at 1.25; otherwise the lower deviation stands at 0.5 and the
  // upper at 2.5. A zero is left out on horizontal dimensions but written on vertical ones: 0.05
  // over 0 gives one row there and two here. With the lower text empty, the upper one is written
  // without a plus sign.
  const struct {
    const char *upper, *lower;
    std::vector<Row> horizontal, vertical;
  } cases[] = {
      {"0.1", "-0.1", {{pm + "0.1", 1.25}}, {{pm + "0.1", 1.25}}},
      {"0.1", "0.1", {{"+0.1", 0.5}, {"+0.1", 2.5}}, {{"+0.1", 0.5}, {"+0.1", 2.5}}},
      {"0.05", "0", {{"+0.05", 2.5}}, {{"0", 0.5}, {"+0.05", 2.5}}},
      {"0.05", "", {{"0.05", 2.5}}, {{"0.05", 2.5}}},
      {"", "-0.02", {{"-0.02", 0.5}}, {{"-0.02", 0.5}}},
      {"0", "0", {}, {{"0", 0.5}, {"0", 2.5}}},
      {"-0.1", "-0.2", {{"-0.2", 0.5}, {"-0.1", 2.5}}, {{"-0.2", 0.5}, {"-0.1", 2.5}}},
  };
  for (const auto& c : cases) {
    rec.calls.clear();
    DrawDimLineX("25", c.upper, c.lower, 0, 40, 10);
    std::vector<Placed> got = Texts();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].text, "25");
    EXPECT_NEAR(got[0].y, 11, 1e-9);
    // The value itself comes first in the recording; what remains are the tolerance rows.
    got.erase(got.begin());
    ASSERT_EQ(got.size(), c.horizontal.size()) << c.upper << "/" << c.lower;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.horizontal[i].text);
      EXPECT_NEAR(got[i].y, 10 + c.horizontal[i].offset, 1e-9);
    }

    rec.calls.clear();
    // Vertical dimensions put their texts left of the line, so the same offsets are subtracted
    // from x = 10.
    DrawDimLineY("25", c.upper, c.lower, 0, 40, 10);
    got = Texts();
    ASSERT_FALSE(got.empty());
    EXPECT_NEAR(got[0].x, 9, 1e-9);
    got.erase(got.begin());
    ASSERT_EQ(got.size(), c.vertical.size()) << c.upper << "/" << c.lower;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.vertical[i].text);
      EXPECT_NEAR(got[i].x, 10 - c.vertical[i].offset, 1e-9);
    }
  }
}

// The value is centred with the graphics text width factor on the screen and the CAD one
// elsewhere; the tolerances follow it.
TEST_F(DimensionTest, ValueWidthUsesTheTargetsTextWidthFactor) {
  GraphicsDefaults.GraphicsTextWidthFactor = 0.8L;
  CadSettings.TextWidthFactor = 1.0L;
  const double f = 2.5 / 3.5;  // width factor of the value's style
  const double tw = (5 + 1) * 1.8 * f * 1.1;  // the longer tolerance has 5 characters
  // The screen pass has to come first, since the CAD code set in the second pass stays set.
  for (const double k : {0.8, 1.0}) {
    rec.calls.clear();
    if (k == 1.0) CadOutputState.CadCode = kCadDxf;
    DrawDimLineX("100", "0.01", "-0.02", 0, 40, 0);
    const auto got = Texts();
    ASSERT_EQ(got.size(), 3u);
    // Value and tolerances are centred together on 20. For k = 1 the value takes 3 * 2.5 * 1.2 = 9
    // and the tolerances 8.49, so the text starts at 20 - 17.49 / 2 = 11.26; for k = 0.8 it starts
    // at 12.16. The tolerance width itself does not contain k.
    const double tx = 20 - (3 * 2.5 * k * 1.2 + tw) / 2;
    EXPECT_NEAR(got[0].x, tx, 1e-9) << k;
    EXPECT_NEAR(got[1].x, tx + 4 * 2.5 * (1.8 / 2.5) * 1.2, 1e-9) << k;
  }
}

TEST_F(DimensionTest, ScaleTwoDoublesEveryOffsetTextAndArrow) {
  auto draw = [&](double s) {
    rec.calls.clear();
    SetDimScale(s);
    DrawDimensionX("40", "0.1", "-0.1", 0, 30 * s, 40 * s, 10 * s, 20 * s);
    DrawDimensionY("12", "0.2", "0", 5 * s, 0, 8 * s, 12 * s, 30 * s);
    return rec.calls;
  };
  const Calls one = draw(1), two = draw(2);
  ASSERT_EQ(one.size(), two.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    const bool style = one[i].rfind("textstyle", 0) == 0;
    // Layer changes and other calls carry numbers that do not grow with the scale and are passed
    // over.
    if (one[i].rfind("line", 0) != 0 && one[i].rfind("solid", 0) != 0 &&
        one[i].rfind("text ", 0) != 0 && !style)
      continue;
    // The position stands behind the last " @ ". Cutting there keeps the digits of the text, such
    // as the 40 of the dimension, out of the comparison.
    const std::size_t at = one[i].rfind(" @ ");
    const auto a = RecordingCadTarget::Numbers(at == std::string::npos ? one[i] : one[i].substr(at + 2));
    const std::size_t at2 = two[i].rfind(" @ ");
    const auto b = RecordingCadTarget::Numbers(at2 == std::string::npos ? two[i] : two[i].substr(at2 + 2));
    ASSERT_EQ(a.size(), b.size());
    // The first two numbers of a text style are not sizes and stay the same at both scales, so the
    // comparison starts at the third.
    for (std::size_t j = style ? 2 : 0; j < a.size(); ++j)
      EXPECT_NEAR(b[j], 2 * a[j], 1e-9) << one[i] << " / " << two[i];
  }
}

TEST_F(DimensionTest, OnlyTheFirstPointDecidesWhereExtensionLinesEnd) {
  // First point above the line: both extension lines reach S below it, the second point
  // lying below the line too.
  SetDimScale(1);
  // The line is at 20 and both extension lines end at 20 - 1 = 19. The second one comes up from 5
  // and therefore stops short of the dimension line.
  DrawDimensionX("10", "", "", 0, 30, 20, 5, 20);
  auto lines = All("line");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], (std::vector<double>{0, 30, 0, 19}));
  EXPECT_EQ(lines[1], (std::vector<double>{20, 5, 20, 19}));
  EXPECT_EQ(rec.Of("layer").front(), "layer 3");

  rec.calls.clear();
  DrawDimensionY("10", "", "", 5, 0, 40, 20, 10);  // first point left of the line
  lines = All("line");
  EXPECT_EQ(lines[0], (std::vector<double>{5, 0, 11, 0}));
  EXPECT_EQ(lines[1], (std::vector<double>{40, 20, 11, 20}));
}

}  // namespace
