#include "dbase/engine_hooks.h"

#include "dbase/engine_config.h"

namespace tz {

void ClearEngineHooks() {
  IndexHooks = TIndexHooks{};
  const auto key_eval = std::move(ExprHooks.KeyEvalHook);
  ExprHooks = TExprHooks{};
  ExprHooks.KeyEvalHook = key_eval;  // the base clears only the four expression entries
}

void ClearMemoHooks() { MemoHooks = TMemoHooks{}; }

bool IndexActive() {
  return DbfEngineConfig.IndexUnitLinked && IndexHooks.HasIndex && IndexHooks.HasIndex();
}

}  // namespace tz
