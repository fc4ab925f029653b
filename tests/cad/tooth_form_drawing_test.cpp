// The tooth-form drawings as the menu and the views call them: the menu's preselection,
// the questions with their help numbers, cancel anywhere, the message list instead of a
// drawing after a fatal calculation, the internal gear's substitutions, what the meshing
// picture keeps in either drawing mode, the legends of the gear-pair picture and the redraw
// after an input. The drawing goes to the screen and is recorded at the target.
#include "cad/tooth_form_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/drawing_state.h"
#include "cad/gear_pictures.h"
#include "cad/tooth_form.h"
#include "calc/drawing_values.h"
#include "calc/geometry_chain.h"
#include "tests/cad/recording_cad_target.h"
#include "tests/support/scripted_prompt.h"

namespace {

constexpr std::uint16_t kScreen = 3;

class ToothFormDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitNumberFormatSettings();
    InitGearPairModule();
    InitCadSettings();
    InitCadOutput();
    InitDrawingState();
    RunFlags.ErrorBoxesEnabled = 1;
    SetCadTargetOverride(&rec);
  }
  void TearDown() override { SetCadTargetOverride(nullptr); }

  // mn 2, alpha_n 20°, the given teeth and profile shift of gear 1 (gear 2 internal: 0.2).
  void Calculate(int z1, int z2, long double x1) {
    GearPairInput.mn = 2;
    GearPairInput.alpha_n = 20;
    GearPairInput.beta = 0;
    GearPairInput.a = 0;
    GearInput.z[1] = z1;
    GearInput.z[2] = z2;
    GearInput.x[1] = x1;
    GearInput.x[2] = z2 < 0 ? 0.2L : 0;
    for (int i = 1; i <= 2; ++i) {
      GearInput.da[i] = 0;
      TipInputMode[i] = 1;
    }
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0) << CalcMessageList.Entries[1];
    CadDrawingData.xee[1] = x1;
    CadDrawingData.xee[2] = GearInput.x[2];
    CadDrawingData.xeh = CadDrawingData.xee;
  }

  bool HasText(std::string_view t) const {
    const std::string want = "text " + std::string(t) + " @";
    return std::any_of(rec.calls.begin(), rec.calls.end(),
                       [&](const std::string& c) { return c.starts_with(want); });
  }
  std::vector<std::string> Choices() const {
    std::vector<std::string> r;
    for (const auto& e : ui.events) r.push_back(e.kind + " " + std::to_string(e.help));
    return r;
  }

  RecordingCadTarget rec;
  ScriptedPromptUi ui;
};

