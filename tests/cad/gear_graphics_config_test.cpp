// The step menu "Konfiguration Zahnradgrafik" on scripted prompts.
#include <gtest/gtest.h>

#include <string>

#include "base/codepage.h"
#include "base/strutil.h"
#include "base/shared_state.h"
#include "cad/cad_settings.h"
#include "cad/gear_graphics_config.h"
#include "calc/drawing_values.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

// Each test starts from a freshly initialised and calculated gear pair, because the expected
// values are read from GearResults and GearPairInput. Answers are queued before
// ConfigureGearGraphics runs and are taken in that order; where Pending() is checked to be 0, no
// queued answer was left over.
class GearGraphicsConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitGearPairModule();
    InitCadSettings();
    CalculateAll();
    // The backlash and centre distance expectations come from calculated results, so a failed
    // calculation stops the test here instead of letting it compare meaningless numbers.
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  }
  // Menu entry (1-based), then the answers of that entry.
  void Entry(int n) { ui.Queue(Answer::Choose(n - 1)); }
  // Choice 4 is the fifth menu line, the one that ends the menu. It is queued last, because the
  // menu comes up again after an entry has been answered.
  void Back() { ui.Queue(Answer::Choose(4)); }
  std::vector<PromptEvent> Of(const std::string& kind) const {
    std::vector<PromptEvent> r;
    for (const auto& e : ui.events)
      if (e.kind == kind) r.push_back(e);
    return r;
  }
  ScriptedPromptUi ui;
};

TEST_F(GearGraphicsConfigTest, AccuracyEntryAsksItsSixValuesWithTheirHelpNumbers) {
  Entry(1);
  ui.Queue(Answer::Input("55"));
  ui.Queue(Answer::Choose(0));  // "Linie"
  ui.Queue(Answer::Input("300"));
  ui.Queue(Answer::Input("40"));
  ui.Queue(Answer::JaNein(true));
  ui.Queue(Answer::Input("12"));
  Back();
  ConfigureGearGraphics();
  EXPECT_EQ(ui.Pending(), 0u);
  EXPECT_EQ(GearGraphicsSettings.InvolutePoints, 55);
  EXPECT_EQ(CadOutputState.PolylineOption, 0);
  EXPECT_EQ(GearGraphicsSettings.EnvelopesInternal, 300);
  EXPECT_EQ(GearGraphicsSettings.EnvelopesExternal, 40);
  EXPECT_EQ(GearGraphicsSettings.DrawRootFillet, 1);
  EXPECT_EQ(GearGraphicsSettings.FilletResolution, 12);
  // Beeps ask nothing, so they are skipped. The eight numbers are the menu, the six questions in
  // the order asked, and the menu shown again before Back ends it, hence 8275 at both ends.
  std::vector<std::uint16_t> help;
  for (const auto& e : ui.events)
    if (e.kind != "beep") help.push_back(e.help);
  EXPECT_EQ(help, (std::vector<std::uint16_t>{8275, 8300, 8310, 8320, 8325, 8380, 8345, 8275}));
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(GearGraphicsConfigTest, EveryBacklashVariantStoresItsShift) {
  const TGearResults& r = GearResults;
  // Variants 1 to 3 use the xeminq/xemaxq pair and 4 to 6 the xemin/xemax pair, both in the order
  // mean, maximum, minimum. Variant v is choice v - 1, so v = 2 must store r.xemaxq[1] for gear 1;
  // choice 6 leads to typed input instead.
  const Real expected[] = {(r.xeminq[1] + r.xemaxq[1]) / 2, r.xemaxq[1], r.xeminq[1],
                           (r.xemin[1] + r.xemax[1]) / 2, r.xemax[1], r.xemin[1]};
  for (int v = 1; v <= 6; ++v) {
    SCOPED_TRACE(v);
    // Without this the indices below would still find the events of the first pass.
    ui.events.clear();
    Entry(2);
    ui.Queue(Answer::Choose(v - 1));  // xee gear 1
    ui.Queue(Answer::Choose(6));      // xee gear 2: free input
    ui.Queue(Answer::Input("0,25"));
    ui.Queue(Answer::Choose(v - 1));  // xeh gear 1
    ui.Queue(Answer::Choose(v - 1));  // xeh gear 2
    Back();
    ConfigureGearGraphics();
    EXPECT_EQ(ui.Pending(), 0u);
    EXPECT_EQ(CadDrawingData.xee[1], expected[v - 1]);
    EXPECT_EQ(CadDrawingData.xee[2], 0.25L);
    EXPECT_EQ(CadDrawingData.xeh[1], expected[v - 1]);
    EXPECT_EQ(CadDrawingData.xeh[2], BacklashVariantShift(2, v));
    const auto chooses = Of("choose");
    ASSERT_GE(chooses.size(), 2u);
    EXPECT_EQ(chooses[1].text.substr(0, chooses[1].text.find('\n')),
              "Erzeug.prof.versch.f. Evolvente Rad 1");
    EXPECT_EQ(chooses[1].help, 8330);
    EXPECT_EQ(chooses[1].preselected, 6);
    EXPECT_EQ(Of("input")[0].help, 8340);
    EXPECT_EQ(Of("input")[0].text, "Erzeug.prof.versch.f. Evolvente xe Rad 2");
  }
  // The texts of the table, "xe=" without a blank in the two "Min.theor." lines.
  const std::string options = Of("choose")[1].text;
  EXPECT_NE(options.find("\nMin.theor.Flankenspiel vorb. (xe= "), std::string::npos);
  EXPECT_NE(options.find("\nMax.theor.Flankenspiel vorb. (xe = "), std::string::npos);
  EXPECT_NE(options.find("\nMin.theor.Flankenspiel fertig (xe= "), std::string::npos);
  EXPECT_NE(options.find("\nxe ..."), std::string::npos);
  // The drawing values were recalculated with the chosen xee.
  EXPECT_EQ(CadDrawingData.CadDf[2], GearResults.d[2] - 2 * GearResults.haP0[2] + 2 * 0.25L * GearPairInput.mn);
}

TEST_F(GearGraphicsConfigTest, CentreDistanceChoicesAndTypedValueWithinOneModule) {
  const Real a = GearPairInput.a, mn = GearPairInput.mn;
  const Real expected[] = {a, a + GearPairInput.Aae, a + GearPairInput.Aai};
  for (int c = 1; c <= 3; ++c) {
    Entry(3);
    ui.Queue(Answer::Choose(c - 1));
    Back();
    ConfigureGearGraphics();
    EXPECT_EQ(CadDrawingData.CadCentreDistance, expected[c - 1]);
  }
  ui.events.clear();
  Entry(3);
  ui.Queue(Answer::Choose(3));
  // A refused value brings one message and the same question again, which takes the next queued
  // answer. Had 1000 been accepted, that answer would be left over and Pending() would not be 0.
  ui.Queue(Answer::Input("1000"));  // refused: outside a ± mn
  // std::to_string writes six decimals, so the typed value may differ from a + mn / 2 by up to
  // half a millionth, which the tolerance of 1e-6 covers.
  ui.Queue(Answer::Input(std::to_string(static_cast<double>(a + mn / 2))));
  Back();
  ConfigureGearGraphics();
  EXPECT_EQ(ui.Pending(), 0u);
  EXPECT_NEAR(static_cast<double>(CadDrawingData.CadCentreDistance), static_cast<double>(a + mn / 2), 1e-6);
  const auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind(DosToAnsi("Gültiger Wertebereich"_cp437), 0), 0u) << messages[0];
  EXPECT_EQ(Of("choose")[1].help, 8350);
  EXPECT_EQ(Of("input")[0].help, 8360);
}

