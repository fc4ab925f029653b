/*
 * Checks how diagram coordinates are mapped to the sheet and what the diagram functions draw
 * there. A test sets size, origin and window, calls a drawing function and compares the calls
 * recorded in rec with sheet coordinates worked out by hand. The settings live in the global
 * DiagramWindow, which the functions read and partly change, so the fixture resets it before each
 * test. Loops over several cases clear rec.calls first, as the recording would otherwise still
 * hold the previous case.
 */
#include "cad/diagram.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/settings.h"
#include "tests/cad/recorded_drawing.h"

namespace {

// The recording is set up first and the diagram window after it, because a window, marker step or
// size set by an earlier test would otherwise still be in force.
class DiagramTest : public RecordedDrawingTest {
 protected:
  void SetUp() override {
    RecordedDrawingTest::SetUp();
    ResetDiagramWindow();
  }
  // Sheet = diagram units for a 0..100 by 0..50 window.
  void UnitWindow() {
    SetDiagramSize(100, 50);
    SetDiagramOrigin(0, 0);
    SetDiagramWindow(0, 0, 100, 50);
  }
};

TEST_F(DiagramTest, DefaultsAndMapping) {
  const TDiagramWindow& w = DiagramWindow;
  EXPECT_EQ(w.Width, 160);
  EXPECT_EQ(w.YMin, 100);
  // The ranges stay 1 until a window is set.
  EXPECT_EQ(w.XRange, 1);
  EXPECT_EQ(w.YRange, 1);
  // The scale is size over range: 125 / 250 = 0.5 along x and 95 / 3 along y. So x = 125 lands at
  // 18 + 62.5 = 80.5 and y = 1.5 at 10 + 47.5 = 57.5. A length takes the scale without the origin.
  SetDiagramSize(125, 95);
  SetDiagramOrigin(18, 10);
  SetDiagramWindow(0, 0, 250, 3);
  EXPECT_NEAR(static_cast<double>(MapDiagramX(125)), 18 + 62.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(MapDiagramY(1.5)), 10 + 47.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(UnmapDiagramX(MapDiagramX(77))), 77, 1e-12);
  EXPECT_NEAR(static_cast<double>(UnmapDiagramY(MapDiagramY(2.2))), 2.2, 1e-12);
  EXPECT_NEAR(static_cast<double>(MapDiagramLengthY(1)), 95.0 / 3, 1e-12);
}

TEST_F(DiagramTest, EmptyWindowOrZeroSizeNeverDivideByZero) {
  // Both ranges are 0 here, so a position falls back to the origin and a length to 0.
  SetDiagramWindow(5, 5, 5, 5);
  EXPECT_EQ(MapDiagramX(7), DiagramWindow.OriginX);
  EXPECT_EQ(MapDiagramY(7), DiagramWindow.OriginY);
  EXPECT_EQ(MapDiagramLengthY(7), 0);
  // Gives the window a range again, leaving the zero size as the sole divisor of 0 when mapping
  // back.
  SetDiagramWindow(0, 0, 10, 10);
  SetDiagramSize(0, 0);
  EXPECT_EQ(UnmapDiagramX(3), 0);
  EXPECT_EQ(UnmapDiagramY(3), 0);
  DrawDiagramMarkedLine(1, 1, 1, 9, 9);  // no marker step: the line only
  EXPECT_EQ(rec.Of("line").size(), 1u);
  EXPECT_TRUE(rec.Of("circle").empty());
}

TEST_F(DiagramTest, ClippingByWhereTheEndsLie) {
  UnitWindow();
  // The margin is 1 % of each range, 1 unit along x and 0.5 along y, so 100.9 and 50.4 still pass
  // unchanged. With one end beyond it the line is cut at the window edge itself, 100 and not 101.
  // With both ends beyond it nothing is drawn, even where the line crosses the window.
  const struct {
    double x1, y1, x2, y2;
    std::vector<double> drawn;  // empty: nothing
  } cases[] = {
      {10, 10, 90, 40, {10, 10, 90, 40}},
      {-0.5, 10, 100.9, 50.4, {-0.5, 10, 100.9, 50.4}},  // within 1 %: unclipped
      {-20, 25, 120, 25, {}},                           // crosses, both ends outside
      {50, 25, 150, 25, {50, 25, 100, 25}},
      {-50, 10, 50, 10, {0, 10, 50, 10}},
  };
  for (const auto& c : cases) {
    rec.calls.clear();
    DrawDiagramClippedLine(c.x1, c.y1, c.x2, c.y2);
    const auto lines = All("line");
    if (c.drawn.empty()) {
      EXPECT_TRUE(lines.empty()) << c.x1;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.x1;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(lines[0][i], c.drawn[i], 1e-9) << c.x1;
  }
}

TEST_F(DiagramTest, MarkersOnTheGridStrictlyBetweenTheEndsLeftToRight) {
  UnitWindow();
  DiagramWindow.MarkerStep = 20;
  // Markers sit at multiples of the step, here 20. From 15 to 45 that gives 20 and 40; from 40 to
  // 60 both multiples are ends and are left out; from 60 to 30 the line runs leftwards and gets
  // none. From 95 to 120 the marker at 100, on the window edge, still counts.
  const struct {
    double x1, x2;
    std::vector<double> at;
  } cases[] = {{15, 45, {20, 40}}, {40, 60, {}}, {60, 30, {}}, {95, 120, {100}}};
  for (const auto& c : cases) {
    rec.calls.clear();
    DrawDiagramMarkedLine(1, c.x1, 20, c.x2, 30);
    const auto circles = All("circle");
    ASSERT_EQ(circles.size(), c.at.size()) << c.x1;
    for (std::size_t i = 0; i < circles.size(); ++i) {
      EXPECT_NEAR(circles[i][0], c.at[i], 1e-9);
      // The height follows the line as given, not its clipped part: for 95 to 120 the marker at
      // 100 lies at 20 + 5 * 10 / 25 = 22. The radius on the next line is 1.5 * 50 / 150 = 0.5.
      EXPECT_NEAR(circles[i][1], 20 + (c.at[i] - c.x1) * 10 / (c.x2 - c.x1), 1e-9);
      EXPECT_NEAR(circles[i][2], 1.5 * 50 / 150, 1e-9);
    }
  }
  // A negative step gives no markers on the same line that carried two at step 20.
  DiagramWindow.MarkerStep = -5;
  rec.calls.clear();
  DrawDiagramMarkedLine(1, 15, 20, 45, 30);
  EXPECT_TRUE(rec.Of("circle").empty());
}

TEST_F(DiagramTest, MarkerShapes) {
  UnitWindow();
  DrawDiagramMarker(2, 50, 25);
  EXPECT_EQ(All("line").size(), 4u);  // the square
  rec.calls.clear();
  DrawDiagramMarker(3, 50, 25);
  const auto diamond = All("line");
  ASSERT_EQ(diamond.size(), 4u);
  // The outline starts at the left corner, 1.2 * 100 / 150 = 0.8 from the centre, and its first
  // side goes to the top, 1.5 * 50 / 150 = 0.5 above it. It closes there too, which is why the
  // cursor ends at the left corner and not at the centre.
  EXPECT_NEAR(diamond[0][0], 50 - 1.2 * 100 / 150, 1e-9);
  EXPECT_NEAR(diamond[0][3], 25 + 1.5 * 50 / 150, 1e-9);
  EXPECT_NEAR(static_cast<double>(DiagramWindow.CursorX), 50 - 1.2 * 100 / 150, 1e-9);
  rec.calls.clear();
  DrawDiagramMarker(4, 50, 25);
  EXPECT_EQ(All("line").size(), 3u);
  rec.calls.clear();
  DrawDiagramMarker(7, 50, 25);
  EXPECT_TRUE(rec.calls.empty());
}

// The point stays at (10, 20) and the base lies 8 away, 1 to either side: below it for direction
// 2, above it for 4. Direction 5 draws nothing, so three calls leave two solids. A triangle is
// passed as four corners with the first repeated.
TEST_F(DiagramTest, ArrowHeadsByDirection) {
  DrawDiagramArrowHead(2, 10, 20, 8);
  DrawDiagramArrowHead(4, 10, 20, 8);
  DrawDiagramArrowHead(5, 10, 20, 8);
  EXPECT_EQ(All("solid"), (std::vector<std::vector<double>>{{10, 20, 9, 12, 11, 12, 10, 20},
                                                            {10, 20, 11, 28, 9, 28, 10, 20}}));
}

// The factor is the larger of width / 160 and height / 100: for 125 by 95 that is max(0.78, 0.95)
// = 0.95. Height and width of the text grow with it, the angle of 30 does not.
TEST_F(DiagramTest, TextStyleGrowsWithTheDiagram) {
  const struct {
    double w, h, k;
  } cases[] = {{320, 100, 2}, {160, 120, 1.2}, {125, 95, 0.95}};
  for (const auto& c : cases) {
    rec.calls.clear();
    SetDiagramSize(c.w, c.h);
    SetDiagramTextStyle(2, 30, 2.5, 2);
    const auto s = All("textstyle");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0][1], 30, 1e-12);
    EXPECT_NEAR(s[0][2], 2.5 * c.k, 1e-12);
    EXPECT_NEAR(s[0][3], 2 * c.k, 1e-12);
  }
}

