#include "cad/life_diagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/mathx.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/diagram.h"
#include "calc/geometry_chain.h"
#include "calc/strength.h"
#include "tests/cad/recording_cad_target.h"
#include "tests/cad/project_drawing_fixture.h"

namespace {

using Calls = std::vector<std::string>;

class LifeDiagramTest : public ProjectDrawingTest {
 protected:
  using Text = RecordingCadTarget::PlacedText;
  std::vector<Text> Texts() const { return rec.Texts(); }
  // Texts drawn at sheet x (the y scale numbers and the y label).
  std::vector<std::string> TextsAt(double x) const {
    std::vector<std::string> out;
    for (const Text& t : Texts())
      if (std::fabs(t.x - x) < 1e-6) out.push_back(t.text);
    return out;
  }
  // Lines on a layer; with curves_only those before the operating point's line and the
  // legend (layer 16).
  std::vector<std::vector<double>> LinesOn(int layer, bool curves_only = false) const {
    std::vector<std::vector<double>> out;
    int current = -1;
    for (const std::string& c : rec.calls) {
      if (c.rfind("layer ", 0) == 0) current = std::stoi(c.substr(6));
      if (curves_only && current == 16) break;
      if (current == layer && c.rfind("line ", 0) == 0)
        out.push_back(RecordingCadTarget::Numbers(c));
    }
    return out;
  }

};

struct State {
  TGearPairData data = GearPairData;
  TCalcMessageList messages = CalcMessageList;
  void ExpectUnchanged() const {
    EXPECT_TRUE(data == GearPairData);
    EXPECT_EQ(GearPairInput.P, data.GearPairInput.P);
    EXPECT_EQ(GearResults.T[1], data.GearResults.T[1]);
    EXPECT_EQ(messages.Count, CalcMessageList.Count);
    for (int i = 1; i <= messages.Count; ++i)
      EXPECT_EQ(messages.Entries[i], CalcMessageList.Entries[i]);
  }
};

void ExpectWindowAtDefaults() {
  const TDiagramWindow d;
  const TDiagramWindow& w = DiagramWindow;
  EXPECT_EQ(w.Width, d.Width);
  EXPECT_EQ(w.Height, d.Height);
  EXPECT_EQ(w.OriginX, d.OriginX);
  EXPECT_EQ(w.OriginY, d.OriginY);
}

class LifeDiagramProjects : public LifeDiagramTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(LifeDiagramProjects, DiagramsAndCancelLeaveTheOperatingPoint) {
  Load(GetParam());
  const State before;
  for (std::uint16_t kind : {1, 2}) {
    rec.calls.clear();
    ShowLifeDiagram(kind, kCadScreen);
    before.ExpectUnchanged();
    ExpectWindowAtDefaults();
    EXPECT_FALSE(rec.Of("line").empty());
    EXPECT_EQ(rec.calls.back(), "end");
  }
  // Safeties are drawn at every step: each curve has lines.
  for (int layer : {19, 21, 18}) EXPECT_FALSE(LinesOn(layer).empty()) << layer;

  rec.calls.clear();
  // A window another drawing left behind is back at its defaults after the cancel too.
  SetDiagramSize(125, 95);
  SetDiagramOrigin(18, 10);
  ui.Queue(Answer::Choose(std::nullopt));  // the target choice
  ShowLifeDiagram(2, kCadAsk);
  EXPECT_TRUE(rec.calls.empty());
  before.ExpectUnchanged();
  ExpectWindowAtDefaults();
}

INSTANTIATE_TEST_SUITE_P(Shipped, LifeDiagramProjects,
                         ::testing::Values("SCHRAEG", "GERADE", "INNEN"));

TEST_F(LifeDiagramTest, AxesOfBothDiagrams) {
  Load("SCHRAEG");
  GearPairInput.n1 = 1500;
  CalculateAll();
  ShowLifeDiagram(1, kCadScreen);
  // y numbers and label sit 10 % of the x range left of the window (x = 18 - 12.5).
  EXPECT_EQ(TextsAt(5.5), (Calls{"0", "50", "100", "150", "200", "250", "t [h]"}));
  const auto texts = Texts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const Text& t) {
    return t.text == "          Lebensdauer bis Dauerbruch und Pitting";
  }));

  rec.calls.clear();
  ShowLifeDiagram(2, kCadScreen);
  Calls safety;
  for (int i = 0; i <= 6; ++i) safety.push_back(FmtRealAuto(0.5L * i));
  safety.push_back("S");
  EXPECT_EQ(TextsAt(5.5), safety);
}

