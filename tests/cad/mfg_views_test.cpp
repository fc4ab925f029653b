/*
 * Checks the front, section and side views of a gear by what they hand to a CAD target. A drawing
 * test fills the gear globals, draws, and reads the recorded calls back as circles, lines per
 * layer or placed texts. The expected coordinates follow from the diameters and widths set in the
 * fixture, so changing those values breaks the numbers below. The recorder keeps appending, so a
 * test that draws again clears it first.
 */
#include "cad/mfg_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "cad/diagram.h"
#include "cad/hatching.h"
#include "calc/gear_data.h"
#include "tests/cad/recorded_drawing.h"

namespace {

class MfgViewsTest : public RecordedDrawingTest {
 protected:
  void SetUp() override {
    RecordedDrawingTest::SetUp();
    ResetDiagramWindow();
    InitHatching();
    GearPairData = TGearPairData{};
    SetGear(1, 20, 40, 45, 44, 35, 34.5, 0);
    // The pair's width 20 and the gear's own width 24 differ on purpose of the checks: a view that
    // takes the wrong one ends at another x.
    GearPairInput.b = 20;
    GearInput.b[1] = 24;
  }

  // Writes inputs and results directly, so no calculation has to run. An internal gear is given by
  // negative z and diameters, while di stays positive; di = 0 means no bore.
  static void SetGear(int g, int z, double d, double da0, double da, double df, double dfq,
                      double di) {
    GearInput.z[g] = z;
    GearResults.d[g] = d;
    GearResults.da0[g] = da0;
    GearInput.da[g] = da;
    GearResults.df[g] = df;
    GearResults.df_xeminq[g] = dfq;
    GearInput.di[g] = di;
  }

  // The lines drawn on layer `layer`.
  std::vector<std::vector<double>> LinesOn(int layer) const {
    std::vector<std::vector<double>> out;
    // A layer call holds for the lines after it until the next one. Lines recorded before the
    // first layer call match no real layer, also after a clear.
    int current = -1;
    for (const std::string& c : rec.calls) {
      if (c.rfind("layer ", 0) == 0) current = std::stoi(c.substr(6));
      if (c.rfind("line ", 0) == 0 && current == layer)
        out.push_back(RecordingCadTarget::Numbers(c));
    }
    return out;
  }
};

TEST_F(MfgViewsTest, FrontViewOfAnInternalGearEqualsTheExternalOne) {
  GearInput.di[1] = 12;
  DrawGearFrontView(1);
  const Calls external = rec.calls;
  rec.calls.clear();
  SetGear(1, -20, -40, -45, -44, -35, -34.5, 12);
  DrawGearFrontView(1);
  EXPECT_EQ(rec.calls, external);
  // The radii are d / 2, df / 2, da0 / 2 and di / 2: the tip circle comes from da0 = 45, not from
  // da = 44.
  EXPECT_EQ(rec.Of("circle"),
            (Calls{"circle 0 0 20", "circle 0 0 17.5", "circle 0 0 22.5", "circle 0 0 6"}));
}

TEST_F(MfgViewsTest, SolidGearHasNoBoreAndNoRecess) {
  DrawGearFrontView(1);
  EXPECT_EQ(rec.Of("circle").size(), 3u);
  rec.calls.clear();
  DrawGearSection(1);
  // Axis, outline (4), reference lines (2), root lines (2).
  EXPECT_EQ(All("line").size(), 9u);
}

TEST_F(MfgViewsTest, RecessOnlyWhenTheFaceIsWiderThanTheRim) {
  // s = (df - di) / 2 = 10 with df = 35, di = 15.
  const struct {
    double b;
    std::size_t recess_lines;
  } cases[] = {{10, 0}, {10.001, 8}, {20, 8}};
  for (const auto& c : cases) {
    rec.calls.clear();
    GearInput.di[1] = 15;
    GearPairInput.b = c.b;
    DrawGearSection(1);
    EXPECT_EQ(All("line").size(), 9 + c.recess_lines) << c.b;
  }
  // b = 20: c1 = 5, c2 = 15; the first recess line from the face to c1 at di / 2.
  const auto lines = All("line");
  // Still the calls of the last case, b = 20. Indices 0 to 8 are the nine lines a solid gear has
  // too, so the recess starts at 9.
  EXPECT_EQ(lines[9], (std::vector<double>{0, 7.5, 5, 7.5}));
  EXPECT_EQ(lines[12], (std::vector<double>{15, 7.5, 15, 3.75}));
  EXPECT_EQ(lines[13], (std::vector<double>{0, -7.5, 5, -7.5}));
}

TEST_F(MfgViewsTest, SideViewsUseTheCommonFaceWidth) {
  DrawGearSideView(1);
  // The bound 22 lies below the gear's own width 24, so a view drawn with that width fails.
  for (const auto& l : All("line")) EXPECT_LE(std::max(l[0], l[2]), 22.0 + 1e-9);
  const auto root = LinesOn(2);
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[0], (std::vector<double>{0, 17.5, 20, 17.5}));
}

