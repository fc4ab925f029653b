// One step of the browse window (a button, a grid edit, a look at the rows) as an entry
// point for the engine's halt.
#pragma once

#include <functional>
#include <string_view>

enum class StepEnd { Done, Failed, Halted };

// Runs step. A halt ends here (box, tables closed): Halted. An ordinary error is shown with
// show and ends only the step: Failed.
StepEnd RunBrowseStep(const std::function<void()>& step,
                      const std::function<void(std::string_view)>& show);
