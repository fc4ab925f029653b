// The online input without its window: the pending-key arithmetic, the hint numbers, the
// counts, and the geometry and tool-profile inputs run by a scripted window.
#include "ui/online_input.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "ui/menu_flow.h"
#include "ui/online_geometry.h"

namespace {

TEST(OnlineKeys, PendingKeyTable) {
  struct Case {
    const char* what;
    int current;  // field of the run
    int key;      // Up or Down pressed there
    int closeField, lastKey, edited, nextOpen;
  };
  const int kUp = kOnlineKeyUp, kDown = kOnlineKeyDown;
  const Case cases[] = {
      {"Down in field 3", 3, kDown, 4, kDown, 3, 4},
      {"Up in field 3", 3, kUp, 2, kUp, 3, 2},
      {"Down in the last field", 10, kDown, 10, 0, 10, 10},
      {"Up in field 1", 1, kUp, 1, 0, 1, 1},
      {"Down in field 9 reaches the last", 9, kDown, 10, kDown, 9, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int current = c.current;
    std::int32_t lastKey = OnlineArrowKey(c.key, current, 10);
    EXPECT_EQ(current, c.closeField);
    EXPECT_EQ(lastKey, c.lastKey);
    const int edited = OnlineEditedField(current, lastKey, 10);
    EXPECT_EQ(edited, c.edited);
    EXPECT_EQ(OnlineOpenField(edited, lastKey, 10), c.nextOpen);
    EXPECT_EQ(lastKey, 0);  // used up
  }

  // Down then Up comes back to the field of the start.
  int current = 5;
  std::int32_t lastKey = OnlineArrowKey(kDown, current, 10);
  current = OnlineOpenField(OnlineEditedField(current, lastKey, 10), lastKey, 10);
  EXPECT_EQ(current, 6);
  lastKey = OnlineArrowKey(kUp, current, 10);
  current = OnlineOpenField(OnlineEditedField(current, lastKey, 10), lastKey, 10);
  EXPECT_EQ(current, 5);
}

TEST(OnlineKeys, HintNumbers) {
  EXPECT_EQ(OnlineInputHint(5900, 1), 5900);
  EXPECT_EQ(OnlineInputHint(5900, 10), 5945);
  EXPECT_EQ(OnlineOutputHint(5900, 1), 5970);
  EXPECT_EQ(OnlineOutputHint(5900, 11), 5990);
  EXPECT_EQ(OnlineOutputHint(6000, 1), 6070);
  EXPECT_EQ(OnlineOutputHint(6000, 9), 6086);
  EXPECT_EQ(OnlineOutputHint(5925, 1), 6000);
  EXPECT_EQ(OnlineOutputHint(5925, 3), 6004);
}

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitNumberFormatSettings();
    InitPrompts();
    InitConfigSettings();
    InitGearPairModule();
    InitOnlineModule();
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    MenuWindow.RedrawCurrentView = [this] { ++redraws; };
    SetOnlineRunner([this](int field, std::uint16_t help) { return Run(field, help); });
  }
  void TearDown() override {
    SetOnlineRunner(nullptr);
    MenuWindow = {};
  }

  // One scripted run: what the window showed, then the script edits the fields and closes.
  struct Shown {
    int field;
    std::uint16_t help;
    std::vector<std::string> values, outputs, messages;
    TGearPairData data;
  };
  enum Close { kEnter, kEsc, kClose };
  struct Step {
    std::vector<std::pair<int, std::string>> typed;
    Close close = kEnter;
  };

  int Run(int field, std::uint16_t help) {
    Shown s{field, help, {}, {}, {}, GearPairData};
    const TOnlineInputState& st = OnlineInputState;
    for (int i = 1; i <= st.FieldCount; ++i) s.values.push_back(st.FieldValue[i]);
    for (int i = 1; i <= st.OutputCount; ++i) s.outputs.push_back(st.OutputValue[i]);
    for (int i = 1; i <= CalcMessageList.Count; ++i)
      s.messages.push_back(CalcMessageList.Entries[i]);
    shown.push_back(s);
    if (steps.empty() || shown.size() > 20) {  // a runaway loop ends here
      RunFlags.AbortFlag = 1;
      return field;
    }
    const Step step = steps.front();
    steps.erase(steps.begin());
    if (step.close != kEsc)
      for (const auto& [i, text] : step.typed) OnlineInputState.FieldValue[i] = text;
    RunFlags.AbortFlag = step.close == kEnter ? 0 : 1;
    return field;
  }

  static bool Listed(const Shown& s, const std::string& message) {
    for (const std::string& m : s.messages)
      if (m == message) return true;
    return false;
  }

  std::vector<Step> steps;
  std::vector<Shown> shown;
  int redraws = 0;
};