TEST_F(ToothFormDrawingTest, MenuComesBackWithTheNextEntryAndAsksWithItsHelpNumbers) {
  Calculate(20, 40, 0);
  ui.Queue(Answer::Choose(6));      // "Bild vom Zahneingriff"
  ui.Queue(Answer::Input("12,5"));  // rotation of gear 1
  ui.Queue(Answer::Choose(7));      // then the gear pair
  ui.Queue(Answer::Input("5"));     // planets
  ui.Queue(Answer::Choose(1));      // constellation 2
  ui.Queue(Answer::Input("0"));     // rotation
  ui.Queue(Answer::Choose(std::nullopt));
  ToothFormDrawing(kScreen, 0, 0, kInteractive);
  EXPECT_EQ(Choices(), (std::vector<std::string>{"choose 8270", "input 8370", "choose 8270",
                                                 "input 8280", "choose 8285", "input 8370",
                                                 "choose 8270"}));
  ASSERT_EQ(ui.events.size(), 7u);
  EXPECT_EQ(ui.events[0].preselected, 0);  // "Zahn (Evolvente)"
  EXPECT_EQ(ui.events[2].preselected, 7);  // after item 7: item 8
  EXPECT_EQ(ui.events[6].preselected, 8);  // after item 8: "Config"
  EXPECT_EQ(ui.events[4].text,
            "Konstellation w\xe4hlen\nSonnenrad =  40 Z\xe4hne, Planetenr\xe4" "der =  20 Z\xe4hne\n"
            "Sonnenrad =  20 Z\xe4hne, Planetenr\xe4" "der =  40 Z\xe4hne");
  EXPECT_EQ(CadDrawingData.PlanetCount, 5);
  EXPECT_EQ(GearGraphicsSettings.Constellation, 2);
  EXPECT_EQ(rec.Of("begin").size(), 2u);  // two pictures
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(ToothFormDrawingTest, GivenItemRepeatsUntilCancelledAndWarningsAskFirst) {
  // Undercut: the involute starts at the base circle, which item 1 warns about.
  Calculate(12, 40, 0.5L);
  ASSERT_TRUE(InvoluteStartsAtBaseCircle(1));
  ui.Queue(Answer::Choose(0));  // gear 1
  ui.Queue(Answer::Choose(0));  // "fortfahren ..."
  ui.Queue(Answer::Choose(0));  // gear 1 again: the same picture once more
  ui.Queue(Answer::Choose(1));  // "abbrechen ..."
  ToothFormDrawing(kScreen, 1, 1, kInteractive);
  // The gear choice keeps its own help number.
  EXPECT_EQ(Choices(), (std::vector<std::string>{"choose 8220", "choose 8290", "choose 8220",
                                                 "choose 8290"}));
  EXPECT_NE(ui.events[1].text.find("Unterschnitt !  Darstellung nur teilweise m"),
            std::string::npos);
  EXPECT_EQ(rec.Of("begin").size(), 1u);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui.Pending(), 0u);
}

TEST_F(ToothFormDrawingTest, ABatchExportTellsWhatTheDrawingLacks) {
  Calculate(12, 40, 0.5L);  // undercut
  ASSERT_TRUE(InvoluteStartsAtBaseCircle(1));
  for (const std::uint8_t batch : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(batch));
    ui.events.clear();
    rec.calls.clear();
    BatchCadExport = batch;
    ToothFormDrawing(kScreen, 1, 1, kDirect);
    BatchCadExport = 0;
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    EXPECT_EQ(rec.Of("begin").size(), 1u);  // drawn all the same
    if (batch) {
      ASSERT_EQ(ui.Messages().size(), 1u);
      EXPECT_EQ(ui.Messages()[0], "Unterschnitt !  Darstellung nur teilweise m\xF6glich");
    } else {
      EXPECT_TRUE(ui.events.empty());
    }
  }
}

TEST_F(ToothFormDrawingTest, EscAtAnyQuestionEndsWithoutAnOutput) {
  Calculate(20, 40, 0);
  for (int question = 0; question < 3; ++question) {
    rec.calls.clear();
    ui.events.clear();
    RunFlags.AbortFlag = 0;
    // menu: item 8; planets; constellation
    const std::vector<Answer> script = {Answer::Choose(7), Answer::Input("3"), Answer::Choose(0)};
    for (int k = 0; k < question; ++k) ui.Queue(script[k]);
    ui.Queue(question == 1 ? Answer::Input(std::nullopt) : Answer::Choose(std::nullopt));
    ToothFormDrawing(kScreen, 0, 0, kInteractive);
    EXPECT_TRUE(rec.calls.empty()) << question;
    EXPECT_EQ(RunFlags.AbortFlag, 1) << question;
    EXPECT_EQ(ui.events.size(), static_cast<std::size_t>(question + 1));
  }
}

