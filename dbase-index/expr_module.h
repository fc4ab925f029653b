// The expression module's start: it installs its entry points into the engine's
// expression hooks, through which the work-area core and the index engine reach it.
#pragma once

namespace tz {

// Frees every compiled expression, installs the hooks and marks the module linked; may
// be called again.
void InitExprModule();

}  // namespace tz
