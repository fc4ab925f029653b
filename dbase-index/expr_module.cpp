/*
 * Connects the expression compiler and evaluator to the engine through its hook table.
 */
#include "dbase-index/expr_module.h"

#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_eval.h"
#include "dbase/engine_config.h"
#include "dbase/engine_hooks.h"

namespace tz {

void InitExprModule() {
  FreeAllExpressions();
  ExprHooks.ExprCompileHook = [](const std::string& text) { return AssignExpr(text); };
  ExprHooks.ExprFreeHook = [](ExprHandle& handle) { FreeExpr(handle); };
  ExprHooks.ExprTextHook = [](ExprHandle handle) { return ExprText(handle); };
  // The hook takes the handle by reference, but Evaluate receives a copy and so cannot change the
  // caller's handle.
  ExprHooks.ExprEvalHook = [](ExprHandle& handle) { return Evaluate(handle); };
  ExprHooks.KeyEvalHook = [] { return KeyEval(); };
  DbfEngineConfig.ParserLinked = 1;
}

}  // namespace tz
