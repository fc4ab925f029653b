// Evaluator of compiled dBASE expressions: a stack machine that runs the postfix code on
// the current records of the work areas. Character values live in the expression's work
// pool, used as a second stack, so an evaluation allocates nothing.
//
// The result: for C and M the zero-terminated text at the pool's start, for N and D a
// double, for L a 32-bit 0 or 1 (its first byte is the truth value). It stays valid until
// the same expression is evaluated again.
#pragma once

#include "dbase/engine_hooks.h"

namespace tz {

// nullptr for a handle that is not a compiled expression.
const void* Evaluate(ExprHandle handle);

// The index engine's current key expression, evaluated by KeyEvalHook.
inline ExprHandle CurrentKeyExpr = nullptr;
const void* KeyEval();

}  // namespace tz