TEST_F(OnlineTest, BeginLimitsTheCountsAndSwitchesErrorBoxesOff) {
  AddCalcMessage("old");
  BeginOnlineInput(std::string(70, 'T'), 40, -3);
  EXPECT_EQ(OnlineInputState.FieldCount, kOnlineMaxFields);
  EXPECT_EQ(OnlineInputState.OutputCount, 0);
  EXPECT_EQ(OnlineInputState.Title.size(), 60u);
  EXPECT_EQ(CalcMessageList.Count, 0);
  EXPECT_EQ(RunFlags.ErrorBoxesEnabled, 0);
  BeginOnlineInput("t", 0, 13);
  EXPECT_EQ(OnlineInputState.FieldCount, 1);
  EXPECT_EQ(OnlineInputState.OutputCount, kOnlineMaxFields);
  RunFlags.AbortFlag = 1;
  EndOnlineInput();
  EXPECT_EQ(RunFlags.ErrorBoxesEnabled, 1);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(OnlineTest, WithoutAWindowTheInputEnds) {
  SetOnlineRunner(nullptr);
  InputGeometryOnline();
  InputReferenceProfileOnline(1);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(RunFlags.ErrorBoxesEnabled, 1);
}

TEST_F(OnlineTest, GeometryShowsTheFieldsAndProposesTheCentreDistance) {
  steps = {{{{8, "0"}}, kEnter}, {{}, kEsc}};
  InputGeometryOnline();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(OnlineInputState.Title, "Geometrie");
  EXPECT_EQ(OnlineInputState.FieldLabel[1], "alpha \xF8");
  EXPECT_EQ(OnlineInputState.FieldLabel[10], "c2   mm");
  EXPECT_EQ(OnlineInputState.OutputName[11], "zE2");
  EXPECT_EQ(shown[0].help, 5900);
  EXPECT_EQ(shown[0].values.size(), 10u);
  EXPECT_EQ(shown[0].outputs.size(), 11u);
  EXPECT_EQ(shown[0].values[3], "16");
  EXPECT_EQ(shown[1].values[7], "240.500");
  // Unit1 ends with the working centre distance of the proposal.
  EXPECT_NEAR(static_cast<double>(GearPairInput.a), 240.5, 1e-4);
  // The outputs are the pass's results.
  EXPECT_EQ(shown[1].outputs[0], FmtReal6(shown[1].data.GearInput.x[2]));
  EXPECT_EQ(shown[1].outputs[10], FmtReal(shown[1].data.GearResults.zetaF[2]));
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(RunFlags.ErrorBoxesEnabled, 1);
  // The input ends as a full calculation of its inputs would.
  const TGearPairData after = GearPairData;
  CalculateAll();
  EXPECT_TRUE(GearPairData == after);
}

TEST_F(OnlineTest, PressureAngleCarriesTheChamferAnglesThatFollowedIt) {
  GearInput.ToolPreset[1] = GearInput.ToolPreset[2] = 4;  // entered tools keep their angle
  GearPairInput.alpha_n = 20;
  GearInput.alkP0[1] = 20;
  GearInput.alkP0[2] = 30;
  steps = {{{{1, "25"}}, kEnter}, {{}, kEsc}};
  InputGeometryOnline();
  EXPECT_EQ(GearPairInput.alpha_n, 25);
  EXPECT_EQ(GearInput.alkP0[1], 25);
  EXPECT_EQ(GearInput.alkP0[2], 30);
}

TEST_F(OnlineTest, FaceWidthZeroBecomesFifteenModules) {
  GearInput.b[1] = 80;
  steps = {{{{6, "0"}}, kEnter}, {{}, kEsc}};
  InputGeometryOnline();
  EXPECT_EQ(GearPairInput.b, 15 * 6.5L);
  EXPECT_EQ(GearInput.b[1], 15 * 6.5L);
  EXPECT_EQ(GearInput.b[2], 15 * 6.5L);
  EXPECT_EQ(shown[1].values[5], FmtReal6(15 * 6.5L));
}

TEST_F(OnlineTest, FaceWidthUnchangedKeepsTheGearFaceWidths) {
  GearInput.b[1] = GearPairInput.b + 10;
  const long double b1 = GearInput.b[1];
  steps = {{{{7, "0.2"}}, kEnter}, {{}, kEsc}};
  InputGeometryOnline();
  EXPECT_EQ(GearInput.b[1], b1);
  EXPECT_NEAR(static_cast<double>(GearInput.x[1]), 0.2, 1e-15);
}

TEST_F(OnlineTest, ModuleZeroIsFatalAndDerivesNothing) {
  steps = {{{{3, "0"}}, kEnter}, {{}, kEsc}};
  InputGeometryOnline();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(Listed(shown[1], "Fatal  : mn <= 0!"));
  EXPECT_TRUE(Listed(shown[1], "Fatal  : Achsabstand !"));
  EXPECT_FALSE(Listed(shown[0], "Fatal  : Achsabstand !"));
  // x2 and the tip values stay as the pass before left them.
  const TGearInput& before = shown[0].data.GearInput;
  EXPECT_EQ(shown[1].data.GearInput.x[2], before.x[2]);
  EXPECT_TRUE(shown[1].data.GearInput.da == before.da);
  EXPECT_TRUE(shown[1].data.GearInput.kmn == before.kmn);
  EXPECT_EQ(GearInput.x[2], before.x[2]);
}

// A pass that derives no profile-shift sum keeps x2 even when x1 changes in the same entry:
// the sum left from the pass before (or a failed arccosine's) is no sum of these inputs.
TEST_F(OnlineTest, NoShiftSumKeepsXTwoWhileXOneChanges) {
  // Below the base-circle centre distance, yet close enough to a0 not to be adapted.
  const std::string tooClose = FmtReal6(0.95L * (GearResults.db[1] + GearResults.db[2]) / 2);
  const struct {
    const char* what;
    int field;
    std::string text;
    const char* listed;
    bool fatal;
  } cases[] = {
      {"mn refused", 3, "0", "Fatal  : mn <= 0!", true},
      {"no working pressure angle", 8, tooClose, "Error: function ArcCos in math", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitGearPairModule();
    CalculateAll();
    shown.clear();
    steps = {{{{c.field, c.text}, {7, "0.4"}}, kEnter}, {{}, kEsc}};
    InputGeometryOnline();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(Listed(shown[1], c.listed));
    EXPECT_EQ(Listed(shown[1], "Fatal  : Achsabstand !"), c.fatal);
    EXPECT_NEAR(static_cast<double>(shown[1].data.GearInput.x[1]), 0.4, 1e-15);
    EXPECT_EQ(shown[1].data.GearInput.x[2], shown[0].data.GearInput.x[2]);
  }
}

TEST_F(OnlineTest, TextThatIsNoNumberCountsAsZeroWithoutABox) {
  steps = {{{{3, "abc"}}, kEnter}, {{}, kEsc}};
  InputGeometryOnline();
  EXPECT_EQ(shown[1].data.GearPairInput.mn, 0);
  EXPECT_TRUE(Listed(shown[1], "Fatal  : mn <= 0!"));
}

TEST_F(OnlineTest, CloseAfterTypingLeavesTheDataOfTheLastPass) {
  steps = {{{{7, "0.3"}}, kEnter}, {{{7, "0.9"}, {2, "15"}}, kClose}};
  InputGeometryOnline();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(OnlineInputState.FieldValue[7], "0.9");  // stored, but not applied
  EXPECT_NEAR(static_cast<double>(GearInput.x[1]), 0.3, 1e-15);
  EXPECT_TRUE(GearPairInput == shown[1].data.GearPairInput);
  EXPECT_TRUE(GearInput == shown[1].data.GearInput);
}

TEST_F(OnlineTest, RunsFollowTheFieldOfTheWindow) {
  OnlineInputState.LastKey = 0;
  steps = {{{}, kEnter}, {{}, kEsc}};
  // The window moved to field 4 with Down from 3.
  SetOnlineRunner([this](int field, std::uint16_t help) {
    const int f = Run(field, help);
    if (shown.size() == 1) {
      OnlineInputState.LastKey = kOnlineKeyDown;
      return 4;
    }
    return f;
  });
  InputGeometryOnline();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].field, 1);
  EXPECT_EQ(shown[1].field, 4);
}

