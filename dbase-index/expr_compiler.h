// Compiler of dBASE expressions: a parser of the expression grammar whose reductions check
// the operand types and emit postfix code, and AssignExpr, which builds the compiled
// expression with its result type, width and decimals. Errors are engine errors 351 with
// the offending part of the text framed in brackets.
#pragma once

#include <string>
#include <string_view>

#include "dbase-index/expr_code.h"
#include "dbase/engine_hooks.h"

namespace tz {

// The compiled expression, or an empty handle (the engine's last error says why).
ExprHandle AssignExpr(std::string_view text);
// Frees a compiled expression and clears the handle; other handles are left alone.
void FreeExpr(ExprHandle& handle);
// The source text; empty for a handle that is not a compiled expression.
std::string ExprText(ExprHandle handle);
// The expression behind a handle, nullptr when the handle is not one of ours.
CompiledExpression* FindExpr(ExprHandle handle);
// Frees every compiled expression (module start).
void FreeAllExpressions();

// Texts longer than this are refused.
inline constexpr std::size_t kMaxExprText = 255;
// Entries of the parser's stack; deeper nesting is refused.
inline constexpr int kParserStackSize = 150;

}  // namespace tz