TEST_F(LifeDiagramTest, TorqueRangeEndsWhereASafetyFails) {
  Load("SCHRAEG");
  const long double t0 = GearResults.T[1];
  const long double t_max = LifeDiagramTorqueRange();
  auto weak = [] {
    return GearResults.SH[1] < 0.6L || GearResults.SH[2] < 0.6L || GearResults.SF[1] < 0.4L ||
           GearResults.SF[2] < 0.4L;
  };
  EXPECT_TRUE(weak());
  const long double steps = std::log(t_max / t0) / std::log(1.2L);
  EXPECT_NEAR(static_cast<double>(steps), std::round(static_cast<double>(steps)), 1e-6);
  EXPECT_GT(steps, 1.5L);
  // One step less was not yet weak.
  GearPairInput.P = t_max / 1.2L * 2 * kPi * GearPairInput.n1 / 60000;
  CalculateStrength();
  EXPECT_FALSE(weak());

  // A pair weak after the first increase stops there.
  GearPairInput.P = 40 * GearPairInput.P;
  CalculateAll();
  const long double t_weak = GearResults.T[1];
  EXPECT_NEAR(static_cast<double>(LifeDiagramTorqueRange()), static_cast<double>(1.2L * t_weak),
              1e-9 * static_cast<double>(t_weak));
}

TEST_F(LifeDiagramTest, CurvesInTheirOrderLegendAndOperatingPointLine) {
  Load("SCHRAEG");
  const long double t0 = GearResults.T[1];
  const long double p0 = GearPairInput.P;
  const long double t_max = LifeDiagramTorqueRange();
  GearPairInput.P = p0;
  CalculateAll();
  long double lo, hi, step;
  NiceAxis(lo, hi, step, 0, t_max, 6);

  ShowLifeDiagram(2, kCadScreen);
  // Per torque step the layers 19, 17, 21, 18 (34 steps), the legend 19, 21, 17, 18, 16.
  std::vector<int> layers;
  for (const std::string& c : rec.Of("layer")) layers.push_back(std::stoi(c.substr(6)));
  const std::vector<int> step_order = {19, 17, 21, 18};
  std::size_t runs = 0;
  for (auto it = layers.begin();
       (it = std::search(it, layers.end(), step_order.begin(), step_order.end())) != layers.end();
       ++it)
    ++runs;
  EXPECT_EQ(runs, 34u);
  const std::vector<int> tail(layers.end() - 5, layers.end());
  EXPECT_EQ(tail, (std::vector<int>{19, 21, 17, 18, 16}));

  // The operating point's line spans the window at T0.
  const double x0 = static_cast<double>(18 + t0 / hi * 125);
  const auto op = LinesOn(16);
  ASSERT_EQ(op.size(), 1u);
  EXPECT_NEAR(op[0][0], x0, 1e-9);
  EXPECT_NEAR(op[0][2], x0, 1e-9);
  EXPECT_NEAR(op[0][1], 10, 1e-9);
  EXPECT_NEAR(op[0][3], 105, 1e-9);

  const auto texts = Texts();
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(texts.back().text, "T1 =" + FmtReal(t0) + "Nm");
  EXPECT_EQ(texts.back().text.find(' ', 3), std::string::npos);
  EXPECT_EQ(texts[texts.size() - 6].text, "SF1=" + RealToStr(2, 2, GearResults.SF[1]));
  EXPECT_NEAR(texts[texts.size() - 6].x, 110, 1e-9);
  EXPECT_NEAR(texts[texts.size() - 6].y, 100, 1e-9);

  // Life diagram: the legend ends with torque and speed.
  rec.calls.clear();
  ShowLifeDiagram(1, kCadScreen);
  const auto life_texts = Texts();
  EXPECT_EQ(life_texts.back().text, "n1 =" + FmtReal(GearPairInput.n1) + "/min");
  EXPECT_EQ(life_texts[life_texts.size() - 7].text,
            "tF1=" + FormatLifeValue(1, GearResults.tF[1], GearResults.SF[1]));
  EXPECT_NEAR(life_texts[life_texts.size() - 7].x, 100, 1e-9);
}