TEST_F(ToothFormDrawingTest, ConfigIsNotOfferedDuringADemonstration) {
  Calculate(20, 40, 0);
  for (std::uint8_t tour : {0, 1}) {
    ui.events.clear();
    RunFlags.AbortFlag = 0;
    RunFlags.DemoTourRunning = tour;
    ui.Queue(Answer::Choose(8));  // "Config"
    if (!tour) {
      ui.Queue(Answer::Choose(std::nullopt));  // its menu, left
      ui.Queue(Answer::Choose(std::nullopt));  // the drawing menu again
    }
    ToothFormDrawing(kScreen, 0, 0, kInteractive);
    std::vector<std::string> want = {"choose 8270"};
    if (!tour) want = {"choose 8270", "choose 8275", "choose 8270"};
    EXPECT_EQ(Choices(), want) << int(tour);
    EXPECT_EQ(ui.Pending(), 0u);
  }
  RunFlags.DemoTourRunning = 0;
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(ToothFormDrawingTest, FatalCalculationShowsTheMessageListOnly) {
  Calculate(20, 40, 0);
  ClearCalcMessages();
  AddCalcMessage("Fatal  : Zeichnung Achsabstand !");
  RunFlags.CalcErrorFlag = 1;
  ui.Queue(Answer::Choose(std::nullopt));
  ToothFormDrawing(kScreen, 1, 7, kDirect);
  EXPECT_TRUE(rec.calls.empty());
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_NE(ui.events[0].text.find("Fatal  : Zeichnung Achsabstand !"), std::string::npos)
      << ui.events[0].text;
}

TEST_F(ToothFormDrawingTest, InternalGearTurnsTheEnvelopeGapIntoTheWholeGearAndRefusesTheTool) {
  Calculate(20, -60, 0.2L);
  GearGraphicsSettings.EnvelopesInternal = 5;
  GearGraphicsSettings.EnvelopesExternal = 5;
  ToothFormDrawing(kScreen, 2, 3, kDirect);
  EXPECT_EQ(ToothFormItem, 5);
  const long double r = GearResults.df[2] / 2, mn = 2;
  const auto headers = rec.Of("header");
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0], "header " + RecordingCadTarget::N(r - mn) + " " +
                            RecordingCadTarget::N(r - mn) + " " + RecordingCadTarget::N(-r + mn) +
                            " " + RecordingCadTarget::N(-r + mn));

  rec.calls.clear();
  ToothFormDrawing(kScreen, 2, 6, kDirect);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(ui.Messages(),
            (std::vector<std::string>{"H\xfcllkurvendarstellung durch Definition des Schneidrades als Rad1"}));
}

TEST_F(ToothFormDrawingTest, MeshingPictureKeepsItsFrameArcsAndLineInModeOne) {
  Calculate(12, 40, 0.5L);
  for (std::uint16_t mode : {1, 2}) {
    rec.calls.clear();
    GearGraphicsSettings.DrawingMode = mode;
    ToothFormDrawing(kScreen, 1, 7, kDirect);
    for (const char* t : {"mn = 2", "db1", "df1", "db2", "E", "A"}) EXPECT_TRUE(HasText(t)) << t;
    EXPECT_EQ(HasText("dNf1"), mode == 2);
    EXPECT_EQ(HasText("dNf2"), mode == 2);
    // The frame and the legend box (four sides each), the centre line and the line of
    // action, which touches both base circles.
    const TMeshWindow w = MeshWindow();
    const auto lines = rec.Of("line");
    const double W = static_cast<double>(w.W), yb = static_cast<double>(w.yb),
                 yt = static_cast<double>(w.yt),
                 box = static_cast<double>(w.yb - 9.5L * (w.W / 22));
    auto line = [](double x0, double y0, double x1, double y1) {
      using R = RecordingCadTarget;
      return "line " + R::N(x0) + " " + R::N(y0) + " " + R::N(x1) + " " + R::N(y1);
    };
    // The box shares its top side with the frame's bottom.
    for (const auto& [want, n] : std::vector<std::pair<std::string, long>>{
             {line(-W, yb, -W, yt), 1}, {line(-W, yt, W, yt), 1}, {line(W, yt, W, yb), 1},
             {line(W, yb, -W, yb), 2}, {line(-W, yb, -W, box), 1}, {line(-W, box, W, box), 1},
             {line(W, box, W, yb), 1}, {line(0, yb, 0, yt), 1}})
      EXPECT_EQ(std::count(lines.begin(), lines.end(), want), n) << mode << " " << want;
    const long double a = CadDrawingData.CadCentreDistance;
    const auto touches = [](const std::vector<double>& l, long double cy, long double r) {
      const long double dx = l[2] - l[0], dy = l[3] - l[1];
      return std::fabs(std::fabs(dx * (l[1] - cy) - l[0] * dy) / std::hypot(dx, dy) - r) < 1e-6;
    };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) {
                              const auto v = RecordingCadTarget::Numbers(l);
                              return touches(v, 0, GearResults.db[1] / 2) &&
                                     touches(v, a, GearResults.db[2] / 2);
                            }),
              1)
        << mode;
    // Layer tables: the numbered layers only with the diameters.
    EXPECT_EQ(rec.Of("tables"), (std::vector<std::string>{mode == 2 ? "tables 2" : "tables 0"}));
  }
}

