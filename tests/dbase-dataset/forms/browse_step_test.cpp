#include "dbase-dataset/forms/browse_step.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "dbase/engine_error.h"
#include "tests/dbase-dataset/forms/forms_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace tz_test {
namespace {

using BrowseStepTest = FormsTest;

// How each kind of failure ends a step of the browse window: nothing may leave it for the
// Qt event loop, and only a halt ends more than the step.
TEST_F(BrowseStepTest, EveryFailureEndsTheStepAndOnlyAHaltEndsMore) {
  tz::SetHaltCloser([] {});
  const struct {
    const char* name;
    std::function<void()> step;
    StepEnd end;
    std::vector<std::string> shown;
    std::size_t boxes;  // the halt's box
  } cases[] = {
      {"done", [] {}, StepEnd::Done, {}, 0},
      {"error", [] { throw tz::ETzError("Datensatz nicht gesperrt [RecallRec]"); }, StepEnd::Failed,
       {"Datensatz nicht gesperrt [RecallRec]"}, 0},
      {"foreign", [] { throw 42; }, StepEnd::Failed, {"Unbekannter Fehler"}, 0},
      {"halt", [] { tz::EngineError(2, "[AppendFrom(x)]"); }, StepEnd::Halted, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPromptUi ui;
    std::vector<std::string> shown;
    const StepEnd end =
        RunBrowseStep(c.step, [&](std::string_view text) { shown.emplace_back(text); });
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(ui.events.size(), c.boxes);
  }
  tz::SetHaltCloser(nullptr);
}

}  // namespace
}  // namespace tz_test