// Life curves: a life turning finite enters from above the window; a life that stays 0
// draws nothing.
TEST_F(LifeDiagramTest, LifeCurvesEnterFromAbove) {
  Load("SCHRAEG");
  ShowLifeDiagram(1, kCadScreen);
  int drawn = 0;
  for (int layer : {19, 21, 18}) {
    const auto lines = LinesOn(layer, true);
    if (lines.empty()) continue;
    ++drawn;
    // Markers are lines too (diamonds, triangles) and squares; the first line of a curve
    // starts on the upper edge of the window.
    EXPECT_NEAR(lines[0][1], 105, 1e-6) << layer;
  }
  EXPECT_GT(drawn, 0);
}

// Up to the operating torque every life of the example is fatigue-proof: the life curves
// draw nothing there, while the safety curves draw every segment.
TEST_F(LifeDiagramTest, FatigueProofLivesDrawNothing) {
  Load("SCHRAEG");
  const long double t0 = GearResults.T[1];
  for (int c = 1; c <= 2; ++c) ASSERT_EQ(GearResults.tF[c], 0);
  ASSERT_EQ(OpenCadOutput(kCadScreen, "t"), CadOutcome::Done);
  SetDiagramWindow(0, 0, 2 * t0, 10);
  DiagramWindow.MarkerStep = t0;
  rec.calls.clear();
  DrawLifeCurves(t0);
  EXPECT_TRUE(rec.Of("line").empty());
  EXPECT_TRUE(rec.Of("circle").empty());
  DrawSafetyCurves(t0);
  for (int layer : {19, 21, 17, 18}) EXPECT_FALSE(LinesOn(layer).empty()) << layer;
  CloseCadOutput();
}

TEST_F(LifeDiagramTest, LifeTexts) {
  const struct {
    int curve;
    long double life, safety;
    const char* text;
  } cases[] = {{1, 0, 1.5L, "dauerfest"}, {2, 0, 0.5L, "Bruch !"}, {3, 0, 0.9L, "Pitting"},
               {4, 0, 0.2L, "Pitting"},   {4, 0, 1, "0h"},        {1, 150, 0.5L, "150h"}};
  for (const auto& c : cases) EXPECT_EQ(FormatLifeValue(c.curve, c.life, c.safety), c.text);
}

TEST_F(LifeDiagramTest, FatalStateShowsTheMessagesAndDrawsNothing) {
  Load("SCHRAEG");
  AddCalcMessage("Fatal  : Test");
  RunFlags.CalcErrorFlag = 1;
  const State before;
  ui.Queue(Answer::Choose(std::nullopt));  // leaves the message list
  ShowLifeDiagram(1, kCadScreen);
  EXPECT_TRUE(rec.calls.empty());
  before.ExpectUnchanged();
  ASSERT_FALSE(ui.events.empty());
  EXPECT_NE(ui.events[0].text.find("Fatal  : Test"), std::string::npos);
}

TEST_F(LifeDiagramTest, KindChoicePreselectsLifeAndCancelDoesNothing) {
  Load("GERADE");
  const State before;
  ui.Queue(Answer::Choose(std::nullopt));
  ShowLifeDiagram(0, kCadScreen);
  EXPECT_TRUE(rec.calls.empty());
  before.ExpectUnchanged();
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, "choose");
  EXPECT_EQ(ui.events[0].preselected, 0);
  EXPECT_EQ(ui.events[0].text, "Diagramm\nLebensdauer\nSicherheit");

  ui.Queue(Answer::Choose(1));  // "Sicherheit"
  ShowLifeDiagram(0, kCadScreen);
  const auto texts = Texts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const Text& t) {
    return t.text == "          Sicherheit gegen Dauerbruch und Pitting";
  }));
  before.ExpectUnchanged();
}

}  // namespace