TEST_F(ToothFormDrawingTest, RootArcsOnlyWhereTheInvoluteStartsAtTheBaseCircle) {
  for (const auto& [z1, x1] : {std::pair{12, 0.5L}, std::pair{40, 0.0L}}) {
    Calculate(z1, 40, x1);
    rec.calls.clear();
    ToothFormDrawing(kScreen, 1, 7, kDirect);
    EXPECT_EQ(HasText("df1"), InvoluteStartsAtBaseCircle(1)) << z1;
    EXPECT_EQ(HasText("df2"), InvoluteStartsAtBaseCircle(2)) << z1;
    EXPECT_TRUE(HasText("db1"));
  }
  EXPECT_FALSE(InvoluteStartsAtBaseCircle(1));  // the second pair covers the other case
  // An internal gear 2's root circle lies outside its teeth and is always shown.
  Calculate(20, -60, 0.2L);
  rec.calls.clear();
  ToothFormDrawing(kScreen, 1, 7, kDirect);
  EXPECT_FALSE(InvoluteStartsAtBaseCircle(2));
  EXPECT_TRUE(HasText("db2"));
  EXPECT_TRUE(HasText("df2"));
}

TEST_F(ToothFormDrawingTest, GearPairLegendsFollowTheConstellation) {
  Calculate(20, 40, 0);
  const long double a = CadDrawingData.CadCentreDistance;
  for (std::uint16_t c : {1, 2}) {
    rec.calls.clear();
    GearGraphicsSettings.Constellation = c;
    ToothFormDrawing(kScreen, 1, 8, kDirect);
    int below = 0, centre = 0;
    for (const auto& call : rec.Of("circle")) {
      if (call.starts_with("circle 0 " + RecordingCadTarget::N(-a) + " ")) ++below;
      else if (call.starts_with("circle 0 0 ")) ++centre;
      else ADD_FAILURE() << call;
    }
    EXPECT_GT(below, 0) << c;
    EXPECT_EQ(centre > 0, c == 2) << c;
    // Each legend's text block begins with its working diameter.
    const std::string dw1 = "dw = " + FmtRealD(3, CadDrawingData.CadDw[1]);
    const std::string dw2 = "dw = " + FmtRealD(3, CadDrawingData.CadDw[2]);
    EXPECT_TRUE(HasText(dw1));
    EXPECT_EQ(HasText(dw2), c == 2);
  }
}