TEST_F(DiagramTest, LegendLineMarkerLeftOfTheTextAndOneLineDown) {
  UnitWindow();
  SetCadTextStyle(2, 0, 4, 2);
  SetCadCursor(60, 40);
  DrawDiagramLegendLine("SF1=1.50", 1);
  const auto circles = All("circle");
  ASSERT_EQ(circles.size(), 1u);
  // With a text height of 4 the marker sits 4 left of the text start and 2 above it. Afterwards
  // the cursor has gone down by 1.6 * 4 = 6.4, ready for the next legend line.
  EXPECT_NEAR(circles[0][0], 56, 1e-9);
  EXPECT_NEAR(circles[0][1], 42, 1e-9);
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "SF1=1.50");
  EXPECT_NEAR(texts[0].x, 60, 1e-9);
  EXPECT_NEAR(texts[0].y, 40, 1e-9);
  EXPECT_NEAR(static_cast<double>(CadOutputState.CursorY), 40 - 1.6 * 4, 1e-9);
  // A diamond moves the CAD current point; the text still starts where the line began.
  rec.calls.clear();
  SetCadCursor(60, 40);
  DrawDiagramLegendLine("SH1", 3);
  EXPECT_NEAR(Texts()[0].x, 60, 1e-9);
}

TEST_F(DiagramTest, DimensionsInDiagramUnits) {
  SetDiagramSize(200, 100);
  SetDiagramOrigin(10, 0);
  SetDiagramWindow(0, 0, 100, 50);  // 2 mm a unit
  // Points are mapped before the dimension is drawn: x = 10 becomes 10 + 2 * 10 = 30, and the line
  // at y = 5 becomes 10. The overshoot S stays 1 on the sheet, hence 9 and, in the vertical case,
  // 170 + 1 = 171.
  DrawDiagramDimensionX("20", "", "", 10, 20, 30, 20, 5);
  DrawDiagramDimensionY("8", "", "", 60, 10, 60, 14, 80);
  const auto lines = All("line");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], (std::vector<double>{30, 40, 30, 9}));  // extension line to yd - S
  EXPECT_EQ(lines[1], (std::vector<double>{70, 40, 70, 9}));
  bool vertical = false;
  for (const auto& l : lines)
    vertical |= l == std::vector<double>{130, 20, 171, 20};  // to xd + S
  EXPECT_TRUE(vertical);
}

