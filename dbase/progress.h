// How the engine shows the progress of a long operation without knowing any window: it
// asks for a progress display by caption and steps it. The window layer installs the
// factory; without one (tests, batch runs) the engine gets no display and runs headless.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace tz {

// One step of a long operation (an index build makes a fixed number of calls).
using ProgressProc = std::function<void()>;

class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void StepProgress() = 0;
};

using ProgressDisplayFactory =
    std::function<std::unique_ptr<ProgressDisplay>(std::string_view caption)>;

// Installs the factory (an empty one removes it).
void SetProgressDisplayFactory(ProgressDisplayFactory factory);
// A new display with that caption, or nullptr when none is installed. The caller steps it
// and destroys it at the end of the operation.
std::unique_ptr<ProgressDisplay> OpenProgressDisplay(std::string_view caption);

}  // namespace tz