TEST_F(ToothFormDrawingTest, IntoAnOpenedOutputNothingIsOpenedOrAskedAndTheGearPairHasNoExtents) {
  Calculate(20, 40, 0);
  for (std::uint16_t item : {kItemTooth, kItemGearPair}) {
    rec.calls.clear();
    ToothFormDrawing(kScreen, 1, item, kDirectOpened);
    EXPECT_TRUE(rec.Of("begin").empty()) << item;
    EXPECT_EQ(rec.Of("header").size(), item == kItemGearPair ? 0u : 1u) << item;
    EXPECT_FALSE(rec.Of("entities").empty()) << item;
  }
  EXPECT_FALSE(rec.Of("line").empty());  // the pair is drawn
  EXPECT_TRUE(ui.events.empty());
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(ToothFormDrawingTest, RedrawDrawsTheMeshingPictureOnlyAtAHelpLevelAndWithoutATour) {
  Calculate(20, 40, 0);
  struct Case {
    std::uint16_t level;
    std::uint8_t tour;
    bool draws;
  };
  for (const Case& c : {Case{1, 0, true}, Case{2, 0, true}, Case{0, 0, false}, Case{1, 1, false}}) {
    rec.calls.clear();
    HelpState.HelpLevel = c.level;
    RunFlags.DemoTourRunning = c.tour;
    RedrawCurrentView();
    EXPECT_EQ(HasText("E"), c.draws) << c.level << " " << int(c.tour);
  }
  RunFlags.DemoTourRunning = 0;
}

}  // namespace

namespace {

// The labelled arcs as the drawings place them: the arc about its direction, the label at
// (direction − 90°) + 0.8 · half sweep with x from the sine; a limit line keeps the arc on
// the side of its middle, also for arcs that open downwards (gear 2's).
class LabelledArcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitGearPairModule();
    InitCadOutput();
    GearPairInput.mn = 2;
    SetCadTargetOverride(&rec);
  }
  void TearDown() override { SetCadTargetOverride(nullptr); }
  std::vector<long double> Numbers(const std::string& call) {
    std::vector<long double> v;
    std::size_t at = call.find_first_of("-0123456789");
    while (at != std::string::npos) {
      std::size_t end = call.find(' ', at);
      v.push_back(std::stold(call.substr(at, end - at)));
      at = end == std::string::npos ? end : call.find_first_of("-0123456789", end);
    }
    return v;
  }
  RecordingCadTarget rec;
};

TEST_F(LabelledArcTest, ArcLabelAndTextStyle) {
  DrawLabelledArc("d1", false, 1, 2, 10, 40, 90);
  ASSERT_EQ(rec.Of("arc").size(), 1u);
  const auto arc = Numbers(rec.Of("arc")[0]);
  EXPECT_EQ(arc, (std::vector<long double>{1, 2, 80, 100, 20}));
  const auto style = Numbers(rec.Of("textstyle")[0]);
  EXPECT_NEAR(style[1], -10, 1e-12);  // angle − half sweep
  const auto at = Numbers(rec.Of("text")[0].substr(rec.Of("text")[0].find('@')));
  const long double theta = 8 * 3.14159265358979323846L / 180, r = 20 + 0.16L;
  EXPECT_NEAR(at[0], 1 + r * std::sin(theta), 1e-9);
  EXPECT_NEAR(at[1], 2 + r * std::cos(theta), 1e-9);
}

TEST_F(LabelledArcTest, LimitLineKeepsTheArcOnItsSide) {
  struct Case {
    long double cy, direction, limit, start, end;
  };
  // r = 5: up from the origin cut at y = 3 (53.13°), down from (0, 10) cut at y = 6 (36.87°).
  for (const Case& c : {Case{0, 90, 3, 90 - 53.130102354, 90 + 53.130102354},
                        Case{10, 270, 6, 270 - 36.869897646, 270 + 36.869897646}}) {
    rec.calls.clear();
    DrawClippedLabelledArc("db", false, 0, c.cy, 60, 10, c.direction, c.limit);
    ASSERT_EQ(rec.Of("arc").size(), 1u) << c.direction;
    const auto arc = Numbers(rec.Of("arc")[0]);
    EXPECT_NEAR(arc[2], c.start, 1e-6) << c.direction;
    EXPECT_NEAR(arc[3], c.end, 1e-6) << c.direction;
  }
  rec.calls.clear();
  DrawClippedLabelledArc("db", false, 0, 0, 60, 10, 90, 6);  // the circle stays below
  EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
