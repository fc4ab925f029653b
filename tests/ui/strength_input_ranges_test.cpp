// The load-capacity input ends with the load capacity alone, not the whole calculation: a
// value its form took outside its range is refused there, with a fatal message naming it.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "tests/support/scripted_prompt.h"
#include "ui/strength_input.h"

namespace {

Real typed_viscosity = 0;

class StrengthInputRangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitNumberFormatSettings();
    InitPrompts();
    InitConfigSettings();
    InitGearPairModule();
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    HelpState.HelpLevel = 0;
    StrengthInputForms.ShowStrengthForm = [] {
      GearPairInput.nu50 = typed_viscosity;
      RunFlags.AbortFlag = 0;
    };
  }
  void TearDown() override { StrengthInputForms = {}; }
  ScriptedPromptUi ui;
};

TEST_F(StrengthInputRangesTest, AViscosityOutsideItsRangeIsFatal) {
  const struct {
    Real viscosity;
    const char* fatal;  // "" when taken
  } cases[] = {{2147483647.0L, "Fatal  : Wertebereich nu50 !"},
               {0.5L, "Fatal  : Wertebereich nu50 !"},
               {10000, ""},
               {1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.viscosity));
    typed_viscosity = c.viscosity;
    ui.Queue(Answer::Choose(1));                           // method 2: the method, then the form
    if (*c.fatal) ui.Queue(Answer::Choose(std::nullopt));  // Esc in the message list
    StrengthInput();
    EXPECT_EQ(ui.Pending(), 0u);
    EXPECT_EQ(RunFlags.CalcErrorFlag, *c.fatal ? 1 : 0);
    std::vector<std::string> fatal;
    for (int i = 1; i <= CalcMessageList.Count; ++i)
      if (CalcMessageList.Entries[i].rfind("Fatal", 0) == 0)
        fatal.push_back(CalcMessageList.Entries[i]);
    EXPECT_EQ(fatal, *c.fatal ? std::vector<std::string>{c.fatal} : std::vector<std::string>{});
  }
}

}  // namespace