TEST_F(GearGraphicsConfigTest, AuxiliaryLinesSetTheDrawingMode) {
  Entry(4);
  ui.Queue(Answer::Choose(0));
  Back();
  ConfigureGearGraphics();
  EXPECT_EQ(GearGraphicsSettings.DrawingMode, 1);
}

TEST_F(GearGraphicsConfigTest, EscInTheMenuClearsAbortAndLeavesTheDrawingValues) {
  CadDrawingData.CadDf[1] = 123;  // would be recalculated on the way out
  ui.Queue(Answer::Choose(std::nullopt));
  ConfigureGearGraphics();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(CadDrawingData.CadDf[1], 123);
  // Esc in a question leaves too, without recalculating.
  Entry(1);
  // No Back is queued: cancelling the first question has to end the whole menu, not return to it.
  ui.Queue(Answer::Input(std::nullopt));
  ConfigureGearGraphics();
  EXPECT_EQ(ui.Pending(), 0u);
  EXPECT_EQ(CadDrawingData.CadDf[1], 123);
  EXPECT_EQ(GearGraphicsSettings.InvolutePoints, 20);
}

TEST_F(GearGraphicsConfigTest, SettingsSurviveLoadingAProjectAndRecalculating) {
  TempDir dir;
  const std::string path = dir / "pair.vyr";
  ASSERT_TRUE(WriteProjectFile(path));
  // Kept as the reference: the second write, made after the settings have changed, must give the
  // same bytes.
  const std::string written = TempDir::Read(path);
  TGearGraphicsSettings set;
  // The numbers differ from the start values checked at the end, 7 against 20 or 11 against 200,
  // so a silent reset by loading or calculating would show.
  set.InvolutePoints = 7;
  set.EnvelopesInternal = 11;
  set.EnvelopesExternal = 13;
  set.FilletResolution = 17;
  set.DrawRootFillet = 1;
  set.DrawingMode = 1;
  set.Constellation = 2;
  GearGraphicsSettings = set;
  // Not part of the project file.
  ASSERT_TRUE(WriteProjectFile(path));
  EXPECT_EQ(TempDir::Read(path), written);
  ASSERT_EQ(ReadProjectFile(path).status, ProjectReadStatus::Ok);
  CalculateAll();
  EXPECT_TRUE(GearGraphicsSettings == set);
  // A reset of the pair brings the start values.
  ResetGearPairData();
  // Compared with a default-built object and then with literal numbers, so that a changed default
  // is noticed as well.
  EXPECT_TRUE(GearGraphicsSettings == TGearGraphicsSettings{});
  EXPECT_EQ(GearGraphicsSettings.InvolutePoints, 20);
  EXPECT_EQ(GearGraphicsSettings.EnvelopesInternal, 200);
  EXPECT_EQ(GearGraphicsSettings.EnvelopesExternal, 30);
  EXPECT_EQ(GearGraphicsSettings.FilletResolution, 30);
  EXPECT_EQ(GearGraphicsSettings.DrawingMode, 2);
}

}  // namespace
