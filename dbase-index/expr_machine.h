// The value stack and work pool of one running expression, shared by the evaluator and
// the operator and function library.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "dbase-index/expr_code.h"

namespace tz {

class ExprMachine {
 public:
  explicit ExprMachine(CompiledExpression& e) : e_(e) {
    e_.PoolTop = 0;
    e_.StackTop = 0;
  }

  // Texts are cut to kMaxText characters. A text that does not fit the pool is error 354
  // and becomes the empty text outside the pool.
  void PushText(const char* text, std::size_t length);
  void PushText(std::string_view s) { PushText(s.data(), s.size()); }
  void PushNumber(double v) { Push(kTypeN).Number = v; }
  void PushDate(double v) { Push(kTypeD).Number = v; }
  void PushLogic(bool v) { Push(kTypeL).Logic = v ? 1 : 0; }

  // The popped text stays readable until the next push.
  std::string_view PopText() {
    const StackValue& v = Pop();
    if (v.Offset == kNoPoolText) return {};
    e_.PoolTop = v.Offset;
    return {e_.Pool.data() + v.Offset, v.Length};
  }
  double PopNumber() { return Pop().Number; }
  bool PopLogic() { return Pop().Logic != 0; }

  const StackValue* Top() const { return e_.StackTop ? &e_.Stack[e_.StackTop - 1] : nullptr; }
  CompiledExpression& Expr() { return e_; }

 private:
  StackValue& Push(std::int32_t type) {
    // The compiler sized the stack for the deepest point of the code; the guard only keeps
    // a fault in that sizing from writing beyond it.
    static StackValue overflow;
    StackValue& v = e_.StackTop < e_.Stack.size() ? e_.Stack[e_.StackTop++] : overflow;
    v = StackValue{};
    v.Type = type;
    return v;
  }
  const StackValue& Pop() {
    static const StackValue kEmpty{};
    return e_.StackTop ? e_.Stack[--e_.StackTop] : kEmpty;
  }

  CompiledExpression& e_;
};

// The actions of the operator and function opcodes.
void RunOperation(ExprMachine& m, const CodeInstruction& c);

// A decimal number at the start of text (after blanks): sign, digits, point, exponent, as
// far as they form one; 0 when there is none. Never NaN; an overflow gives infinity.
double ReadDecimal(std::string_view text);

}  // namespace tz