TEST_F(OnlineTest, ToolProfileProposesTheTipRadius) {
  GearInput.ToolPreset[2] = 1;
  steps = {{{{2, "1.25"}, {6, "0"}, {7, "0"}}, kEnter}, {{}, kEsc}};
  InputReferenceProfileOnline(2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(OnlineInputState.Title, "Bezugsprofil");
  EXPECT_EQ(OnlineInputState.FieldLabel[7], "raP0/mn");
  EXPECT_EQ(OnlineInputState.OutputName[9], "hP0");
  EXPECT_EQ(shown[0].help, 6000);
  EXPECT_EQ(shown[0].values.size(), 8u);
  EXPECT_EQ(shown[0].outputs.size(), 9u);
  const long double a = 20 * 3.14159265358979323846L / 180;
  const long double expected =
      0.9L * (0.78539816339744831L * std::cos(a) - 1.25L * std::sin(a)) / (1 - std::sin(a));
  EXPECT_NEAR(static_cast<double>(GearInput.rhoaP0_mn[2]), static_cast<double>(expected), 1e-15);
  EXPECT_NEAR(static_cast<double>(expected), 0.9 * (0.7854 * 0.9397 - 1.25 * 0.3420) / (1 - 0.3420),
              1e-4);
  EXPECT_EQ(shown[1].values[6], FmtReal(expected));
  EXPECT_EQ(GearInput.ToolPreset[2], 4);
  EXPECT_EQ(GearInput.ToolPreset[1], 1);
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(RunFlags.ErrorBoxesEnabled, 1);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(OnlineTest, ToolProfileLeavesTheLastPassAndNoCalculationAfter) {
  steps = {{{{1, "1.3"}}, kEnter}, {{{1, "1.5"}}, kClose}};
  InputReferenceProfileOnline(1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NEAR(static_cast<double>(GearInput.hfP0_mn[1]), 1.3, 1e-15);
  EXPECT_EQ(shown[1].outputs[7], FmtReal(GearResults.hfP0[1]));
  EXPECT_EQ(GearInput.ToolPreset[1], 4);
  EXPECT_TRUE(GearPairData == shown[1].data);
  // The messages stay those of the last pass: the fill and the reset ran only once.
  EXPECT_EQ(OnlineInputState.FieldValue[1], "1.5");
}

// Looking is no entry: a window closed at once, confirmed without a change or with a field
// typed as it was shown gives back the data, its results and the messages exactly, for a
// pair whose values have more digits than the fields show and whose tip diameters are
// given; the tool input leaves the tool preset as well.
TEST_F(OnlineTest, ClosedWithoutAnEntryChangesNothing) {
  GearInput.x[1] = 0.5234567L;
  GearInput.x[2] = 0.05L;
  TipInputMode[1] = TipInputMode[2] = 3;
  GearInput.ToolPreset[1] = 1;
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  AddCalcMessage("Warnung: bleibt stehen");
  const TGearPairData before = GearPairData;
  const TCalcMessageList messages = CalcMessageList;
  // x1 in the geometry, hfP0/mn of gear 1 in the tool profile, as the fields show them.
  const std::pair<int, std::string> as_shown[2] = {{7, FmtReal6(before.GearInput.x[1])},
                                                   {1, FmtReal(before.GearInput.hfP0_mn[1])}};
  enum Look { kClosedAtOnce, kMovedThrough, kTypedAsShown };
  for (const Look look : {kClosedAtOnce, kMovedThrough, kTypedAsShown}) {
    SCOPED_TRACE(look);
    for (int input = 0; input < 2; ++input) {
      SCOPED_TRACE(input == 0 ? "geometry" : "tool profile");
      const std::vector<Step> script[] = {
          {{{}, kEsc}},
          {{{}, kEnter}, {{}, kEnter}, {{}, kClose}},
          {{{as_shown[input]}, kEnter}, {{}, kEsc}}};
      GearPairData = before;
      CalcMessageList = messages;
      shown.clear();
      steps = script[look];
      const std::size_t runs = steps.size();
      redraws = 0;
      const bool entered = input == 0 ? InputGeometryOnline() : InputReferenceProfileOnline(1);
      EXPECT_FALSE(entered);
      EXPECT_EQ(shown.size(), runs);
      EXPECT_EQ(GearPairInput.a, before.GearPairInput.a);
      EXPECT_EQ(GearInput.x[1], before.GearInput.x[1]);
      EXPECT_EQ(GearInput.x[2], before.GearInput.x[2]);
      EXPECT_EQ(GearInput.ToolPreset[1], 1);
      EXPECT_TRUE(GearPairData == before);
      EXPECT_EQ(CalcMessageList.Count, messages.Count);
      EXPECT_TRUE(CalcMessageList.Entries == messages.Entries);
      EXPECT_EQ(RunFlags.AbortFlag, 0);
      // The view the passes drew is drawn again from the data as it was.
      if (input == 1) {
        EXPECT_EQ(redraws, static_cast<int>(runs) + 1);
      }
    }
  }
}

// An entry reads only the fields typed into: the others keep every digit of their data.
TEST_F(OnlineTest, AnEntryReadsOnlyTheFieldsTypedInto) {
  GearInput.x[1] = 0.5234567L;
  GearInput.ToolPreset[2] = 4;  // an entered tool keeps its factors
  GearInput.hfP0_mn[2] = 1.2345678L;
  CalculateAll();
  steps = {{{{5, "57"}}, kEnter}, {{}, kEsc}};
  EXPECT_TRUE(InputGeometryOnline());
  EXPECT_EQ(GearInput.z[2], 57);
  EXPECT_EQ(GearInput.x[1], 0.5234567L);
  shown.clear();
  steps = {{{{2, "1.1"}}, kEnter}, {{}, kEsc}};
  EXPECT_TRUE(InputReferenceProfileOnline(2));
  EXPECT_NEAR(static_cast<double>(GearInput.haP0_mn[2]), 1.1, 1e-15);
  EXPECT_EQ(GearInput.hfP0_mn[2], 1.2345678L);
  EXPECT_EQ(GearInput.ToolPreset[2], 4);
}

}  // namespace