// Finds axes and ticks among the recorded lines by their end point, since the order of drawing is
// not fixed by these tests. The tick counters compare sheet coordinates with diagram values, so
// they hold only where both are the same, as in the rounded 0..100 by 0..50 window.
class DiagramAxesTest : public DiagramTest {
 protected:
  // Sheet = diagram units for the rounded 0..100 by 0..50 window.
  void Axes(double xmin, double ymin, double xmax, double ymax, int placement) {
    SetDiagramSize(100, 50);
    SetDiagramOrigin(0, 0);
    DrawDiagramAxes("XL", "YL", "Title", xmin, ymin, xmax, ymax, placement);
  }
  // Lines whose end is the given point.
  std::size_t LinesEndingAt(double x2, double y2) const {
    std::size_t n = 0;
    for (const auto& l : All("line"))
      if (std::fabs(l[2] - x2) < 1e-9 && std::fabs(l[3] - y2) < 1e-9) ++n;
    return n;
  }
  std::size_t TicksX() const {
    std::size_t n = 0;
    for (const auto& l : All("line"))
      if (std::fabs(l[3] - (DiagramWindow.YMin - 0.01 * DiagramWindow.YRange)) < 1e-9) ++n;
    return n;
  }
  std::size_t TicksY() const {
    std::size_t n = 0;
    for (const auto& l : All("line"))
      if (std::fabs(l[2] - (DiagramWindow.XMin - 0.01 * DiagramWindow.XRange)) < 1e-9) ++n;
    return n;
  }
};