TEST_F(MfgViewsTest, SectionViewTolerancesAndHatching) {
  DrawSectionView(1);
  bool lower = false;
  // The lower tolerance is df_xeminq - df = 34.5 - 35 = -0.5.
  for (const auto& t : Texts()) lower |= t.text == "-0.500";
  EXPECT_TRUE(lower);
  EXPECT_TRUE(rec.Of("solid").size() > 0);  // dimension arrows
  const std::size_t external_lines_on_3 = LinesOn(3).size();
  EXPECT_EQ(LinesOn(2).size(), 2u);

  rec.calls.clear();
  SetGear(1, -20, -40, -45, -44, -35, -35.5, 0);
  DrawSectionView(1);
  bool upper = false;
  // With negative diameters the magnitudes count: 35.5 - 35 = +0.5, although the signed difference
  // is -0.5.
  for (const auto& t : Texts()) upper |= t.text == "+0.500";
  EXPECT_TRUE(upper);
  EXPECT_TRUE(LinesOn(2).empty());
  // The two cut faces are hatched on layer 3, the external gear has none.
  EXPECT_GT(LinesOn(3).size(), external_lines_on_3 + 10);
  // Every view line stays inside the box 200 x 100 at (60, 190); dimensions may stand out.
  std::vector<std::vector<double>> view;
  for (const int layer : {1, 5})
    for (const auto& l : LinesOn(layer)) view.push_back(l);
  for (const auto& l : view) {
    EXPECT_GE(std::min(l[0], l[2]), 60 - 1e-6);
    EXPECT_LE(std::max(l[0], l[2]), 260 + 1e-6);
    EXPECT_GE(std::min(l[1], l[3]), 190 - 1e-6);
    EXPECT_LE(std::max(l[1], l[3]), 290 + 1e-6);
  }
}

TEST_F(MfgViewsTest, WideGearsKeepTheSectionViewsDimensionsOnTheSheet) {
  // Face width 3 x the tip diameter; the sheet's frame ends at x 205.
  for (const bool internal : {false, true}) {
    SCOPED_TRACE(internal);
    rec.calls.clear();
    if (internal)
      SetGear(1, -20, -40, -45, -44, -35, -35.5, 0);
    GearInput.b[1] = 132;
    DrawSectionView(1);
    // Without any text the loop below would pass without checking anything.
    ASSERT_FALSE(Texts().empty());
    for (const auto& t : Texts()) EXPECT_LE(t.x, 205) << t.text;
    for (const int layer : {0, 1, 2, 3, 5})
      for (const auto& l : LinesOn(layer)) EXPECT_LE(std::max(l[0], l[2]), 205 + 1e-9) << layer;
  }
  // An ordinary gear keeps its view as it was: the tip line from 60 + 0.2 b / (3 da + 0.2 b) x 200.
  rec.calls.clear();
  // The internal pass left negative values and the width 132 behind, so both are set back.
  SetGear(1, 20, 40, 45, 44, 35, 34.5, 0);
  GearInput.b[1] = 24;
  DrawSectionView(1);
  // 4.8 / 136.8 x 200 is about 7.018, so the tip line starts near x = 67.018.
  const double x0 = 60 + 0.2 * 24 / (3 * 44 + 0.2 * 24) * 200;
  bool found = false;
  for (const auto& l : LinesOn(5)) found |= std::fabs(std::min(l[0], l[2]) - x0) < 1e-6;
  EXPECT_TRUE(found);
}

TEST_F(MfgViewsTest, GearTypeText) {
  // Only an exact zero counts as straight: 1e-12 already gives the helical text. The sign of z
  // alone picks external or internal.
  const struct {
    double beta;
    int z;
    std::string want;
  } cases[] = {
      {0, 20, "Stirnrad, gerade, außenverzahnt"},
      {1e-12, 20, "Stirnrad, schräg, außenverzahnt"},
      {-15, -40, "Stirnrad, schräg, innenverzahnt"},
  };
  for (const auto& c : cases) {
    GearPairInput.beta = c.beta;
    GearInput.z[1] = c.z;
    EXPECT_EQ(GearTypeText(1), Utf8ToBytes(c.want, CodePage::Cp437)) << c.beta;
  }
}

}  // namespace