TEST_F(DiagramAxesTest, RoundedWindowTicksAndXAxis) {
  // Set to another value first, so that the 1 checked below is known to come from drawing the
  // axes.
  PrintDefaults.SheetFrameKind = 0;
  Axes(0, 3, 95, 47, 1);
  const TDiagramWindow& w = DiagramWindow;
  EXPECT_EQ(w.XMin, 0);
  EXPECT_EQ(w.XMax, 100);
  EXPECT_EQ(w.YMin, 0);
  EXPECT_EQ(w.YMax, 50);
  EXPECT_EQ(w.MarkerStep, 20);
  EXPECT_EQ(w.XRange, 100);
  // x from 0 to 100 in steps of 20 gives 6 ticks, both ends included; 11 along y means steps of 5.
  // The axes run 5 % of the range past the window, to 105 and 52.5.
  EXPECT_EQ(TicksX(), 6u);
  EXPECT_EQ(TicksY(), 11u);
  EXPECT_EQ(LinesEndingAt(105, 0), 1u);    // x axis along y = 0 ...
  EXPECT_EQ(LinesEndingAt(0, 52.5), 1u);   // ... and the y axis
  EXPECT_EQ(All("solid").size(), 2u);      // with their arrows
  EXPECT_EQ(PrintDefaults.SheetFrameKind, 1);
  // Grid in screen line style 1, which stays.
  EXPECT_EQ(rec.Of("linestyle"), (Calls{"linestyle 1"}));
  EXPECT_EQ(rec.Of("layer").back(), "layer 17");
  // Numbers 3 % of XMax left of their tick; label placement 1 right of the numbers.
  bool found_number = false, found_label = false;
  for (const auto& t : Texts()) {
    if (t.text == "40" && std::fabs(t.x - 37) < 1e-9 && std::fabs(t.y + 3.5) < 1e-9)
      found_number = true;
    if (t.text == "XL" && std::fabs(t.x - 106) < 1e-9 && std::fabs(t.y + 3.5) < 1e-9)
      found_label = true;
  }
  EXPECT_TRUE(found_number);
  EXPECT_TRUE(found_label);
}

TEST_F(DiagramAxesTest, NoXAxisAboveZeroAndTheYAxisStaysAtZero) {
  // The rounded y range starts at 10 and leaves out y = 0, so no x axis is drawn. The y axis is
  // drawn although x = 0 lies left of the window, and its place has to be worked out with
  // MapDiagramX because sheet and diagram units differ here.
  Axes(40, 13, 95, 47, 2);
  const TDiagramWindow& w = DiagramWindow;
  EXPECT_EQ(w.XMin, 40);
  EXPECT_EQ(w.YMin, 10);
  EXPECT_EQ(All("solid").size(), 1u);  // the y axis arrow only
  // The y axis at x = 0, outside the window.
  const double x0 = static_cast<double>(MapDiagramX(0));
  EXPECT_EQ(LinesEndingAt(x0, static_cast<double>(MapDiagramY(w.YMax + 0.05L * w.YRange))), 1u);
  bool label = false;
  for (const auto& t : Texts())
    if (t.text == "XL")
      label = std::fabs(t.x - static_cast<double>(MapDiagramX(1.01L * w.XMax))) < 1e-9 &&
              std::fabs(t.y - static_cast<double>(MapDiagramY(w.YMin + 0.03L * w.YRange))) < 1e-9;
  EXPECT_TRUE(label);
}

TEST_F(DiagramAxesTest, PlacementThreeHasNoXLabel) {
  Axes(0, 0, 95, 47, 3);
  bool x_label = false, y_label = false, title = false;
  for (const auto& t : Texts()) {
    x_label |= t.text == "XL";
    y_label |= t.text == "YL";
    if (t.text == "Title") {
      title = true;
      // Centred over the window by character count: 5 characters of 3.5 make 17.5, so the title
      // starts at 50 - 8.75 = 41.25.
      EXPECT_NEAR(t.x, 50 - 5 * 3.5 / 2, 1e-9);
      EXPECT_NEAR(t.y, 53, 1e-9);
    }
  }
  EXPECT_FALSE(x_label);
  EXPECT_TRUE(y_label);
  EXPECT_TRUE(title);
}

}  // namespace
